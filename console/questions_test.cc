#include "console/questions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/memory_console.h"

namespace vx {
namespace {

TEST(AskChoice, LettersInEitherCaseAndKeywordsExactly) {
  const std::pair<const char*, const char*> cases[] = {
      {"m\r", "MODEM"},
      {"D\r", "DIRECT"},
      {"MODEM\r", "MODEM"},
      // Refused and asked again: a keyword in another case, with a blank, a
      // longer answer, nothing.
      {"modem\rMODEM \rmd\r\rd\r", "DIRECT"},
  };
  for (auto [typed, keyword] : cases) {
    MemoryConsole host;
    host.keys.type(typed);
    EXPECT_EQ(askChoice(host.console.input, "? ", {{'M', "MODEM"}, {'D', "DIRECT"}}), keyword)
        << typed;
    // No keys left means the refused answers were read as well, up to the accepted one.
    EXPECT_EQ(host.keys.keysLeft(), 0u) << typed;
  }
}

// A script cannot see the screen: each answer asked again is noted.
TEST(AskChoice, EachRefusedAnswerIsNotedForAScript) {
  MemoryConsole host;
  host.console.notes.scripted = true;
  host.keys.type("x\rmodem\rm\r");
  EXPECT_EQ(askChoice(host.console.input, "Mode? ", {{'M', "MODEM"}}), "MODEM");
  EXPECT_EQ(host.console.notes.answerLines(),
            (std::vector<std::string>{
                "the answer \"x\" is refused by \"Mode?\", which is asked again",
                "the answer \"modem\" is refused by \"Mode?\", which is asked again"}));
}

// Ten refusals are said; those past them are counted, from the first.
TEST(AskChoice, RefusalsPastTheTenthAreCounted) {
  struct Case {
    int refusals;
    size_t lines;
    const char* last;
  };
  const Case cases[] = {
      {10, 10, "the answer \"x\" is refused by \"Mode?\", which is asked again"},
      {11, 11, "1 more answers were refused"},
  };
  for (const Case& c : cases) {
    MemoryConsole host;
    host.console.notes.scripted = true;
    std::string typed;
    for (int i = 0; i < c.refusals; ++i) typed += "x\r";
    host.keys.type(typed + "m\r");
    EXPECT_EQ(askChoice(host.console.input, "Mode? ", {{'M', "MODEM"}}), "MODEM");
    std::vector<std::string> lines = host.console.notes.answerLines();
    ASSERT_EQ(lines.size(), c.lines) << c.refusals;
    EXPECT_EQ(lines.back(), c.last) << c.refusals;
  }
}

// A choice without a letter is given by its keyword alone, not by a NUL
// (Ctrl-@), the one character 0 stands for.
TEST(GivesChoice, KeywordAloneWithoutALetter) {
  const Choice keywordOnly{0, "COM1"};
  EXPECT_TRUE(givesChoice("COM1", keywordOnly));
  EXPECT_FALSE(givesChoice(std::string_view("\0", 1), keywordOnly));
}

TEST(AskWholeNumber, AskedAgainUntilAWholeNumberInTheRange) {
  MemoryConsole host;
  // 0 and 5 lie just outside the range; 4 is accepted, so the upper limit belongs to it.
  host.keys.type("0\r5\r2.5\rtwo\r-1\r4\r");
  EXPECT_EQ(askWholeNumber(host.console.input, "? ", 1, 4), 4);
  EXPECT_EQ(host.row(6), "? 4" + std::string(77, ' ')) << "the sixth answer, on the sixth row";
}

// Too large, and one whose exponent is at the limit of its digits while the
// fraction brings it within the limit of the value's.
TEST(AskWholeNumber, ANumberTooLargeIsFailure6AtTheCallersPlace) {
  for (const char* typed : {"1E39\r", ".000000000000000001E324\r"}) {
    MemoryConsole host;
    host.keys.type(typed);
    int line = __LINE__ + 2;
    try {
      askWholeNumber(host.console.input, "? ", 1, 4);
      ADD_FAILURE() << "no failure: " << typed;
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.failure, 6) << typed;
      EXPECT_EQ(failure.location % 1000, line) << typed;
    }
  }
}

TEST(Screens, BannerAndCompletion) {
  MemoryConsole host;
  showBanner(host.console.screen, {"TITLE", "V"}, 1);
  EXPECT_EQ(host.row(2).substr(0, 6), "TITLE ");
  EXPECT_EQ(host.row(3).substr(0, 2), "V ");
  EXPECT_EQ(host.cursor(), std::make_pair(5, 1)) << "the first question on row 5";
  EXPECT_EQ(host.console.screen.state().cell(2, 1).attribute, 14);
  showCompletion(host.console.screen, "DONE");
  EXPECT_EQ(host.row(11).substr(0, 5), "DONE ");
  EXPECT_EQ(host.row(2), std::string(80, ' '));
  EXPECT_EQ(host.cursor(), std::make_pair(12, 1));
}

}  // namespace
}  // namespace vx
