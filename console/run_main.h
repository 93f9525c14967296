// A program's whole run on a host, the same on every host: the command line,
// the drives, the dialogue on the host's screen, keys and files, what is said
// on standard error, and the exit status.
#pragma once

#include "console/command_line.h"
#include "console/console.h"
#include "console/platform.h"

namespace vx {

// How a run behaves on its host, decided once from what the host found
// about its standard streams, the same way on every host.
struct RunPolicy {
  // A file or a pipe ends its lines in LF alone, where a terminal's Enter
  // sends CR and LF is a key of its own.
  bool lineFeedIsEnter = false;
  // Answers that no one types cannot see the screen: a refusal is told on
  // standard error instead.
  bool answersScripted = false;
  // Only cells drawn on a terminal or console can be drawn again after a
  // resize or a suspend; plain text is a log.
  bool redrawable = false;
  // A line written to standard error shows on the screen itself, which then
  // needs no second copy of the failure report.
  bool errorsOnScreen = false;
};

RunPolicy runPolicy(const HostRun& run);

// Runs the program `info` names with `dialogue` and returns what main is to
// return. Help, the version and a bad argument are answered without a run
// (status 0, 0 and 2). A DOSBox configuration that `--dosbox=FILE` or
// VORTELIX_DOSBOX_CONF names and that cannot be used is named on standard
// error, and the run does not start: status 2. Otherwise the run's notice (the
// input ended early) goes to standard error after "`info.name`: ", and so does
// the failure report when the screen is a log, for scripts that do not read
// the screen. After the completion screen, a failure report or a status 2 the
// host may hold the last screen (Host::holdLastScreen). Running out of memory
// where no screen shows the report (before the run, or with --answers) is
// failure 14 in one line on standard error, status 1.
int runMain(Host& host, const ProgramInfo& info, void (*dialogue)(Console&), int argc,
            const char* const* argv);

// Runs the program on the host of the build (console/posix or console/win32):
// its standard input and output and its files, by runMain, and returns what
// main is to return, with the same numbers on every host. `argv` is in UTF-8,
// as the Windows entry point (wide_main.c) makes it from the wide command
// line. On POSIX a standard stream that is not open is opened on /dev/null
// first, so that no output file can take its descriptor, and a run that a
// signal ended dies of that signal instead of returning. On Windows a Ctrl-C,
// a Ctrl-Break or the window closed before the run takes the console over
// ends the process at once, with 130 or 129.
int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv);

}  // namespace vx
