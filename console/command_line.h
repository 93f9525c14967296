// The command line both programs share: nothing for the work itself but where
// the drives come from, and requests for help and the version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace vx {

struct ProgramInfo {
  const char* name;
  const char* version;  // the first line --version prints: the name and the release
  const char* usage;    // what --help prints before the keys and exit statuses
  const char* file;     // the DOS name of the file whose answers --answers prints
  // The answers, one a line, that give `bytes` as `file` again, or false
  // with what is wrong in `error`.
  bool (*answersFor)(std::string_view bytes, std::string& answers, std::string& error);
};

struct CommandLine {
  std::string dosboxConfig;  // of --dosbox FILE, or empty
  bool verbose = false;      // -v: each file put in place is named
  bool answers = false;      // --answers: print the answers of the file there, run nothing
};

// "--help", "-h" and "/?" print the usage, "--version" the version
// line, the copyright and the licence, to standard output; "--dosbox FILE" (or "--dosbox=FILE")
// names the DOSBox configuration whose mount lines map the drives; "-v" or "--verbose" and
// "--answers" set `options`; any other argument, and a --dosbox without a
// FILE, is named in an error on standard error. Returns the exit status when
// the program is not to run (0 after help or version, 2 after an error),
// nothing when it is to run with `options`.
std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system);

}  // namespace vx
