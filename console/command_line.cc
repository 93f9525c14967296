/*
 * Reads the arguments from left to right into the options and decides whether the program is to
 * run at all. An error ends the reading at once, while a request for help or the version is only
 * remembered and answered after the loop. So "--help --bad" reports the unknown argument and
 * prints no help.
 */
#include "command_line.h"

#include <string>
#include <string_view>

#include "run_end.h"
#include "safe_text.h"

namespace vx {

namespace {

void usageError(System& system, const ProgramInfo& info, const std::string& what) {
  system.writeError(std::string(info.name) + ": " + what + " (try '" + info.name + " --help')\n");
}

constexpr const char* kLicence = R"(Copyright 2026 the VORTELIX set-up kit contributors
Released under the MIT licence (see LICENSE); there is no warranty.)";

}  // namespace

std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system) {
  constexpr std::string_view kDosbox = "--dosbox=";
  std::optional<std::string_view> request;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--dosbox" || arg.rfind(kDosbox, 0) == 0) {
      // A bare "--dosbox" is shorter than the prefix and "--dosbox=" is just as long, so both give
      // an empty name here.
      std::string_view file = arg.size() > kDosbox.size() ? arg.substr(kDosbox.size()) : "";
      // The next argument is taken as the name whatever it looks like, even if it begins with a
      // dash.
      if (arg == "--dosbox" && i + 1 < argc) file = argv[++i];
      if (file.empty()) {
        usageError(system, info, "--dosbox needs the name of a DOSBox configuration file");
        return kExitUsage;
      }
      options.dosboxConfig = file;
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--answers") {
      options.answers = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?" || arg == "--version") {
      // The first request wins: "--version --help" prints the version.
      if (!request) request = arg;
    } else {
      std::string shown = safeToShow(arg);
      usageError(system, info, "unknown argument " + (shown == arg ? "'" + shown + "'" : shown));
      return kExitUsage;
    }
  }
  if (!request) return std::nullopt;
  if (*request == "--version") {
    system.writeOutput(std::string(info.version) + '\n' + kLicence + '\n');
  } else {
    system.writeOutput(std::string(info.usage) + "\n\n" + std::string(system.usageNotes()) + '\n');
  }
  return kExitCompleted;
}

}  // namespace vx
