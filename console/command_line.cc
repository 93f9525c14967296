#include "command_line.h"

#include <string>
#include <string_view>

#include "run_end.h"

namespace vx {

namespace {

constexpr const char* kUsageFooter = R"(
Keys: Backspace or Left erase the last character, Esc the whole answer,
Enter ends it. Ctrl-C ends the program at once (status 130); before the
last answer nothing is written. A signal that comes while the files are
written takes effect at the next screen output: the file in progress is
completed and put in place first.

Exit status: 0 completed, 1 failure report, input ended early or (with
--answers) no usable file, 2 bad arguments or a DOSBox configuration that
cannot be used, 130 interrupted, 129 hang-up (the terminal closed), 128+N
ended by signal N.)";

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
      std::string_view file = arg.size() > kDosbox.size() ? arg.substr(kDosbox.size()) : "";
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
      if (!request) request = arg;
    } else {
      usageError(system, info, "unknown argument '" + std::string(arg) + "'");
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
