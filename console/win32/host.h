// A program's run on this process's own console (or pipes) and file system.
#pragma once

#include "command_line.h"
#include "console.h"

namespace vx {

// Runs `dialogue` on standard input and output and the host's files, and
// returns the exit status, with the same numbers as on POSIX. A notice (the
// input ended early) goes to standard error after "`programName`: ", and so
// does the failure report when standard output is not a console. The drives
// come from `options`' DOSBox configuration (or VORTELIX_DOSBOX_CONF's), and
// from VORTELIX_DRIVE_<letter>; a configuration that cannot be used is named
// on standard error, and the run does not start: exit status 2.
int runOnHost(const char* programName, void (*dialogue)(Console&), const CommandLine& options);

}  // namespace vx
