// The Windows host: this process's console (or pipes), its control events
// and the files.
#pragma once

#include "command_line.h"
#include "console.h"

namespace vx {

// Runs the program on standard input and output and the host's files (see
// runMain), and returns what main is to return, with the same numbers as on
// POSIX. The arguments are taken from the process's own command line in wide
// characters; `argc` and `argv` are used only where it cannot be had.
int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv);

}  // namespace vx
