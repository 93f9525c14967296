#include "console/answer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "console/run_end.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

// Keys that note where the cursor stands, and whether it shows, at each wait.
class WatchedKeys : public MemoryInput {
 public:
  struct Seen {
    int row, column;
    bool visible;
  };
  Wait wait(int timeoutMs) override {
    const ScreenState& state = screen->state();
    seen.push_back({state.cursorRow, state.cursorColumn, state.cursorVisible});
    return MemoryInput::wait(timeoutMs);
  }
  const Screen* screen = nullptr;
  std::vector<Seen> seen;
};

class AnswerInputTest : public ::testing::Test {
 protected:
  AnswerInputTest() {
    // Set here because the screen is built from the keys and so cannot exist when they are
    // constructed; waitKey follows this pointer without a test for null.
    keys_.screen = &screen_;
    screen_.openScreen();
    screen_.clearScreen();
  }
  std::string row(int r) const { return rowText(screen_.state(), r); }
  std::pair<int, int> cursor() const {
    return {screen_.state().cursorRow, screen_.state().cursorColumn};
  }

  MemoryDisplay display_;
  WatchedKeys keys_;
  HostKeys keyQueue_{keys_, {}, &display_};
  Screen screen_{display_, keyQueue_};
  AnswerInput input_{screen_, keyQueue_};
};

TEST_F(AnswerInputTest, PromptAnswerAndLineEnd) {
  keys_.type("  Y,N\r");
  // The text field leaves out the leading blanks and ends at the comma, while the screen keeps the
  // whole line: 16 columns of prompt and 5 typed make the 21 compared below.
  EXPECT_EQ(input_.askText("Alarm on (Y/N)? "), "Y");
  EXPECT_EQ(row(1).substr(0, 21), "Alarm on (Y/N)?   Y,N");
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  EXPECT_FALSE(screen_.state().cursorVisible) << "hidden again after Enter";
}

TEST_F(AnswerInputTest, CursorVisibleAtTheTypingPositionWhileTheAnswerIsTyped) {
  keys_.type("ab\r");
  input_.askText("P: ");
  ASSERT_EQ(keys_.seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(keys_.seen[i].visible);
    // The prompt fills columns 1 to 3, so the waits for a, b and Enter find the cursor in columns
    // 4, 5 and 6.
    EXPECT_EQ(keys_.seen[i].column, 4 + static_cast<int>(i));
  }
}

TEST_F(AnswerInputTest, EachKeyIsShownWithOneFlush) {
  // Opening and clearing the screen in the fixture may have counted already, so the test measures
  // differences from here.
  int flushes = display_.flushes, settles = display_.settles;
  keys_.type("abc\b\x1b\t\r");
  input_.askText("P: ");
  // Three characters, Backspace, Esc and Enter; Tab shows nothing.
  EXPECT_EQ(display_.flushes - flushes, 6);
  EXPECT_EQ(display_.settles - settles, 7) << "before each of the seven waits, the prompt's first";
}

TEST_F(AnswerInputTest, PromptIsWrittenWithoutTheFitTest) {
  screen_.printText(std::string(70, '.'));
  keys_.type("x\r");
  input_.askText("0123456789AB");
  // Ten characters of the prompt fill columns 71 to 80 and the last two wrap, so the answer begins
  // in column 3 of row 2.
  EXPECT_EQ(row(1).substr(70), "0123456789");
  EXPECT_EQ(row(2).substr(0, 3), "ABx");
}

TEST_F(AnswerInputTest, EmptyPromptStartsTheAnswerAfterTheCallersText) {
  screen_.printText("#1 : ");
  keys_.type("path\r");
  EXPECT_EQ(input_.askText(""), "path");
  EXPECT_EQ(row(1).substr(0, 9), "#1 : path");
}

TEST_F(AnswerInputTest, LineStopsGrowingAt255AndBackspaceRemovesThe255th) {
  std::string typed(255, 'a');
  typed += 'b';  // the 256th: neither stored nor shown
  keys_.type(typed + "\r");
  EXPECT_EQ(input_.askText(""), std::string(255, 'a'));
  // 255 characters fill three rows of 80 and 15 columns of the fourth; the blank in column 16
  // shows that the b was not echoed.
  EXPECT_EQ(row(4).substr(0, 16), std::string(15, 'a') + ' ');

  screen_.clearScreen();
  keys_.type(std::string(256, 'a') + "\b\r");
  // The 256th a was never stored, so Backspace takes the 255th and leaves 254, with 14 of them on
  // row 4.
  EXPECT_EQ(input_.askText(""), std::string(254, 'a'));
  EXPECT_EQ(row(4).substr(0, 15), std::string(14, 'a') + ' ');
}

TEST_F(AnswerInputTest, BackspaceJustAfterAWrapErasesTheLastColumnOfTheRowAbove) {
  keys_.type(std::string(80, 'w') + "\b\r");
  EXPECT_EQ(input_.askText(""), std::string(79, 'w'));
  EXPECT_EQ(row(1), std::string(79, 'w') + ' ');
  const WatchedKeys::Seen& beforeEnter = keys_.seen.back();
  EXPECT_EQ(std::make_pair(beforeEnter.row, beforeEnter.column), std::make_pair(1, 80));
}

TEST_F(AnswerInputTest, EscapeErasesTheWholeAnswerAndTypingStartsAnew) {
  keys_.type("abc\x1b");
  keys_.type("xy\r");
  EXPECT_EQ(input_.askText("P: "), "xy");
  EXPECT_EQ(row(1).substr(0, 7), "P: xy  ");
}

TEST_F(AnswerInputTest, EscapeWithAWrappedAnswerErasesAcrossTheRow) {
  // After the prompt's 3 columns, 77 of the 90 characters end row 1 and 13 stand on row 2, so
  // erasing has to step back over the row boundary.
  keys_.type(std::string(90, 'e') + "\x1b");
  keys_.type("\r");
  input_.askText("P: ");
  EXPECT_EQ(row(1), "P: " + std::string(77, ' '));
  EXPECT_EQ(row(2), std::string(80, ' '));
}

TEST_F(AnswerInputTest, IgnoredKeysChangeNeitherScreenNorAnswer) {
  keys_.type("a\tb\x03");
  keys_.press({KeyKind::Ignored});
  keys_.type("\b\b\b\r");  // erases b and a; the third Backspace finds the line empty
  EXPECT_EQ(input_.askText(""), "");
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(AnswerInputTest, AnswerEndingInTheLastColumnLeavesOneEmptyRowAfterEnter) {
  // The prompt's 2 columns and 78 characters fill row 1 exactly; the cursor has already wrapped to
  // row 2 when Enter moves it on to row 3.
  keys_.type(std::string(78, 'z') + "\r");
  input_.askText("> ");
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(AnswerInputTest, EnterTypedAheadAnswersTheQuestion) {
  keys_.type("26\r5\r");
  EXPECT_EQ(input_.askNumber("n: "), 26);
  EXPECT_EQ(input_.askNumber("m: "), 5);
}

TEST_F(AnswerInputTest, OverflowIsFailure6AtTheCallersPlace) {
  keys_.type("1E39\r");
  // The 2 is the distance from this line to the askNumber call, whose default CallSite is expected
  // to give that line; keep the two in step when lines are added between them.
  int line = __LINE__ + 2;
  try {
    input_.askNumber("n: ");
    ADD_FAILURE() << "returned";
  } catch (const ProgramFailure& failure) {
    EXPECT_EQ(failure.failure, 6);
    EXPECT_EQ(failure.location, line);
  }
}

TEST_F(AnswerInputTest, BreakInTheMiddleOfTypingDropsTheAnswerWithNoLineEnd) {
  keys_.type("par").pressBreak().type("tial\r");
  try {
    input_.askText("Q: ");
    ADD_FAILURE() << "returned";
  } catch (const RunEnd& stop) {
    EXPECT_EQ(stop.exitStatus, kExitBreak);
  }
  EXPECT_EQ(row(1).substr(0, 7), "Q: par ");
  EXPECT_EQ(cursor(), std::make_pair(1, 7));
  // The characters typed after the break are gone too, so they cannot answer a later question.
  EXPECT_EQ(keys_.keysLeft(), 0u);
}

}  // namespace
}  // namespace vx
