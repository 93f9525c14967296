// The command line both programs share: nothing for the work itself but where
// the drives come from, and requests for help and the version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace vx {

struct ProgramInfo {
  const char* name;
  const char* usage;  // what --help prints, whole
  const char* file;   // the DOS name of the file whose answers --answers prints
  // The answers, one a line, that give `bytes` as `file` again, or false
  // with what is wrong in `error`.
  bool (*answersFor)(std::string_view bytes, std::string& answers, std::string& error);
};

struct CommandLine {
  std::string dosboxConfig;  // of --dosbox FILE, or empty
  bool verbose = false;      // -v: each file put in place is named
  bool answers = false;      // --answers: print the answers of the file there, run nothing
};

// Parses the options as GNU tools do (getopt_long): long ones abbreviated
// where that is unambiguous, short ones bundled, "--" ending them. "-h" or
// "--help" (and "/?" where the host has it so) prints the usage, "--version"
// the version, the copyright and the licence, to standard output, at once;
// "--dosbox FILE" (or "--dosbox=FILE") names the DOSBox configuration whose
// mount lines map the drives; "-v" or "--verbose" and "--answers" set
// `options`. Anything else, an operand included, is said on standard error
// in the words of GNU tools. Returns the exit status when the program is not
// to run (0 after help or version, 2 after an error), nothing when it is to
// run with `options`.
std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system);

}  // namespace vx
