// The reader's rules, on hand-written bytes: the intensity that 90 to 97
// leave behind is what the other terminals in the tests do not show.
#include "console/testing/linux_console.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(LinuxConsoleReader, ColoursByTheConsoleRules) {
  struct Case {
    const char* bytes;  // ends with the character read back
    int foreground, background;
    bool blink;
  } cases[] = {
      {"x", 7, 0, false},
      {"\x1b[93mx", 14, 0, false},
      {"\x1b[93m\x1b[37mx", 15, 0, false},  // 30 to 37 keep the intensity
      {"\x1b[93m\x1b[39mx", 15, 0, false},
      {"\x1b[93m\x1b[22;37mx", 7, 0, false},
      {"\x1b[93m\x1b[0;37;40mx", 7, 0, false},
      {"\x1b[1;34mx", 9, 0, false},
      {"\x1b[31;44mx", 4, 1, false},
      {"\x1b[101mx", 7, 4, false},  // the dark background only
      {"\x1b[96;5mx", 11, 0, true},
      {"\x1b[96;5m\x1b[25mx", 11, 0, false},
      {"\x1b[96;45m\x1b[mx", 7, 0, false},
  };
  for (const Case& c : cases) {
    LinuxConsoleReader reader(25, 80);
    reader.feed(c.bytes);
    const LinuxConsoleReader::Shown& shown = reader.cell(1, 1);
    EXPECT_EQ(shown.character, 'x') << c.bytes + 1;
    EXPECT_EQ(shown.foreground, c.foreground) << c.bytes + 1;
    EXPECT_EQ(shown.background, c.background) << c.bytes + 1;
    EXPECT_EQ(shown.blink, c.blink) << c.bytes + 1;
    EXPECT_TRUE(reader.unknown().empty()) << c.bytes + 1;
  }
}

TEST(LinuxConsoleReader, CursorScrollRegionAndErasing) {
  LinuxConsoleReader reader(5, 10);
  reader.feed("\x1b[?7l\x1b[1;4r\x1b[44m\x1b[2J");
  EXPECT_EQ(reader.cursor(), std::make_pair(1, 1)) << "setting the region homes the cursor";
  EXPECT_EQ(reader.cell(5, 10).background, 1) << "erased in the pen's background";
  reader.feed("\x1b[5Hbottom\x1b[4;9Habc");
  EXPECT_EQ(reader.cell(4, 10).character, 'c') << "autowrap off: the last column overwritten";
  EXPECT_EQ(reader.cursor(), std::make_pair(4, 10));
  reader.feed("\x1b[Htop\r\n\n\n\n");
  EXPECT_EQ(reader.cell(1, 1).character, ' ') << "the region scrolled up by one";
  EXPECT_EQ(reader.cell(4, 1).background, 1);
  EXPECT_EQ(reader.cell(5, 1).character, 'b') << "below the region: not moved";
  reader.feed("\x1b[HxyZ\b\bY");
  EXPECT_EQ(reader.cell(1, 2).character, 'Y');
  reader.feed("\x1b[3Cq\x1b[Cr\x1b[20Cs");
  EXPECT_EQ(reader.cell(1, 6).character, 'q') << "forward by 3 from column 3";
  EXPECT_EQ(reader.cell(1, 8).character, 'r') << "forward by 1 when no count is given";
  EXPECT_EQ(reader.cell(1, 10).character, 's') << "no further than the last column";
  reader.feed("\x1bM");
  EXPECT_EQ(reader.cell(2, 2).character, 'Y') << "a reverse line feed on the top row scrolls down";
  reader.feed("\x1b[?7h\x1b[r\x1b[5;9Hab");
  EXPECT_EQ(reader.cell(5, 10).character, 'b');
  EXPECT_EQ(reader.cursor(), std::make_pair(5, 10)) << "the wrap waits for the next character";
  reader.feed("c");
  EXPECT_EQ(reader.cell(5, 1).character, 'c');
  EXPECT_TRUE(reader.unknown().empty());
  reader.feed("\x1b[2A\x1b(B");
  EXPECT_EQ(reader.unknown(), (std::vector<std::string>{"\x1b[2A", "\x1b("}));
}

// The cell under the cursor on a screen erased in yellow, whose blanks are
// brown: only a shown software cursor changes how it is held.
TEST(LinuxConsoleReader, SoftwareCursorChangesTheCellUnderIt) {
  struct Case {
    const char* bytes;           // after the screen is erased and the cursor put at (2, 3)
    int cell;                    // the cell's own foreground
    int foreground, background;  // under the cursor
  } cases[] = {
      {"", 6, 6, 0},
      {"\x1b[?18;0;8c", 6, 14, 0},
      {"\x1b[?18;0;8c\x1b[?25l", 6, 6, 0},
      {"\x1b[?18;0;8c\x1b[?25l\x1b[?25h", 6, 14, 0},
      {"\x1b[?18;0;8c\x1b[?0c", 6, 6, 0},
      {"\x1b[?2c", 6, 6, 0},  // a hardware cursor's shape alone
      {"\x1b[?16;7c", 6, 1, 0},
      {"\x1b[?16;112;8c", 6, 14, 7},
      {"\x1b[?18;0;8c\x1b[0;37mx\b", 7, 15, 0},  // grey turned white
  };
  for (const Case& c : cases) {
    LinuxConsoleReader reader(25, 80);
    reader.feed("\x1b[93m\x1b[2J\x1b[2;3H");
    reader.feed(c.bytes);
    std::string name = ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(reader.cell(2, 3).foreground, c.cell) << name;
    EXPECT_EQ(reader.cursorCell().foreground, c.foreground) << name;
    EXPECT_EQ(reader.cursorCell().background, c.background) << name;
    EXPECT_TRUE(reader.unknown().empty()) << name;
  }
}

}  // namespace
}  // namespace vx
