#include "command_line.h"

#include <string>
#include <string_view>

#include "run_end.h"

namespace vx {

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
    system.writeOutput(std::string(info.version) + '\n');
  } else {
    system.writeOutput(std::string(info.usage) + "\n\n" + std::string(system.usageNotes()) + '\n');
  }
  return kExitCompleted;
}

}  // namespace vx
