// A program's run on this process's own terminal (or pipes) and file system.
#pragma once

#include "console.h"

namespace vx {

// Runs `dialogue` on standard input and output and the host's files, and
// returns the exit status. A notice (the input ended early) goes to standard
// error after "`programName`: ".
int runOnHost(const char* programName, void (*dialogue)(Console&));

}  // namespace vx
