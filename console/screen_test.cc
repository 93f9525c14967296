#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "console/failure.h"
#include "console/run_end.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

// A screen opened on an in-memory display, cleared, as both programs start.
class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(int width = 80) : display_(width), screen_(display_, keyQueue_) {
    screen_.openScreen();
    screen_.clearScreen();
  }

  std::string row(int r) const { return rowText(screen_.state(), r); }
  std::pair<int, int> cursor() const {
    return {screen_.state().cursorRow, screen_.state().cursorColumn};
  }
  // Clears the screen and then makes r - 1 line ends and prints c - 1 dots, so the cells left of
  // the cursor hold dots, not blanks. r must stay within 24, since a further line end would
  // scroll, and c within the width, since the dots would otherwise wrap.
  void moveTo(int r, int c) {
    screen_.clearScreen();
    for (int i = 1; i < r; ++i) screen_.newLine();
    screen_.printText(std::string(c - 1, '.'));
  }

  MemoryDisplay display_;
  MemoryInput keys_;
  HostKeys keyQueue_{keys_, {}, &display_};
  Screen screen_;
};

TEST_F(ScreenTest, TextOfExactlyTheWidthEndsAtTheStartOfTheNextRow) {
  screen_.printText(std::string(80, 'x'));
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  // The wrap has already moved to row 2, so this line end leaves that row blank.
  screen_.newLine();
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(ScreenTest, TextOfWidthPlusOneLeavesAnEmptyRowFirst) {
  // 0 + 81 exceeds 80 even from column 1, so the text skips row 1, fills row 2 and puts its last
  // character on row 3.
  screen_.printText(std::string(81, 'x'));
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(2), std::string(80, 'x'));
  EXPECT_EQ(row(3)[0], 'x');
  EXPECT_EQ(cursor(), std::make_pair(3, 2));
}

TEST_F(ScreenTest, TextThatDoesNotFitStartsTheNextRowAndSkippedCellsKeepTheirContent) {
  moveTo(1, 71);
  screen_.printText("0123456789AB");
  EXPECT_EQ(row(1), std::string(70, '.') + std::string(10, ' '));
  EXPECT_EQ(row(2).substr(0, 12), "0123456789AB");
  EXPECT_EQ(cursor(), std::make_pair(2, 13));
}

TEST_F(ScreenTest, EmptyTextNeitherWritesNorMoves) {
  moveTo(3, 80);
  screen_.printText("");
  EXPECT_EQ(cursor(), std::make_pair(3, 80));
}

TEST_F(ScreenTest, QuildropNumberedQuestionLeavesTheCursorInColumn49) {
  screen_.printText("Enter full path and filename for filename #");
  screen_.printNumber(1);
  screen_.printText(": ");
  // 43 characters of question, 3 for the number with its blanks and 2 for the colon and blank make
  // 48.
  EXPECT_EQ(row(1).substr(0, 48), "Enter full path and filename for filename # 1 : ");
  EXPECT_EQ(cursor(), std::make_pair(1, 49));
}

TEST_F(ScreenTest, NewLineOnRow24ScrollsTheTextAreaAndKeepsRow25) {
  for (int r = 1; r <= 24; ++r) {
    screen_.printText("row" + std::to_string(r));
    // No line end after row 24, so the scroll happens only once the colour has changed.
    if (r < 24) screen_.newLine();
  }
  screen_.setTextColour(14);
  screen_.newLine();
  EXPECT_EQ(row(1).substr(0, 4), "row2");
  EXPECT_EQ(row(23).substr(0, 5), "row24");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(screen_.state().cell(24, 1).attribute, 14) << "the new row takes the current colour";
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(screen_.state().cell(25, 1).attribute, 7);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(ScreenTest, CharacterInTheLastColumnOfRow24ScrollsAtOnce) {
  moveTo(24, 80);
  // 79 + 1 still fits, so z lands in column 80; the wrap then scrolls it up to row 23.
  screen_.printText("z");
  EXPECT_EQ(row(23)[79], 'z');
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(ScreenTest, CursorBackAtTheCorners) {
  screen_.cursorBack();
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  moveTo(5, 1);
  screen_.cursorBack();
  EXPECT_EQ(cursor(), std::make_pair(4, 80));
  screen_.cursorBack();
  EXPECT_EQ(cursor(), std::make_pair(4, 79));
}

TEST_F(ScreenTest, TextColourKeepsTheBackgroundAndAddsBlinkingFrom16) {
  screen_.setTextColour(14);
  EXPECT_EQ(screen_.state().attribute, 14);
  screen_.clearScreen();
  EXPECT_EQ(screen_.state().cell(25, 80).attribute, 14);
  screen_.printText("y");
  EXPECT_EQ(screen_.state().cell(1, 1), (Cell{'y', 14}));
  screen_.setTextColour(20);
  EXPECT_EQ(screen_.state().attribute, 132);
  screen_.setTextColour(7);
  EXPECT_EQ(screen_.state().attribute, 7);
}

TEST_F(ScreenTest, ColoursFrom16To31BlinkInTheColourSixteenBelow) {
  const std::pair<int, int> cases[] = {{0, 0x00}, {15, 0x0f}, {16, 0x80}, {17, 0x81}, {31, 0x8f}};
  for (auto [colour, attribute] : cases) {
    screen_.setTextColour(colour);
    EXPECT_EQ(screen_.state().attribute, attribute) << colour;
  }
}

TEST_F(ScreenTest, ColourOutsideTheRangeIsFailure5AndChangesNothing) {
  // The nearest values outside each end of 0 to 31; the check throws before the attribute is
  // assigned.
  for (int colour : {32, -1}) {
    try {
      screen_.setTextColour(colour);
      ADD_FAILURE() << colour << " accepted";
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.failure, 5);
    }
    EXPECT_EQ(screen_.state().attribute, 7);
  }
}

TEST_F(ScreenTest, NumberThatIsNotFiniteIsFailure6AndPrintsNothing) {
  for (float x : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    try {
      screen_.printNumber(x);
      ADD_FAILURE() << x << " printed";
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.failure, 6);
    }
    EXPECT_EQ(row(1), std::string(80, ' ')) << x;
  }
}

TEST_F(ScreenTest, ClearScreenBlanksEveryRowAndPutsTheCursorAtRow1Column1) {
  moveTo(3, 10);
  screen_.clearScreen();
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  EXPECT_EQ(row(3), std::string(80, ' '));
}

TEST_F(ScreenTest, BreakRequestEndsPrintingBeforeAnythingIsWritten) {
  const std::pair<const char*, std::function<void()>> prints[] = {
      {"printText", [&] { screen_.printText("never"); }},
      {"printNumber", [&] { screen_.printNumber(26); }},
  };
  for (const auto& [name, print] : prints) {
    keys_.pressBreak().type("typed ahead");
    keyQueue_.waitKey();  // the break is pressed once the keys before it are taken: none
    EXPECT_THROW(print(), RunEnd) << name;
    EXPECT_EQ(row(1), std::string(80, ' ')) << name;
    EXPECT_EQ(keys_.keysLeft(), 0u) << name << ": keys typed ahead are discarded";
  }
}

TEST_F(ScreenTest, FailureReportStartsOnAFreshRowInLightGrey) {
  screen_.setTextColour(14);
  screen_.printText("abc");
  screen_.writeFailureReport(failureReport(61, 526));
  // The cursor at column 27 below means 26 characters were written; the 27th, a blank, is a cell
  // left by clearScreen.
  EXPECT_EQ(row(2).substr(0, 27), "Error 61  at pgm-ctr: 526  ");
  EXPECT_EQ(screen_.state().cell(2, 1).attribute, 7);
  EXPECT_EQ(cursor(), std::make_pair(2, 27)) << "no line end after the report";
}

TEST_F(ScreenTest, FailureReportFromColumnOneLeavesAnEmptyRow) {
  screen_.writeFailureReport(failureReport(61, 526));
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(2).substr(0, 5), "Error");
}

class NarrowScreenTest : public ScreenTest {
 protected:
  NarrowScreenTest() : ScreenTest(40) {}
};

TEST_F(NarrowScreenTest, WrapsAfterColumn40) {
  screen_.printText(std::string(40, 'n'));
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  moveTo(5, 1);
  screen_.cursorBack();
  EXPECT_EQ(cursor(), std::make_pair(4, 40));
}

TEST(ScreenStart, TheGridIs80ColumnsWideWhere80FitElse40) {
  const std::pair<int, int> cases[] = {{200, 80}, {81, 80}, {80, 80}, {79, 40},
                                       {41, 40},  {40, 40}, {20, 40}, {1, 40}};
  for (auto [columns, width] : cases) {
    MemoryDisplay display(columns);
    MemoryInput input;
    HostKeys keys(input, {}, nullptr);
    Screen screen(display, keys);
    screen.openScreen();
    EXPECT_EQ(screen.state().width, width) << "on " << columns << " columns";
  }
}

TEST(ScreenStart, OutputBeforeTheFirstClearStartsAtTheHostCursorAndRow25Scrolls) {
  MemoryDisplay display(80, {25, 3});
  MemoryInput input;
  HostKeys keys(input, {}, nullptr);
  Screen screen(display, keys);
  screen.openScreen();
  EXPECT_EQ(screen.state().attribute, 7);
  screen.printText("x");
  EXPECT_EQ(screen.state().cell(25, 3).character, 'x');
  screen.newLine();
  EXPECT_EQ(screen.state().cursorRow, 24);
  EXPECT_EQ(screen.state().cursorColumn, 1);
}

}  // namespace
}  // namespace vx
