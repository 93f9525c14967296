#include "console/command_line.h"

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/run_end.h"
#include "console/safe_text.h"
#include "generated/console/version.h"

namespace vx {

namespace {

// Values of the long options that have no short form.
enum : int { kDosbox = 1000, kAnswers, kVersion };

// In the order the ambiguity message lists them.
constexpr option kOptions[] = {
    {"answers", no_argument, nullptr, kAnswers}, {"dosbox", required_argument, nullptr, kDosbox},
    {"help", no_argument, nullptr, 'h'},         {"verbose", no_argument, nullptr, 'v'},
    {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0},
};

// An argument as GNU tools quote it in their messages, escaped where it
// holds what a terminal would act on.
std::string argumentQuoted(std::string_view text) {
  std::string shown = safeToShow(text);
  return shown == text ? "'" + shown + "'" : shown;
}

// The long options that `argument` ("--name" or "--name=value") abbreviates,
// or the one it names exactly.
std::vector<const option*> matches(std::string_view argument) {
  std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::vector<const option*> found;
  for (const option* o = kOptions; o->name; ++o) {
    std::string_view candidate = o->name;
    if (candidate == name) return {o};
    if (candidate.rfind(name, 0) == 0) found.push_back(o);
  }
  return found;
}

// What is wrong with the argument the parser refused, as GNU tools word it:
// `shortOption` is the parser's optopt. Worked out here from the argument
// itself, not from the parser's return codes, which differ between C
// libraries.
std::string refusal(std::string_view argument, int shortOption) {
  if (argument.substr(0, 2) != "--") {
    return "invalid option -- " + argumentQuoted(std::string(1, static_cast<char>(shortOption)));
  }
  std::vector<const option*> found = matches(argument);
  if (found.size() > 1) {
    std::string line = "option " + argumentQuoted(argument) + " is ambiguous; possibilities:";
    for (const option* o : found) line += " '--" + std::string(o->name) + "'";
    return line;
  }
  if (found.empty()) return "unrecognized option " + argumentQuoted(argument);
  std::string name = "'--" + std::string(found.front()->name) + "'";
  if (found.front()->has_arg == no_argument) return "option " + name + " doesn't allow an argument";
  return "option " + name + " requires an argument";
}

int usageError(System& system, const ProgramInfo& info, const std::string& what) {
  system.writeError(std::string(info.name) + ": " + what + "\nTry '" + info.name +
                    " --help' for more information.\n");
  return kExitUsage;
}

void printVersion(System& system, const ProgramInfo& info) {
  system.writeOutput(std::string(info.name) + " (VORTELIX set-up kit) " VX_VERSION "\n" +
                     "Copyright 2026 the VORTELIX set-up kit contributors.\n"
                     "License MIT: see " VX_LICENCE_FILE
                     ".\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace

std::optional<int> handleCommandLine(int argc, const char* const* argv, const ProgramInfo& info,
                                     CommandLine& options, System& system) {
  if (system.slashQuestionIsHelp()) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
      if (std::string_view(argv[i]) == "/?") {
        system.writeOutput(info.usage);
        return kExitCompleted;
      }
    }
  }
  // The parser reorders what it is given, and keeps its place between calls.
  std::vector<std::string> copies(argv, argv + argc);
  std::vector<char*> arguments(copies.size() + 1, nullptr);
  for (size_t i = 0; i < copies.size(); ++i) arguments[i] = copies[i].data();
  optind = 0;
  opterr = 0;
  for (;;) {
    int before = optind;
    int c = getopt_long(argc, arguments.data(), ":vh", kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'v': options.verbose = true; break;
      case kAnswers: options.answers = true; break;
      case kDosbox:
        if (*optarg == '\0') return usageError(system, info, refusal("--dosbox", kDosbox));
        options.dosboxConfig = optarg;
        break;
      case 'h': system.writeOutput(info.usage); return kExitCompleted;
      case kVersion: printVersion(system, info); return kExitCompleted;
      default: {
        // A long option is the element before optind; a short one may stand
        // inside a bundle that the parser has not yet left.
        int at = optind > before ? optind - 1 : before;
        if (at == 0) at = 1;
        return usageError(system, info, refusal(at < argc ? arguments[at] : "", optopt));
      }
    }
  }
  if (optind < argc)
    return usageError(system, info, "extra operand " + argumentQuoted(arguments[optind]));
  return std::nullopt;
}

}  // namespace vx
