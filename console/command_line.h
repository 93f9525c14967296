// The command line both programs share: nothing for the work itself but where
// the drives come from, and requests for help and the version.
#pragma once

#include <optional>
#include <string>

#include "platform.h"

namespace vx {

struct ProgramInfo {
  const char* name;
  const char* version;  // the first line --version prints; the licence follows
  const char* usage;    // what --help prints before the keys and exit statuses
};

struct CommandLine {
  std::string dosboxConfig;  // of --dosbox=FILE, or empty
};

// "--help", "-h" and "/?" print the usage, "--version" the version line and
// the copyright and licence, to standard output; "--dosbox=FILE" names the DOSBox configuration
// whose mount lines map the drives; any other argument is named in an error on standard error.
// Returns the exit status when the program is not to run (0 after help or version, 2 after an
// error), nothing when it is to run with `options`.
std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system);

}  // namespace vx
