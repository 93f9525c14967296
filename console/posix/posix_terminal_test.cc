// The terminal display's bytes, read back through a terminal emulator and by
// the Linux console's rules.
#include "posix_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <string>

#include "answer_input.h"
#include "linux_console.h"
#include "memory_console.h"
#include "screen.h"

namespace vx {
namespace {

// A pipe for the display to write to, as a terminal of 24 rows of 80.
struct Pipe {
  // Both ends are non-blocking, so the loops that drain the pipe end with an error once it is
  // empty instead of waiting. A write to a full pipe fails too, and DisplayOutput then drops the
  // rest, so tests must read before much piles up. If the pipe can't be made, both descriptors are
  // -1, which the tests assert against first.
  Pipe() {
    if (pipe2(fds, O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

// Screen draws through the display into the pipe, and sent() passes those bytes to both emulators.
// They know only what sent() has read, so call it before looking at a cell. A pipe has no window
// size, so the display keeps its default of 24 rows by 80; the emulators have a 25th row below the
// scroll region.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pipe_.fds[0], 0);
    // The display sends one byte per character, so the emulator must not join bytes as UTF-8.
    vterm_set_utf8(vterm_, 0);
    vterm_screen_reset(vterm_obtain_screen(vterm_), 1);
  }
  void TearDown() override { vterm_free(vterm_); }
  // What the display sent since the last call, also fed to the emulator.
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_.fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    console_.feed(bytes);
    return bytes;
  }
  // Rows and columns count from 1 as in the grid; the emulator counts from 0.
  VTermScreenCell cell(int row, int column) {
    VTermScreenCell c{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row - 1, column - 1}, &c);
    return c;
  }

  Pipe pipe_;
  VTerm* vterm_ = vterm_new(25, 80);
  LinuxConsoleReader console_{25, 80};
  // Members are built in the order declared: the pipe must come before the display that writes to
  // it, and the display and keys before the screen that refers to them.
  TerminalDisplay display_{pipe_.fds[1], false};
  MemoryKeys keys_;
  Screen screen_{display_, keys_};
};

TEST_F(TerminalDisplayTest, ColourChangesSendOnlyWhatChanged) {
  screen_.openScreen();
  screen_.clearScreen();
  // Colour 14 is sent as 93, which the emulator reports as index 8 + 3 = 11. Colour 30 is 14 + 16,
  // the same yellow with blink. Colour 10 is sent as 92, index 10.
  const std::pair<int, const char*> writes[] = {{14, "a"}, {30, "b"}, {10, "c"}, {10, "d"}};
  for (auto [colour, text] : writes) {
    screen_.setTextColour(colour);
    screen_.printText(text);
  }
  std::string bytes = sent();
  struct Expected {
    int column, foreground;
    bool blink;
  } cells[] = {{1, 11, false}, {2, 11, true}, {3, 10, false}, {4, 10, false}};
  for (auto [column, foreground, blink] : cells) {
    VTermScreenCell c = cell(1, column);
    // The index is meaningful only when the colour is an indexed one, so that is asserted before
    // it is read.
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg)) << column;
    EXPECT_EQ(c.fg.indexed.idx, foreground) << column;
    EXPECT_EQ(c.bg.indexed.idx, 0) << column;
    EXPECT_EQ(c.attrs.blink != 0, blink) << column;
  }
  EXPECT_NE(bytes.find("a\x1b[5mb\x1b[92;25mcd"), std::string::npos)
      << "blink on; green and blink off; nothing for the same colour again";
}

// Every cell of row 1 as the grid holds it, in the emulator and on the Linux
// console, where a bright colour left on would show a dark one bright.
TEST_F(TerminalDisplayTest, DarkAfterBrightIsDarkOnTheLinuxConsoleToo) {
  // PC colour to ANSI index for all 16 colours: the low three bits are reordered and a bright
  // colour keeps its 8, so 14 gives 8 + 3 = 11.
  constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  screen_.openScreen();
  screen_.clearScreen();
  // Yellow, bright white, grey, yellow and back; blinking white, dark red.
  const int colours[] = {14, 15, 7, 14, 7, 31, 4, 12, 2};
  for (int colour : colours) {
    screen_.setTextColour(colour);
    // Two characters per colour: the second shows that the colour still holds when no codes are
    // sent between them.
    screen_.printText("ab");
  }
  std::string bytes = sent();
  for (int column = 1; column <= 2 * static_cast<int>(std::size(colours)); ++column) {
    uint8_t attribute = screen_.state().cell(1, column).attribute;
    int foreground = attribute & 0x0f;
    const LinuxConsoleReader::Shown& shown = console_.cell(1, column);
    // The console reader gives PC colour numbers, so they compare with the grid directly; the
    // emulator's go through kAnsi.
    EXPECT_EQ(shown.foreground, foreground) << column << " in " << bytes;
    EXPECT_EQ(shown.background, 0) << column;
    EXPECT_EQ(shown.blink, (attribute & 0x80) != 0) << column;
    VTermScreenCell c = cell(1, column);
    EXPECT_EQ(c.fg.indexed.idx, kAnsi[foreground]) << column;
    EXPECT_EQ(c.attrs.blink != 0, (attribute & 0x80) != 0) << column;
  }
  EXPECT_TRUE(console_.unknown().empty());
  // From 15 to 7 the change is "22;37", five characters against seven for "0;37;40". From 31 to 4
  // it is "22;31;25", eight against seven for "0;31;40", so the whole attribute is sent.
  EXPECT_NE(bytes.find("ab\x1b[22;37mab"), std::string::npos) << "white to grey: 22 is shorter";
  EXPECT_NE(bytes.find("ab\x1b[0;31;40mab"), std::string::npos)
      << "blinking white to red: starting afresh is shorter than 22;31;25";
}

size_t count(const std::string& bytes, std::string_view part) {
  size_t n = 0;
  for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++n;
  return n;
}

TEST_F(TerminalDisplayTest, CursorVisibilityIsSentOnlyWhenTheProgramWaits) {
  constexpr std::string_view kShow = "\x1b[?25h", kHide = "\x1b[?25l";
  AnswerInput input(screen_, keys_);
  screen_.openScreen();
  // Reading here also empties the pipe, so the counts below cover only the two questions.
  EXPECT_EQ(count(sent(), kHide), 1u) << "hidden while the screen is drawn";
  keys_.type("1\r2\r");
  input.askText("first: ");
  input.askText("second: ");
  std::string asking = sent();
  EXPECT_EQ(count(asking, kShow), 1u) << "shown at the first wait, and left so: " << asking;
  EXPECT_EQ(count(asking, kHide), 0u);
  EXPECT_LT(asking.find(kShow), asking.find('1')) << "before the first key is awaited";
  screen_.settle();  // slow work ahead, with the cursor hidden as after an answer
  EXPECT_EQ(sent(), kHide);
}

}  // namespace
}  // namespace vx
