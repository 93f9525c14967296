#include "command_line.h"

#include <cstdio>
#include <string_view>

#include "exit_status.h"

namespace vx {

std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info) {
  if (argc < 2) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg != "--help" && arg != "-h" && arg != "/?" && arg != "--version") {
      std::fprintf(stderr, "%s: unknown argument '%s' (try '%s --help')\n", info.name, argv[i],
                   info.name);
      return kExitUsage;
    }
  }
  std::string_view first = argv[1];
  std::fputs(first == "--version" ? info.version : info.usage, stdout);
  std::fputc('\n', stdout);
  return kExitCompleted;
}

}  // namespace vx
