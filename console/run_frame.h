// A program's whole run on a host, the same on every host: the command line,
// the drives, the dialogue on the host's screen, keys and files, what is said
// on standard error, and the exit status.
#pragma once

#include "command_line.h"
#include "console.h"
#include "platform.h"

namespace vx {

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

}  // namespace vx
