// A program's run on this process's own terminal (or pipes) and file system.
#pragma once

#include "command_line.h"
#include "console.h"

namespace vx {

// Runs `dialogue` on standard input and output and the host's files, and
// returns the exit status. A notice (the input ended early) goes to standard
// error after "`programName`: ", and so does the failure report when standard
// output is not a terminal, for scripts that do not read the screen. A
// standard stream that is not open is opened on /dev/null first, so that no
// output file can take its descriptor.
//
// The drives come from `options`' DOSBox configuration, or else from the one
// VORTELIX_DOSBOX_CONF names, when either is given, and from
// VORTELIX_DRIVE_<letter>. A configuration that cannot be read or understood
// is named on standard error with its line, and the run does not start:
// exit status 2.
int runOnHost(const char* programName, void (*dialogue)(Console&), const CommandLine& options);

}  // namespace vx
