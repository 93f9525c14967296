// The POSIX host: this process's terminal (or pipes), signals and files.
#pragma once

#include "command_line.h"
#include "console.h"

namespace vx {

// Runs the program on standard input and output and the host's files (see
// runMain), and returns what main is to return; a run that a signal ended
// dies of that signal instead. A standard stream that is not open is opened
// on /dev/null first, so that no output file can take its descriptor.
int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv);

}  // namespace vx
