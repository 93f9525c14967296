#include "console/program.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <new>

#include "console/failure.h"
#include "console/run_end.h"
#include "console/testing/memory_console.h"
#include "console/testing/memory_host.h"

namespace vx {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  // The pending arithmetic failure is the process's; other tests may leave it set.
  ProgramTest() { std::feclearexcept(FE_ALL_EXCEPT); }

  RunEnd run(void (*dialogue)(Console&)) { return host_.run(dialogue); }
  std::string row(int r) const { return host_.row(r); }

  MemoryConsole host_;
  MemoryDisplay& display_ = host_.display;
  MemoryInput& keys_ = host_.keys;
  MemoryDrives& files_ = host_.files;
};

int failureLine = 0;

void writeHalfAndFail(Console& console) {
  console.screen.clearScreen();
  console.files.openOutput(1, "OUT");
  console.files.fileText(1, "kept");
  // Records the line of the runFailure() call, which must stay directly below: even a comment
  // between the two would make the expected location wrong.
  failureLine = __LINE__ + 1;
  runFailure(61);
}

TEST_F(ProgramTest, CompletedRunEndsWithStatus0AndTheScreenGivenBack) {
  RunEnd result = run([](Console& console) { console.screen.printText("done"); });
  EXPECT_EQ(result.exitStatus, kExitCompleted);
  EXPECT_TRUE(display_.opened);
  EXPECT_TRUE(display_.closed);
}

TEST_F(ProgramTest, FailureShowsTheReportDropsUnfinishedFilesAndEndsWithStatus1) {
  files_.put("OUT", "old");
  RunEnd result = run(writeHalfAndFail);
  EXPECT_EQ(result.exitStatus, kExitFailure);
  EXPECT_EQ(files_.file("OUT"), "old") << "the unfinished file never took its place";
  EXPECT_EQ(files_.discarded(), std::vector<std::string>{"OUT"});
  EXPECT_EQ(files_.disk.openCount(), 0u);
  std::string expected = "Error 61  at pgm-ctr: " + std::to_string(failureLine) + " ";
  EXPECT_EQ(row(2).substr(0, expected.size()), expected) << "this file has no number: 0 * 1000";
  EXPECT_EQ(result.report, "Error 61 at pgm-ctr: " + std::to_string(failureLine))
      << "the same words on one line, for standard error";
  EXPECT_TRUE(display_.closed);
}

TEST_F(ProgramTest, PendingArithmeticFailureIsReportedInstead) {
  // Each flag must win over the 61 that the dialogue itself raises. The same host serves all three
  // turns, and the dialogue clears the screen first, so row 2 holds the current report.
  const std::pair<int, int> cases[] = {{FE_OVERFLOW, 6}, {FE_DIVBYZERO, 11}, {FE_INVALID, 5}};
  for (auto [flag, reported] : cases) {
    std::feraiseexcept(flag);
    RunEnd result = run(writeHalfAndFail);
    std::string expected = "Error " + std::to_string(reported) + "  at";
    EXPECT_EQ(row(2).substr(0, expected.size()), expected) << flag;
    EXPECT_FALSE(takePendingArithmeticFailure()) << "the mark is cleared";
    EXPECT_EQ(result.explanation, "a calculation went wrong") << "not the replaced failure's words";
  }
}

// The pending failure is the one the dialogue reports itself: its own words stay.
TEST_F(ProgramTest, APendingFailureOfTheSameNumberKeepsTheExplanation) {
  std::feraiseexcept(FE_OVERFLOW);
  RunEnd result = run([](Console&) { runFailure(6, {}, "the number is too large"); });
  EXPECT_EQ(result.report.rfind("Error 6 at", 0), 0u);
  EXPECT_EQ(result.explanation, "the number is too large");
}

TEST_F(ProgramTest, BreakEndsWithStatus130FilesDroppedAndNoMessage) {
  keys_.type("ab").pressBreak();
  RunEnd result = run([](Console& console) {
    console.screen.clearScreen();
    console.files.openOutput(1, "OUT");
    console.files.fileText(1, "kept");
    console.input.askText("? ");
  });
  EXPECT_EQ(result.exitStatus, kExitBreak);
  EXPECT_TRUE(result.notice.empty());
  EXPECT_FALSE(files_.files().count("OUT"));
  EXPECT_EQ(files_.discarded(), std::vector<std::string>{"OUT"});
  EXPECT_EQ(row(1).substr(0, 4), "? ab");
  EXPECT_EQ(host_.cursor().first, 1) << "no line end for the dropped answer";
}

TEST_F(ProgramTest, RunningOutOfMemoryIsFailure14ThroughTheReport) {
  files_.put("OUT", "old");
  RunEnd result = run([](Console& console) {
    console.files.openOutput(1, "OUT");
    throw std::bad_alloc();  // as an allocation that finds no memory
  });
  EXPECT_EQ(result.exitStatus, kExitFailure);
  EXPECT_EQ(result.report.rfind("Error 14 at pgm-ctr: 9", 0), 0u)
      << result.report << ": runProgram's own place, in program.cc";
  EXPECT_EQ(row(2).substr(0, 10), "Error 14  ");
  EXPECT_EQ(files_.file("OUT"), "old");
  EXPECT_TRUE(display_.closed);
}

// What standard error says of a failure: the report unless the terminal
// that shows it is standard error, then its explanation, if it has one.
TEST_F(ProgramTest, StandardErrorTellsTheReportAndTheExplanationOnce) {
  struct Case {
    const char* explanation;
    bool errorsOnScreen;
    const char* said;
  };
  const Case cases[] = {
      {"", false, "vxconfig: Error 61 at pgm-ctr: 7\n"},
      {"", true, ""},
      {"the disk is full", false, "vxconfig: Error 61 at pgm-ctr: 7: the disk is full\n"},
      {"the disk is full", true, "vxconfig: the disk is full\n"},
  };
  for (const Case& c : cases) {
    MemoryHost system;
    RunEnd end{kExitFailure, {}, "Error 61 at pgm-ctr: 7", c.explanation};
    reportRunEnd(system, "vxconfig", end, c.errorsOnScreen);
    EXPECT_EQ(system.error, c.said) << c.explanation << ' ' << c.errorsOnScreen;
  }
}

TEST_F(ProgramTest, InputThatEndsBeforeTheAnswerEndsWithStatus1AndANoticeNamingTheQuestion) {
  // No keys are typed, so the first question already meets the end of the input. The notice quotes
  // the prompt without its trailing blank.
  RunEnd result = run([](Console& console) { console.input.askText("Alarm on (Y/N)? "); });
  EXPECT_EQ(result.exitStatus, kExitFailure);
  EXPECT_EQ(result.notice, "the input ended before the last answer, at \"Alarm on (Y/N)?\"");
}

// With no prompt to quote, the notice takes the text on the row. The number is printed with a
// blank on either side, which gives "# 3 :", and the final blank is dropped.
TEST_F(ProgramTest, AnEmptyPromptsQuestionIsWhatTheRowShowsBeforeTheAnswer) {
  RunEnd result = run([](Console& console) {
    console.screen.printText("Enter name #");
    console.screen.printNumber(3);
    console.screen.printText(": ");
    console.input.askText("");
  });
  EXPECT_EQ(result.notice, "the input ended before the last answer, at \"Enter name # 3 :\"");
}

TEST_F(ProgramTest, ALastLineWithoutItsLineEndIsAnAnswer) {
  keys_.type("half");
  RunEnd result = run([](Console& console) {
    console.files.openOutput(1, "OUT");
    console.files.fileText(1, console.input.askText(""));
    console.files.closeFile(1);
  });
  EXPECT_EQ(result.exitStatus, kExitCompleted);
  EXPECT_EQ(files_.file("OUT"), "half");
}

}  // namespace
}  // namespace vx
