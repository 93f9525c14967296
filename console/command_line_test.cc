#include "console/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/run_end.h"
#include "console/testing/memory_host.h"
#include "generated/console/version.h"

namespace vx {
namespace {

constexpr ProgramInfo kInfo = {"prog", "Usage: prog\n", "OUT", nullptr};

std::string tryHelp(const std::string& line) {
  return "prog: " + line + "\nTry 'prog --help' for more information.\n";
}

// One table, parsed in one process: each parse starts afresh, whatever the
// one before left half done (a bundle refused in its middle).
TEST(HandleCommandLine, AsGnuToolsParseIt) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<int> status;  // nothing: the program runs
    std::string output, error;
    CommandLine options = {};
    bool slashHelp = false;
  };
  const std::string version =
      "prog (VORTELIX set-up kit) " VX_VERSION
      "\nCopyright 2026 the VORTELIX set-up kit contributors.\n"
      "License MIT: see " VX_LICENCE_FILE
      ".\nThis is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--"}, std::nullopt, "", ""},
      {{"-xv"}, kExitUsage, "", tryHelp("invalid option -- 'x'")},
      {{"-v", "--answers"}, std::nullopt, "", "", {"", true, true}},
      {{"-vx"}, kExitUsage, "", tryHelp("invalid option -- 'x'")},
      {{"-xv", "--verbose"}, kExitUsage, "", tryHelp("invalid option -- 'x'")},
      {{"--verbose", "-xv"}, kExitUsage, "", tryHelp("invalid option -- 'x'")},
      {{"--dosbox", "d.conf", "--verb"}, std::nullopt, "", "", {"d.conf", true, false}},
      {{"--dosbox=d.conf"}, std::nullopt, "", "", {"d.conf", false, false}},
      {{"--dos=d.conf", "--a"}, std::nullopt, "", "", {"d.conf", false, true}},
      {{"--verb", "--vers"}, kExitCompleted, version, ""},
      {{"-vh"}, kExitCompleted, "Usage: prog\n", ""},
      {{"--he", "--bogus"}, kExitCompleted, "Usage: prog\n", ""},
      {{"--bogus", "--help"}, kExitUsage, "", tryHelp("unrecognized option '--bogus'")},
      {{"--bogus=x"}, kExitUsage, "", tryHelp("unrecognized option '--bogus=x'")},
      {{"list.txt", "--bogus"}, kExitUsage, "", tryHelp("unrecognized option '--bogus'")},
      {{"--=x"},
       kExitUsage,
       "",
       tryHelp(
           "option '--=x' is ambiguous; possibilities: '--answers' '--dosbox' '--help' '--verbose' '--version'")},
      {{"--ver"},
       kExitUsage,
       "",
       tryHelp("option '--ver' is ambiguous; possibilities: '--verbose' '--version'")},
      {{"--verbose=yes"}, kExitUsage, "", tryHelp("option '--verbose' doesn't allow an argument")},
      {{"--verb=yes"}, kExitUsage, "", tryHelp("option '--verbose' doesn't allow an argument")},
      {{"--dosbox"}, kExitUsage, "", tryHelp("option '--dosbox' requires an argument")},
      {{"--dosbox="}, kExitUsage, "", tryHelp("option '--dosbox' requires an argument")},
      {{"-x"}, kExitUsage, "", tryHelp("invalid option -- 'x'")},
      {{"list.txt"}, kExitUsage, "", tryHelp("extra operand 'list.txt'")},
      {{"-v", "list.txt", "-v"}, kExitUsage, "", tryHelp("extra operand 'list.txt'")},
      {{"--", "--help"}, kExitUsage, "", tryHelp("extra operand '--help'")},
      {{"-"}, kExitUsage, "", tryHelp("extra operand '-'")},
      {{"/?"}, kExitUsage, "", tryHelp("extra operand '/?'")},
      {{"-v", "/?"}, kExitCompleted, "Usage: prog\n", "", {}, true},
      {{"-v", "--answers"}, std::nullopt, "", "", {"", true, true}, true},
      {{"--", "/?"}, kExitUsage, "", tryHelp("extra operand '/?'"), {}, true},
      {{"a\x1B]0;t\a"}, kExitUsage, "", tryHelp("extra operand $'a\\e]0;t\\a'")},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.arguments;
    argv.insert(argv.begin(), "prog");
    argv.push_back(nullptr);  // as the system ends them
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(a) + ' ';
    MemoryHost host;
    host.slashHelp = c.slashHelp;
    CommandLine options;
    EXPECT_EQ(
        handleCommandLine(static_cast<int>(argv.size() - 1), argv.data(), kInfo, options, host),
        c.status)
        << shown;
    EXPECT_EQ(host.output, c.output) << shown;
    EXPECT_EQ(host.error, c.error) << shown;
    if (!c.status) {
      EXPECT_EQ(options.dosboxConfig, c.options.dosboxConfig) << shown;
      EXPECT_EQ(options.verbose, c.options.verbose) << shown;
      EXPECT_EQ(options.answers, c.options.answers) << shown;
    }
  }
}

}  // namespace
}  // namespace vx
