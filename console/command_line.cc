#include "command_line.h"

#include <string>
#include <string_view>

#include "run_end.h"

namespace vx {

namespace {

constexpr const char* kUsageFooter = R"(
Keys: Backspace or Left erase the last character, Esc the whole answer,
Enter ends it, Ctrl-C ends the program without writing anything.

Exit status: 0 completed, 1 failure report or input ended early,
2 bad arguments, 130 interrupted, 129 hang-up (the terminal closed),
128+N ended by signal N.)";

constexpr const char* kLicence = R"(Copyright 2026 the VORTELIX set-up kit contributors
Released under the MIT licence (see LICENSE); there is no warranty.)";

}  // namespace

std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system) {
  constexpr std::string_view kDosbox = "--dosbox=";
  std::optional<std::string_view> request;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind(kDosbox, 0) == 0 && arg.size() > kDosbox.size()) {
      options.dosboxConfig = arg.substr(kDosbox.size());
    } else if (arg == "--help" || arg == "-h" || arg == "/?" || arg == "--version") {
      if (!request) request = arg;
    } else {
      system.writeError(std::string(info.name) + ": unknown argument '" + argv[i] + "' (try '" +
                        info.name + " --help')\n");
      return kExitUsage;
    }
  }
  if (!request) return std::nullopt;
  if (*request == "--version") {
    system.writeOutput(std::string(info.version) + '\n' + kLicence + '\n');
  } else {
    system.writeOutput(std::string(info.usage) + '\n' + kUsageFooter + '\n');
  }
  return kExitCompleted;
}

}  // namespace vx
