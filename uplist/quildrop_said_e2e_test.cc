// quildrop's --answers: the answers that write BATCHFLE again, for lists of
// random names, and what it says of a file no run could have written.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pty_session.h"
#include "scratch_directory.h"

namespace vx {
namespace {

PtySession::Options in(const ScratchDirectory& dir, std::vector<std::string> arguments = {}) {
  PtySession::Options o;
  o.workingDirectory = dir.path();
  o.arguments = std::move(arguments);
  return o;
}

TEST(QuildropAnswers, RandomListsOfUpToAHundredNamesRoundTrip) {
  std::mt19937 random(22);
  const std::string letters = " ,\"*abcXYZ09\\:.";
  for (int round = 0; round < 20; ++round) {
    int count = round == 0 ? 100 : 1 + static_cast<int>(random() % 100);
    std::string input = std::to_string(count) + '\n';
    for (int i = 0; i < count; ++i) {
      std::string name = i == 0 ? "***" : "";
      for (size_t n = random() % 12; n > 0; --n) name += letters[random() % letters.size()];
      input += name + "\nY\n";
    }
    ScratchDirectory first, second;
    ASSERT_EQ(runWithPipes(PROGRAM_PATH, input, in(first)).exitStatus, 0);
    PipedRun printed = runWithPipes(PROGRAM_PATH, "", in(first, {"--answers"}));
    ASSERT_EQ(printed.exitStatus, 0) << printed.errorOutput;
    ASSERT_EQ(runWithPipes(PROGRAM_PATH, printed.output, in(second)).exitStatus, 0);
    EXPECT_EQ(first.read("BATCHFLE"), second.read("BATCHFLE")) << input;
  }
}

TEST(QuildropAnswers, AFileNoRunCouldHaveWrittenIsNamedByItsLine) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"A\r\n\"B\r\n***\r\n", "line 2 is no name that can be typed"},
      {"A\r\n", "line 1 is not the end marker ***"},
      {"***\r\n", "it holds 0 names, not 1 to 100"},
      {"A\r\n***\r\nB", "not lines that end with CR LF"},
  };
  for (const Case& c : cases) {
    ScratchDirectory d;
    d.write("BATCHFLE", c.bytes);
    PipedRun run = runWithPipes(PROGRAM_PATH, "", in(d, {"--answers"}));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, "quildrop: " + d / "BATCHFLE" + ": " + c.error + '\n');
  }
}

TEST(QuildropAnswers, VersionIsTheNameAndTheRelease) {
  ScratchDirectory d;
  PipedRun run = runWithPipes(PROGRAM_PATH, "", in(d, {"--version"}));
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "quildrop V5.1");
}

}  // namespace
}  // namespace vx
