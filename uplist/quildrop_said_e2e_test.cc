// quildrop's --answers: the answers that write BATCHFLE again, for lists of
// random names, and what it says of a file no run could have written.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/testing/dos_files.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

// Checks that the printed answers, fed back as input, rebuild the same list, and that a malformed
// list gives one exact error and no answers. The tests start the program through pipes with the
// options built here, each in a directory that holds only its own list. The round trip writes a
// list in one directory, prints its answers there and replays them in a second. The other tests
// plant the file's bytes directly, including ones the dialogue would not produce.
PtySession::Options in(const ScratchDirectory& dir, std::vector<std::string> arguments = {}) {
  PtySession::Options o;
  o.workingDirectory = dir.path();
  o.arguments = std::move(arguments);
  return o;
}

TEST(QuildropAnswers, RandomListsOfUpToAHundredNamesRoundTrip) {
  // The fixed seed and plain remainders give the same lists on every run, so a failure can be
  // repeated.
  std::mt19937 random(22);
  // Blanks, commas and quotes affect where a typed answer starts and ends.
  const std::string letters = " ,\"*abcXYZ09\\:.";
  for (int round = 0; round < 20; ++round) {
    // Round 0 forces the maximum of 100; later rounds take 1 to 100.
    int count = round == 0 ? 100 : 1 + static_cast<int>(random() % 100);
    std::string input = std::to_string(count) + '\n';
    for (int i = 0; i < count; ++i) {
      // With no letters added, the first name is exactly the end marker; later names can be empty.
      std::string name = i == 0 ? "***" : "";
      for (size_t n = random() % 12; n > 0; --n) name += letters[random() % letters.size()];
      input += name + "\nY\n";
    }
    ScratchDirectory first, second;
    ASSERT_EQ(runWithPipes(PROGRAM_PATH, input, in(first)).exitStatus, 0);
    PipedRun printed = runWithPipes(PROGRAM_PATH, "", in(first, {"--answers"}));
    ASSERT_EQ(printed.exitStatus, 0) << printed.errorOutput;
    ASSERT_EQ(runWithPipes(PROGRAM_PATH, printed.output, in(second)).exitStatus, 0);
    std::optional<std::string> list = DosFiles(first.path()).read("BATCHFLE");
    // Without this, two missing files would compare as equal.
    ASSERT_TRUE(list);
    EXPECT_EQ(list, DosFiles(second.path()).read("BATCHFLE")) << input;
  }
}

// Each name as it is typed and confirmed, and the end marker as none: a
// "***" before the last line is a name.
TEST(QuildropAnswers, TheAnswersAreTheCountAndEachNameConfirmed) {
  ScratchDirectory d;
  DosFiles files(d.path());
  ASSERT_EQ(files.write("BATCHFLE", "A:\\ONE\r\n***\r\n\r\n, B\r\n***\r\n"), 0);
  PipedRun run = runWithPipes(PROGRAM_PATH, "", in(d, {"--answers"}));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errorOutput, "");
  // Five lines less the marker make 4 names. The last is quoted, since a bare comma would end the
  // answer at once.
  EXPECT_EQ(run.output, "4\nA:\\ONE\nY\n***\nY\n\nY\n\", B\"\nY\n");
}

TEST(QuildropAnswers, AFileNoRunCouldHaveWrittenIsNamedByItsLine) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  std::string hundredAndOne;
  for (int i = 0; i < 101; ++i) hundredAndOne += "N\r\n";
  const Case cases[] = {
      {"A\r\n\"B\r\n***\r\n", "line 2 is no name that can be typed"},
      {"A\r\nB\x01\r\n***\r\n", "line 2 is no name that can be typed"},
      {"\xc3\x84\r\n***\r\n", "line 1 is no name that can be typed"},
      {std::string(256, 'N') + "\r\n***\r\n", "line 1 is no name that can be typed"},
      {"A\r\n", "line 1 is not the end marker ***"},
      {"A\r\n***\r\n\r\n", "line 3 is not the end marker ***"},
      {"***\r\n", "it holds 0 names, not 1 to 100"},
      {hundredAndOne + "***\r\n", "it holds 101 names, not 1 to 100"},
      {"A\r\n***\r\nB", "not lines that end with CR LF"},
      {"A\n***\n", "not lines that end with CR LF"},
  };
  for (const Case& c : cases) {
    ScratchDirectory d;
    DosFiles files(d.path());
    ASSERT_EQ(files.write("BATCHFLE", c.bytes), 0);
    PipedRun run = runWithPipes(PROGRAM_PATH, "", in(d, {"--answers"}));
    SCOPED_TRACE(c.error);
    EXPECT_EQ(run.exitStatus, 1);
    // Nothing may reach standard output, or a run fed from it would take part of a list as
    // answers.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, "quildrop: " + files.hostPath("BATCHFLE") + ": " + c.error + '\n');
  }
}

TEST(QuildropAnswers, VersionIsTheNameThePackageAndTheVersion) {
  ScratchDirectory d;
  PipedRun run = runWithPipes(PROGRAM_PATH, "", in(d, {"--vers"}));
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "quildrop (VORTELIX set-up kit) 5.1.0");
}

}  // namespace
}  // namespace vx
