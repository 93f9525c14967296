// The command line both programs share: no arguments for the work itself,
// only requests for help and the version.
#pragma once

#include <optional>

namespace vx {

struct ProgramInfo {
  const char* name;
  const char* version;  // the whole line --version prints
  const char* usage;    // what --help prints before the keys and exit statuses
};

// "--help", "-h" and "/?" print the usage, "--version" the version line, to
// standard output; any other argument is named in an error on standard
// error. Returns the exit status when the program is not to run (0 after help
// or version, 2 after an error), nothing when there are no arguments.
std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace vx
