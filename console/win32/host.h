// The Windows host: this process's console (or pipes), its control events
// and the files.
#pragma once

#include "command_line.h"
#include "console.h"

namespace vx {

// Runs the program on standard input and output and the host's files (see
// runMain), and returns what main is to return, with the same numbers as on
// POSIX. `argv` is in UTF-8, as the host's entry point (wide_main.c) makes
// it from the command line in wide characters. A Ctrl-C, a Ctrl-Break or the
// window closed before the run takes the console over ends the process at
// once, with 130 or 129.
int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv);

}  // namespace vx
