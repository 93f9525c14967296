// The terminal display's bytes, read back through a terminal emulator and by
// the Linux console's rules.
#include "console/posix/display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "console/answer_input.h"
#include "console/posix/signals.h"
#include "console/screen.h"
#include "console/testing/linux_console.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

// A pipe for the display to write to, as a terminal of 24 rows of 80.
struct Pipe {
  Pipe() {
    if (pipe2(fds, O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

// A screen on the terminal display, its bytes read back by the emulator and
// by the Linux console's rules.
class ReadBackTerminal {
 public:
  ReadBackTerminal() {
    vterm_set_utf8(vterm_, 0);
    vterm_screen_reset(vterm_obtain_screen(vterm_), 1);
  }
  ~ReadBackTerminal() { vterm_free(vterm_); }
  ReadBackTerminal(const ReadBackTerminal&) = delete;
  ReadBackTerminal& operator=(const ReadBackTerminal&) = delete;

  // What the display sent since the last call, also fed to the emulator.
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_.fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    console_.feed(bytes);
    return bytes;
  }
  VTermScreenCell cell(int row, int column) {
    VTermScreenCell c{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::pair<int, int> cursor() {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
    return {at.row + 1, at.col + 1};
  }

  Pipe pipe_;
  VTerm* vterm_ = vterm_new(25, 80);
  LinuxConsoleReader console_{25, 80};
  TerminalDisplay display_{pipe_.fds[1], false};
  MemoryInput keys_;
  HostKeys keyQueue_{keys_, {}, nullptr};
  Screen screen_{display_, keyQueue_};
};

class TerminalDisplayTest : public ::testing::Test, protected ReadBackTerminal {
 protected:
  void SetUp() override { ASSERT_GE(pipe_.fds[0], 0); }
};

// SIGALRM from a timer, every `everyUs` microseconds (once, with `once`),
// handled as a signal that ends the run or as a resize, which does not.
class TimerSignals {
 public:
  TimerSignals(bool ending, int everyUs, bool once = false) {
    ending_ = ending;
    count_ = 0;
    struct sigaction action {};
    action.sa_handler = [](int) {
      count_ = count_ + 1;
      if (ending_) {
        signalFlags.terminate = SIGALRM;
      } else {
        signalFlags.resize = SIGALRM;
      }
    };
    sigaction(SIGALRM, &action, &old_);  // no SA_RESTART: a waiting write is cut
    itimerval timer{{0, once ? 0 : everyUs}, {everyUs / 1000000, everyUs % 1000000}};
    setitimer(ITIMER_REAL, &timer, nullptr);
  }
  ~TimerSignals() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old_, nullptr);
    signalFlags.terminate = 0;
    signalFlags.resize = 0;
  }
  TimerSignals(const TimerSignals&) = delete;
  TimerSignals& operator=(const TimerSignals&) = delete;
  static int count() { return count_; }

 private:
  static inline volatile sig_atomic_t count_ = 0;
  static inline bool ending_ = false;
  struct sigaction old_ {};
};

// A pipe of one page (4096 bytes) that blocks its writer, `filled` bytes in
// it, as the output of a run whose reader has stopped reading.
struct SmallPipe {
  explicit SmallPipe(size_t filled, int capacity = 4096) {
    if (pipe2(fds, O_CLOEXEC) != 0 || fcntl(fds[1], F_SETPIPE_SZ, capacity) != capacity) return;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::string filler(filled, 'f');
    if (write(fds[1], filler.data(), filler.size()) != static_cast<ssize_t>(filled)) return;
    fcntl(fds[1], F_SETFL, 0);
    ok = true;
  }
  ~SmallPipe() {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  std::string drain() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  int fds[2] = {-1, -1};
  bool ok = false;
};

// A signal that ends the run cuts a write that waits on a reader who stopped
// reading, with no failure; from then on each send writes only what the
// pipe takes without waiting (a timer that would cut a wait is not needed).
TEST(DisplayOutputWrites, AStopSignalGivesUpTheWriteThatWaits) {
  SmallPipe pipe(4096);
  ASSERT_TRUE(pipe.ok);
  DisplayOutput output(pipe.fds[1]);
  {
    TimerSignals signals(true, 20000);
    std::string bytes = "never shown";
    output.send(bytes);
  }
  EXPECT_EQ(output.error(), 0);
  EXPECT_EQ(pipe.drain(), std::string(4096, 'f')) << "the cut write given up";

  std::string giveBack = "\x1b[0m\x1b[r";
  output.send(giveBack);
  EXPECT_EQ(pipe.drain(), "\x1b[0m\x1b[r") << "what fits is still sent";
  std::string big;
  for (int i = 0; big.size() < size_t{3} * 4096; ++i) big += std::to_string(i) + ' ';
  std::string sent = big;
  TimerSignals guard(false, 5000000, true);
  output.send(sent);
  EXPECT_EQ(TimerSignals::count(), 0) << "the send waited for the reader";
  std::string got = pipe.drain();
  EXPECT_FALSE(got.empty());
  EXPECT_LT(got.size(), big.size());
  EXPECT_EQ(got, big.substr(0, got.size()));
  EXPECT_EQ(output.error(), 0);
}

// A signal that does not end the run (a resize) may cut a write short after
// part of it went, or before any went: the rest still follows, once the
// reader reads again.
TEST(DisplayOutputWrites, ASignalThatDoesNotEndTheRunCutsNoBytes) {
  SmallPipe pipe(4095);
  ASSERT_TRUE(pipe.ok);
  DisplayOutput output(pipe.fds[1]);
  // One byte fits in the pipe's page; the rest waits for the reader.
  std::string bytes(4097, 'b');
  bytes.front() = 'a';
  bytes.back() = 'z';
  std::string wanted = std::string(4095, 'f') + bytes, got;
  // The reader starts once signals have come while the first byte waits
  // in the pipe with the writer blocked behind it.
  sigset_t alarm, old;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, &old);
  std::thread reader([&] {
    int queued = 0;
    for (int tries = 0; tries < 5000 && queued < 4096; ++tries) {
      ioctl(pipe.fds[0], FIONREAD, &queued);
      usleep(1000);
    }
    int seen = TimerSignals::count();
    for (int tries = 0; tries < 5000 && TimerSignals::count() < seen + 3; ++tries) usleep(1000);
    pollfd readable{pipe.fds[0], POLLIN, 0};
    char buffer[4096];
    for (ssize_t n = 1; n != 0 && poll(&readable, 1, 10000) == 1;) {
      n = read(pipe.fds[0], buffer, sizeof buffer);
      if (n > 0) got.append(buffer, n);
    }
  });
  {
    TimerSignals signals(false, 1000);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    output.send(bytes);
  }
  close(pipe.fds[1]);
  pipe.fds[1] = -1;
  reader.join();
  EXPECT_TRUE(got == wanted) << got.size() << " bytes read";
  EXPECT_EQ(output.error(), 0);
}

// On a descriptor left non-blocking, whose reader reads as the bytes come,
// what goes goes in order and each byte once, up to where a write is
// refused. A pipe that takes a mebibyte before it refuses leaves the reader
// time to make room before a refused write is taken for bytes gone.
TEST(DisplayOutputWrites, ANonBlockingDescriptorGetsEachByteOnceInOrder) {
  for (int capacity : {4096, 1 << 20}) {
    SCOPED_TRACE(capacity);
    SmallPipe pipe(0, capacity);
    ASSERT_TRUE(pipe.ok);
    fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK);
    std::string bytes;
    for (int i = 0; bytes.size() < size_t{16} * capacity; ++i) bytes += std::to_string(i) + ' ';
    std::string sent = bytes, got;
    std::thread reader([&] {
      pollfd readable{pipe.fds[0], POLLIN, 0};
      char buffer[4096];
      for (ssize_t n = 1; n != 0 && poll(&readable, 1, 10000) == 1;) {
        n = read(pipe.fds[0], buffer, sizeof buffer);
        if (n > 0) got.append(buffer, n);
      }
    });
    DisplayOutput output(pipe.fds[1]);
    output.send(sent);
    close(pipe.fds[1]);
    pipe.fds[1] = -1;
    reader.join();
    EXPECT_FALSE(got.empty());
    EXPECT_TRUE(got == bytes.substr(0, got.size())) << got.size() << " bytes read";
  }
}

// The error said is the first write's that the descriptor refused.
TEST(DisplayOutputWrites, TheFirstRefusalIsKept) {
  int fd = eventfd(0, EFD_CLOEXEC);  // which takes only writes of 8 bytes
  ASSERT_GE(fd, 0);
  DisplayOutput output(fd);
  std::string bytes = "x";
  output.send(bytes);
  EXPECT_EQ(output.error(), EINVAL);
  int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(dup2(readOnly, fd), fd);
  bytes = "y";
  output.send(bytes);
  EXPECT_EQ(output.error(), EINVAL);
  close(readOnly);
  close(fd);
}

// Drawn anew on a terminal that reports no size, the screen fills its 24
// rows and no more: the text on row 24 stays, though the grid's row 25
// holds blanks of another background.
TEST(TerminalDisplaySize, NoSizeReportedIs24Rows) {
  winsize size{};
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFL, O_NONBLOCK);
  LinuxConsoleReader terminal(24, 80);
  {
    TerminalDisplay display(slave, false);
    MemoryInput keys;
    HostKeys keyQueue(keys, {}, nullptr);
    Screen screen(display, keyQueue);
    screen.openScreen();
    screen.clearScreen();
    screen.setTextColour(30);  // cyan on blue
    for (int row = 1; row < 24; ++row) screen.newLine();
    screen.printText("last row");
    display.repaint();
  }
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
    terminal.feed({buffer, static_cast<size_t>(n)});
  }
  std::string row;
  for (int c = 1; c <= 8; ++c) row += static_cast<char>(terminal.cell(24, c).character);
  EXPECT_EQ(row, "last row");
  close(master);
  close(slave);
}

// The size a terminal reports, unless it reports none (a row or column count
// of 0, as a new pseudo-terminal or a serial line does): then 24 rows of 80.
// A terminal narrower than the grid shows the grid's columns that fit.
TEST(TerminalDisplaySize, TheTerminalsSizeOr24By80) {
  const struct {
    unsigned short rows, columns;
    int shownRows, shownColumns;
  } cases[] = {{0, 0, 24, 80},   {0, 100, 24, 80}, {30, 0, 24, 80},
               {1, 100, 1, 100}, {20, 1, 20, 1},   {12, 20, 12, 20}};
  const std::string kText = "abcdefghijklmnopqrstuvwxyzABCD";
  for (auto [rows, columns, shownRows, shownColumns] : cases) {
    SCOPED_TRACE(std::to_string(rows) + " by " + std::to_string(columns));
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, O_NONBLOCK);
    {
      TerminalDisplay display(slave, false);
      MemoryInput keys;
      HostKeys keyQueue(keys, {}, nullptr);
      Screen screen(display, keyQueue);
      EXPECT_EQ(display.columns(), shownColumns);
      screen.openScreen();
      screen.clearScreen();
      screen.printText(kText);
      screen.flush();
    }
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    EXPECT_NE(bytes.find("\x1b[1;" + std::to_string(std::min(shownRows, 24)) + "r"),
              std::string::npos);
    LinuxConsoleReader terminal(std::max(shownRows, 1), shownColumns);
    terminal.feed(bytes);
    std::string row;
    for (int c = 1; c <= shownColumns; ++c) row += static_cast<char>(terminal.cell(1, c).character);
    std::string grid = kText + std::string(100, ' ');
    EXPECT_EQ(row, grid.substr(0, shownColumns)) << "the first row as the grid has it";
    close(master);
    close(slave);
  }
}

TEST_F(TerminalDisplayTest, ColourChangesSendOnlyWhatChanged) {
  screen_.openScreen();
  screen_.clearScreen();
  const std::pair<int, const char*> writes[] = {{14, "a"}, {30, "b"}, {10, "c"},
                                                {10, "d"}, {0, "e"},  {4, "f"}};
  for (auto [colour, text] : writes) {
    screen_.setTextColour(colour);
    screen_.printText(text);
  }
  std::string bytes = sent();
  struct Expected {
    int column, foreground;
    bool blink;
  } cells[] = {{1, 11, false}, {2, 11, true}, {3, 10, false},
               {4, 10, false}, {5, 0, false}, {6, 1, false}};
  for (auto [column, foreground, blink] : cells) {
    VTermScreenCell c = cell(1, column);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg)) << column;
    EXPECT_EQ(c.fg.indexed.idx, foreground) << column;
    EXPECT_EQ(c.bg.indexed.idx, 0) << column;
    EXPECT_EQ(c.attrs.blink != 0, blink) << column;
  }
  EXPECT_NE(bytes.find("a\x1b[5mb\x1b[92;25mcd\x1b[22;30me\x1b[31mf"), std::string::npos)
      << "blink on; green and blink off; nothing for the same colour again; black, "
         "then from black only the red";
}

// Every cell of row 1 as the grid holds it, in the emulator and on the Linux
// console, where a bright colour left on would show a dark one bright.
TEST_F(TerminalDisplayTest, DarkAfterBrightIsDarkOnTheLinuxConsoleToo) {
  constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  screen_.openScreen();
  screen_.clearScreen();
  // Yellow, bright white, grey, yellow and back; blinking white, dark red.
  // Then cyan, blue, light blue and dark grey.
  const int colours[] = {14, 15, 7, 14, 7, 31, 4, 12, 2, 3, 1, 9, 8};
  for (int colour : colours) {
    screen_.setTextColour(colour);
    screen_.printText("ab");
  }
  std::string bytes = sent();
  for (int column = 1; column <= 2 * static_cast<int>(std::size(colours)); ++column) {
    uint8_t attribute = screen_.state().cell(1, column).attribute;
    int foreground = attribute & 0x0f;
    const LinuxConsoleReader::Shown& shown = console_.cell(1, column);
    EXPECT_EQ(shown.foreground, foreground) << column << " in " << bytes;
    EXPECT_EQ(shown.background, 0) << column;
    EXPECT_EQ(shown.blink, (attribute & 0x80) != 0) << column;
    VTermScreenCell c = cell(1, column);
    EXPECT_EQ(c.fg.indexed.idx, kAnsi[foreground]) << column;
    EXPECT_EQ(c.attrs.blink != 0, (attribute & 0x80) != 0) << column;
  }
  EXPECT_TRUE(console_.unknown().empty());
  EXPECT_NE(bytes.find("ab\x1b[22;37mab"), std::string::npos) << "white to grey: 22 is shorter";
  EXPECT_NE(bytes.find("ab\x1b[0;31;40mab"), std::string::npos)
      << "blinking white to red: starting afresh is shorter than 22;31;25";
  EXPECT_NE(bytes.find("ab\x1b[36mab\x1b[34mab\x1b[94mab\x1b[90mab"), std::string::npos)
      << "no 22 from a dark colour, nor before 90, which sets the intensity itself";
}

// Without colour only blinking is sent: a change of colour alone sends
// nothing, and the blinking goes on.
TEST(TerminalDisplayWithoutColour, OnlyBlinkingChanges) {
  Pipe pipe;
  ASSERT_GE(pipe.fds[0], 0);
  TerminalDisplay display(pipe.fds[1], true);
  MemoryInput keys;
  HostKeys keyQueue(keys, {}, nullptr);
  Screen screen(display, keyQueue);
  screen.openScreen();
  screen.clearScreen();
  // Blinking yellow, blinking white, grey, blinking yellow, blinking grey.
  for (auto [colour, text] : {std::pair{30, "a"}, std::pair{31, "b"}, std::pair{7, "c"},
                              std::pair{30, "d"}, std::pair{23, "e"}}) {
    screen.setTextColour(colour);
    screen.printText(text);
  }
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe.fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  LinuxConsoleReader console(25, 80);
  console.feed(bytes);
  for (auto [column, blink] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false},
                               std::pair{4, true}, std::pair{5, true}}) {
    EXPECT_EQ(console.cell(1, column).blink, blink) << column << " in " << bytes;
    EXPECT_EQ(console.cell(1, column).foreground, 7) << column;
  }
  EXPECT_TRUE(bytes.ends_with("\x1b[5mab\x1b[0mc\x1b[5mde")) << bytes;
}

// Whether the terminal shows the grid's rows 1 to 24 (a pipe has no size:
// the display takes 24 rows of 80): every character in the emulator and on
// the Linux console, there with its background, a character's colour too,
// and the colour of a blank under a shown cursor, which the Linux console
// draws the cursor in; the cursor at the grid's, unless `cursorPlaced` is
// false (a hidden cursor is moved when something needs it there, and one
// about to be shown at the wait).
void expectShowsGrid(ReadBackTerminal& t, const std::string& name, bool cursorPlaced = true) {
  const ScreenState& grid = t.screen_.state();
  for (int row = 1; row <= kTextAreaRows; ++row) {
    for (int column = 1; column <= kMaxColumns; ++column) {
      const Cell& meant = grid.cell(row, column);
      const LinuxConsoleReader::Shown& shown = t.console_.cell(row, column);
      VTermScreenCell emulated = t.cell(row, column);
      std::string at = name + ": row " + std::to_string(row) + ", column " + std::to_string(column);
      ASSERT_EQ(emulated.chars[0] ? static_cast<char>(emulated.chars[0]) : ' ', meant.character)
          << at;
      ASSERT_EQ(shown.character, meant.character) << at;
      ASSERT_EQ(shown.background, (meant.attribute >> 4) & 7) << at;
      bool underCursor =
          cursorPlaced && grid.cursorVisible &&
          std::make_pair(row, column) == std::make_pair(+grid.cursorRow, +grid.cursorColumn);
      if (meant.character != ' ') {
        ASSERT_EQ(shown.foreground, meant.attribute & 0x0f) << at;
      } else if (underCursor) {
        // Blanks from erasing lack the intensity there, which the Linux
        // console's software cursor adds.
        ASSERT_EQ(shown.foreground & 7, meant.attribute & 7) << at;
      }
      if (meant.character != ' ') {
        ASSERT_EQ(shown.blink, (meant.attribute & 0x80) != 0) << at;
      }
    }
  }
  if (cursorPlaced) {
    EXPECT_EQ(t.cursor(), std::make_pair(+grid.cursorRow, +grid.cursorColumn)) << name;
  }
  EXPECT_EQ(t.console_.cursor(), t.cursor()) << name;
  EXPECT_TRUE(t.console_.unknown().empty()) << name;
}

void backTo(Screen& screen, int times) {
  for (int i = 0; i < times; ++i) screen.cursorBack();
}

// After a clear in grey on black unless a case says otherwise, a step whose
// bytes show how blanks that the terminal shows already are passed; the
// screen is the grid's after it all the same.
TEST(TerminalDisplayPassing, BlanksTheTerminalShowsAreNotWritten) {
  using Steps = void (*)(Screen&);
  struct Case {
    const char* name;
    Steps before, step;
    const char* bytes;         // what the step sends
    bool cursorPlaced = true;  // as expectShowsGrid's
  } cases[] = {
      {"five passed on the row: CUF", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a     b");
       },
       "\x1b[93ma\x1b[5Cb"},
      {"three passed: the blanks themselves are shorter", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a   b");
       },
       "\x1b[93ma   b"},
      {"the blanks themselves in the colour on, not the cell's", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a");
         s.setTextColour(7);
         s.printText("   ");
         s.setTextColour(14);
         s.printText("b");
       },
       "\x1b[93ma   b"},
      {"an indent: CUF; on the next row CUP, the row's end moving nothing", [](Screen&) {},
       [](Screen& s) {
         s.printText(std::string(20, ' ') + "VORTELIX");
         s.newLine();
         s.printText(std::string(12, ' ') + "V5.1");
       },
       "\x1b[20CVORTELIX\x1b[2;13HV5.1"},
      {"blanks that would blink where the passed ones do not: CUF", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(30);
         s.printText("a");
         s.setTextColour(7);
         s.printText("   ");
         s.setTextColour(30);
         s.printText("b");
       },
       "\x1b[93;5ma\x1b[3Cb"},
      {"on another row: CUP", [](Screen& s) { s.printText("x"), s.newLine(); },
       [](Screen& s) { s.printText(std::string(20, ' ') + "y"); }, "\x1b[2;21Hy"},
      {"cleared from another row: CUP home, the clear's blanks passed",
       [](Screen& s) { s.printText("x"), s.newLine(), s.newLine(), s.printText("y"); },
       [](Screen& s) {
         s.clearScreen();
         s.printText("a     b");
       },
       "\x1b[2J\x1b[Ha\x1b[5Cb"},
      {"a blank that blinks where the terminal's does not is written", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(30);
         s.printText("a     b");
       },
       "\x1b[93;5ma     b"},
      {"a flush inside a passed run leaves the cursor after it", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("ab     ");
       },
       "\x1b[93mab\x1b[5C"},
      {"a row ending in a passed run leaves the cursor on the next row", [](Screen&) {},
       [](Screen& s) { s.printText(std::string(75, 'x') + "     "); },
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n"},
      {"the row a scroll brings in is known blank",
       [](Screen& s) {
         for (int i = 1; i < kTextAreaRows; ++i) s.newLine();
         s.printText("abcdefgh");
         s.newLine();
       },
       [](Screen& s) { s.printText("a     b"); }, "a\x1b[5Cb"},
      {"the row a scroll moves up keeps what it shows",
       [](Screen& s) {
         for (int i = 1; i < kTextAreaRows; ++i) s.newLine();
         s.printText("abcdefgh");
         s.newLine();
         backTo(s, kMaxColumns);
       },
       [](Screen& s) { s.printText("        "); }, "\x1b[23H        "},
      {"a cursor shown on a passed blank: the blank written in its colour",
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a     b");
         backTo(s, 3);
         s.setCursorVisible(true);
       },
       [](Screen& s) { s.settle(); }, "\x1b[1;5H \b\x1b[?25h"},
      // How the cursor gets where it goes: the shortest of CUF, CUP, CR, BS,
      // line feeds and the blanks themselves, a tie going to the blanks and
      // the line feeds.
      {"four passed: a tie, the blanks themselves", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a    b");
       },
       "\x1b[93ma    b"},
      {"one passed that would blink: CUF without a count", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(30);
         s.printText("a");
         s.setTextColour(7);
         s.printText(" ");
         s.setTextColour(30);
         s.printText("b");
       },
       "\x1b[93;5ma\x1b[Cb"},
      {"black on black: the blanks themselves", [](Screen&) {},
       [](Screen& s) {
         s.setTextColour(0);
         s.printText("a   b");
       },
       "\x1b[30ma   b"},
      {"the blanks of the cursor's row, whatever the row below holds",
       [](Screen& s) {
         s.newLine();
         s.printText("xxxxx");
         backTo(s, kMaxColumns + 5);
       },
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a   b");
       },
       "\x1b[H\x1b[93ma   b"},
      {"a blank written to pass it is known: passed again",
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a b");
         backTo(s, 2);
       },
       [](Screen& s) { s.printText(" "); }, "\b"},
      {"a cursor shown on a blank written in the colour on: written in its own",
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a");
         s.setTextColour(7);
         s.printText(" ");
         s.setTextColour(14);
         s.printText("b");
         backTo(s, 2);
         s.setCursorVisible(true);
       },
       [](Screen& s) { s.settle(); }, "\x1b[1;2H\x1b[22;37m \b\x1b[?25h"},
      {"to the next row's start: CR and LF",
       [](Screen& s) {
         for (int i = 2; i < kTextAreaRows; ++i) s.newLine();
         s.printText("x");
       },
       [](Screen& s) {
         s.newLine();
         s.printText("y");
       },
       "\r\ny"},
      {"from a row's start: LF alone",
       [](Screen& s) {
         s.printText("x");
         s.newLine();
         s.setCursorVisible(true);
         s.settle();
       },
       [](Screen& s) {
         s.newLine();
         s.printText("y");
       },
       "\ny"},
      {"three rows down: a tie, line feeds", [](Screen& s) { s.printText("x"); },
       [](Screen& s) {
         for (int i = 0; i < 3; ++i) s.newLine();
         s.printText("y");
       },
       "\r\n\n\ny"},
      {"ten rows down: CUP", [](Screen& s) { s.printText("x"); },
       [](Screen& s) {
         for (int i = 0; i < 10; ++i) s.newLine();
         s.printText("y");
       },
       "\x1b[11Hy"},
      {"a flush after passed blanks leaves the cell it moves to as shown",
       [](Screen& s) {
         s.printText("a   x");
         backTo(s, 4);
       },
       [](Screen& s) {
         s.printText("z  ");
         s.writeChar(' ');  // no flush before the line ends
         s.newLine();
       },
       "\x1b[1;2Hz   ", false},
      {"a shown cursor follows the grid's at a flush",
       [](Screen& s) {
         s.printText("abc");
         s.setCursorVisible(true);
         s.settle();
       },
       [](Screen& s) {
         backTo(s, 2);
         s.flush();
       },
       "\x1b[1;2H"},
      {"a cursor not yet shown moves only at the wait",
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a     b");
         backTo(s, 3);
         s.setCursorVisible(true);
       },
       [](Screen& s) { s.flush(); }, "", false},
      {"a cursor about to be hidden stays where it is",
       [](Screen& s) {
         s.setTextColour(14);
         s.printText("a     b");
         s.setCursorVisible(true);
         s.settle();
       },
       [](Screen& s) {
         s.setCursorVisible(false);
         backTo(s, 3);
         s.flush();
       },
       "", false},
  };
  for (const Case& c : cases) {
    ReadBackTerminal t;
    ASSERT_GE(t.pipe_.fds[0], 0);
    t.screen_.openScreen();
    t.screen_.clearScreen();
    c.before(t.screen_);
    t.sent();
    c.step(t.screen_);
    EXPECT_EQ(t.sent(), c.bytes) << c.name;
    expectShowsGrid(t, c.name, c.cursorPlaced);
  }
}

// Text of letters and runs of blanks in changing colours, over rows that
// scroll, erased back and cleared again: at every wait the terminal shows
// the grid, however many blanks were passed.
TEST(TerminalDisplayPassing, EveryWaitShowsTheGrid) {
  ReadBackTerminal t;
  ASSERT_GE(t.pipe_.fds[0], 0);
  std::mt19937 random(45);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Screen& screen = t.screen_;
  screen.openScreen();
  for (int step = 1; step <= 3000; ++step) {
    int choice = below(1000);
    if (choice < 3) {  // seldom, so that the rows scroll
      screen.clearScreen();
    } else if (choice < 120) {
      screen.setTextColour(below(32));
    } else if (choice < 200) {
      screen.newLine();
    } else if (choice < 300) {
      // Now and then back onto the rows above, over what scrolled up.
      for (int n = below(4) == 0 ? below(170) : below(6); n > 0; --n) screen.cursorBack();
    } else if (choice < 450) {
      screen.setCursorVisible(below(4) != 0);
      screen.settle();
      t.sent();
      expectShowsGrid(t, "step " + std::to_string(step), screen.state().cursorVisible);
      if (::testing::Test::HasFatalFailure()) return;
    } else {
      std::string text(static_cast<size_t>(1 + below(12)), ' ');
      for (char& c : text) c = below(3) == 0 ? static_cast<char>('a' + below(26)) : ' ';
      screen.printText(text);
    }
  }
}

// The display's own view of a grid, to give cells another background than
// black: a blank on another background than the terminal's is written.
TEST(TerminalDisplayPassing, BlankOnAnotherBackgroundIsWritten) {
  ReadBackTerminal t;
  ASSERT_GE(t.pipe_.fds[0], 0);
  ScreenState grid;
  t.display_.open(grid);
  grid.attribute = 0x17;  // grey on blue
  for (auto& row : grid.cells) row.fill(Cell{' ', grid.attribute});
  t.display_.cleared();
  t.display_.flush();
  t.sent();
  const struct {
    int row;
    uint8_t attribute;  // of "a     b"
    const char* bytes;
  } rows[] = {{1, 0x07, "\x1b[40ma     b"},           // black
              {2, 0x1e, "\r\n\x1b[93;44mc\x1b[5Cd"},  // blue, as the grid's
              {3, 0x37, "\r\n\x1b[0;37;46mc     d"},  // cyan: blue and green
              {4, 0x5e, "\r\n\x1b[93;45mc     d"},    // magenta: blue and red
              {5, 0x47, "\r\n\x1b[0;37;41mc     d"},  // red, the codes whole
              {6, 0x07, "\r\n\x1b[40mc     d"},       // black after red
              {7, 0x27, "\r\n\x1b[42mc     d"},       // green
              {8, 0x07, "\r\n\x1b[40mc     d"}};      // black after green
  for (const auto& r : rows) {
    grid.cursorRow = static_cast<uint8_t>(r.row);
    grid.cursorColumn = 1;
    std::string text = r.row == 1 ? "a     b" : "c     d";
    for (char c : text) {
      grid.cell(r.row, grid.cursorColumn) = Cell{static_cast<uint8_t>(c), r.attribute};
      ++grid.cursorColumn;
      t.display_.charWritten(r.row, grid.cursorColumn - 1);
    }
    t.display_.flush();
    EXPECT_EQ(t.sent(), r.bytes) << r.row;
    for (int column = 1; column <= 8; ++column) {
      EXPECT_EQ(t.console_.cell(r.row, column).character, grid.cell(r.row, column).character);
      EXPECT_EQ(t.console_.cell(r.row, column).background, column <= 7 ? (r.attribute >> 4) & 7 : 1)
          << r.row << ", " << column;
    }
  }
}

// On a window taller than the text area the row below the scroll region is
// reached by CUP: a line feed on the region's bottom row would scroll it.
TEST(TerminalDisplayPassing, TheRowBelowTheScrollRegionIsNotReachedByALineFeed) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kMaxColumns;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFL, O_NONBLOCK);
  ScreenState grid;
  grid.cell(1, 1).character = 'a';
  grid.cell(kTextAreaRows, 1).character = 'b';
  // Row 25 in the colours of an earlier clear: blue, so it is drawn.
  for (Cell& cell : grid.cells[kScreenRows - 1]) cell.attribute = 0x17;
  {
    TerminalDisplay display(slave, false);
    display.open(grid);
    display.repaint();
  }
  LinuxConsoleReader console(kScreenRows, kMaxColumns);
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    console.feed({buffer, static_cast<size_t>(n)});
  close(master);
  close(slave);
  EXPECT_EQ(console.cell(1, 1).character, 'a');
  EXPECT_EQ(console.cell(kTextAreaRows, 1).character, 'b');
  for (int column = 1; column <= kMaxColumns; ++column) {
    EXPECT_EQ(console.cell(kScreenRows, column).background, 1) << column;
  }
}

// On a window taller than the screen the grid's 25 rows are drawn, and
// the rows below them are left as the clear made them, in the colour then.
TEST(TerminalDisplayPassing, RowsBelowTheGridAreLeftAsCleared) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = kMaxColumns;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFL, O_NONBLOCK);
  ScreenState grid;
  grid.attribute = 0x17;  // blue: the grid's own cells are on black
  {
    TerminalDisplay display(slave, false);
    display.open(grid);
    display.repaint();
  }
  LinuxConsoleReader console(30, kMaxColumns);
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    console.feed({buffer, static_cast<size_t>(n)});
  close(master);
  close(slave);
  for (auto [row, background] : {std::pair{25, 0}, std::pair{26, 1}, std::pair{30, 1}}) {
    EXPECT_EQ(console.cell(row, 1).background, background) << row;
  }
}

// Until the first clear the terminal shows what it showed before the run:
// every blank is written. A repaint clears first, and passes blanks again.
TEST(TerminalDisplayPassing, NothingIsAssumedBeforeTheFirstClear) {
  ReadBackTerminal t;
  ASSERT_GE(t.pipe_.fds[0], 0);
  t.sent();  // what the terminal showed before: not blank
  t.console_.feed(std::string(80, '#'));
  vterm_input_write(t.vterm_, std::string(80, '#').data(), 80);
  t.screen_.openScreen();
  t.sent();
  t.screen_.setTextColour(14);
  t.screen_.printText("a     b");
  EXPECT_EQ(t.sent(), "\x1b[0;93;40ma     b") << "taken over, not cleared";

  t.screen_.clearScreen();
  t.screen_.printText("a     b");
  EXPECT_EQ(t.sent(), "\x1b[2J\ra\x1b[5Cb") << "cleared";
  t.display_.repaint();
  EXPECT_EQ(t.sent(), "\x1b[?7l\x1b[?25l\x1b[1;24r\x1b[0;93;40m\x1b[2Ja\x1b[5Cb")
      << "repainted: the scroll region homes the cursor, the clear's blanks passed";
  expectShowsGrid(t, "repainted");
}

size_t count(const std::string& bytes, std::string_view part) {
  size_t n = 0;
  for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++n;
  return n;
}

TEST_F(TerminalDisplayTest, CursorVisibilityIsSentOnlyWhenTheProgramWaits) {
  constexpr std::string_view kShow = "\x1b[?25h", kHide = "\x1b[?25l";
  AnswerInput input(screen_, keyQueue_);
  screen_.openScreen();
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

// Keys that read what the display sent at each wait and note where the
// cursor's colour on the Linux console is not the grid's colour under it.
class ConsoleWatchingKeys : public MemoryInput {
 public:
  ConsoleWatchingKeys(int fd, LinuxConsoleReader& console) : fd_(fd), console_(console) {}
  void readSent() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      console_.feed({buffer, static_cast<size_t>(n)});
  }
  Wait wait(int timeoutMs) override {
    readSent();
    const ScreenState& grid = screen->state();
    ++waits;
    std::pair<int, int> at{grid.cursorRow, grid.cursorColumn};
    int wanted = grid.cell(at.first, at.second).attribute & 0x0f;
    int shown = console_.cursorCell().foreground;
    if (console_.cursor() != at || !console_.cursorVisible() || shown != wanted) {
      mismatches.push_back("wait " + std::to_string(waits) + " at row " + std::to_string(at.first) +
                           ", column " + std::to_string(at.second) + ": the cursor shows " +
                           std::to_string(shown) + ", the grid has " + std::to_string(wanted));
    }
    return MemoryInput::wait(timeoutMs);
  }
  const Screen* screen = nullptr;
  int waits = 0;
  std::vector<std::string> mismatches;

 private:
  int fd_;
  LinuxConsoleReader& console_;
};

// Questions on screens cleared in grey or in yellow, answers typed, erased
// and refused until the rows scroll: at every wait the cursor on the Linux
// console has the colour the grid gives its cell, as an echoed character would.
TEST(TerminalDisplayOnTheLinuxConsole, CursorHasTheGridsColourAtEachWait) {
  struct Case {
    const char* name;
    bool yellowBeforeClearing;
    int questions;            // each answered wrong once, then right
    const char* wrong;        // typed with Backspace (8) and Esc (27)
    int suspendedBefore = 0;  // the question before which the run is suspended, or 0
  } cases[] = {
      {"cleared in grey, then yellow", false, 3,
       "12\b3\x1b"
       "4"},
      {"cleared in yellow: brown blanks", true, 3, "1\b\b22"},
      {"grey rows, then yellow rows scrolled in", false, 16, "x"},
      {"cleared in yellow, scrolled", true, 16, "y\x1b"},
      {"suspended and continued: the end's default type is replaced", true, 3, "12", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe pipe;
    ASSERT_GE(pipe.fds[0], 0);
    LinuxConsoleReader console(25, 80);
    TerminalDisplay display(pipe.fds[1], false, true);
    ConsoleWatchingKeys keys(pipe.fds[0], console);
    HostKeys keyQueue(keys, {}, nullptr);
    Screen screen(display, keyQueue);
    keys.screen = &screen;
    AnswerInput input(screen, keyQueue);
    screen.openScreen();
    if (c.yellowBeforeClearing) screen.setTextColour(14);
    screen.clearScreen();
    screen.setTextColour(14);
    for (int q = 1; q <= c.questions; ++q) {
      if (q == c.suspendedBefore) {
        display.close();  // as the key queue suspends a run, and continues it
        display.repaint();
      }
      keys.type(std::string(c.wrong) + "\r" + std::to_string(q) + "\r");
      std::string prompt = "Question " + std::to_string(q) + ": ";
      while (input.askText(prompt) != std::to_string(q)) input.refuseLastAnswer();
    }
    screen.closeScreen();
    keys.readSent();
    for (const std::string& m : keys.mismatches) ADD_FAILURE() << m;
    EXPECT_GT(keys.waits, 4 * c.questions);
    EXPECT_TRUE(console.unknown().empty());
    EXPECT_EQ(console.cursorCell().foreground,
              console.cell(console.cursor().first, console.cursor().second).foreground)
        << "the console's default cursor type at the end";
  }
}

// Only the Linux console is sent its cursor types, and never without colour.
TEST(TerminalDisplayOnTheLinuxConsole, CursorTypeOnlyWhereItIsUnderstood) {
  const struct {
    bool noColor, linuxConsole, sent;
  } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (auto [noColor, linuxConsole, sent] : cases) {
    Pipe pipe;
    ASSERT_GE(pipe.fds[0], 0);
    TerminalDisplay display(pipe.fds[1], noColor, linuxConsole);
    MemoryInput keys;
    HostKeys keyQueue(keys, {}, nullptr);
    Screen screen(display, keyQueue);
    AnswerInput input(screen, keyQueue);
    screen.openScreen();
    screen.setTextColour(14);
    screen.clearScreen();
    keys.type("a\r");
    input.askText("Question: ");
    screen.closeScreen();
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe.fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    std::string_view ending = "\x1b[?0c";
    EXPECT_EQ(count(bytes, "\x1b[?18;0;8c"), sent ? 1u : 0u)
        << "once, at the first of the waits on yellow: " << noColor << linuxConsole;
    EXPECT_EQ(bytes.find(ending, bytes.rfind("\x1b[?25h")) != std::string::npos, sent)
        << "the default type given back at the end: " << noColor << linuxConsole;
  }
}

// A display on a pseudo-terminal of a given size, its bytes read back.
class ShortTerminalView : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(GetParam());
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);  // as the keys leave it
    tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    display_ = std::make_unique<TerminalDisplay>(slave_, false);
    screen_ = std::make_unique<Screen>(*display_, keys_);
    screen_->openScreen();
    screen_->setCursorVisible(true);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  void resize(int rows, int columns = 80) {
    read();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    terminal_ = std::make_unique<LinuxConsoleReader>(rows, columns);
    display_->repaint();
  }
  // What the display sent since the last call, also fed to the terminal.
  std::string read() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    terminal_->feed(bytes);
    return bytes;
  }
  // The window shows the grid's rows from viewTop down and its columns from
  // the first, the cursor on its row; a cursor right of the window is hidden.
  void expectView(int rows, const std::string& step, int columns = 80) {
    screen_->settle();
    read();
    const ScreenState& grid = screen_->state();
    int top = std::max(1, grid.cursorRow - rows + 1);
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= columns; ++c) {
        ASSERT_EQ(terminal_->cell(r, c).character, grid.cell(top + r - 1, c).character)
            << step << ": window row " << r << ", column " << c;
      }
    }
    if (grid.cursorColumn <= columns) {
      EXPECT_EQ(terminal_->cursor(), std::make_pair(grid.cursorRow - top + 1, +grid.cursorColumn))
          << step;
    } else {
      EXPECT_FALSE(terminal_->cursorVisible()) << step;
    }
    EXPECT_TRUE(terminal_->unknown().empty()) << step;
  }
  void lines(int from, int to) {
    for (int n = from; n <= to; ++n) {
      screen_->printText("line " + std::to_string(n));
      screen_->newLine();
    }
  }

  int master_ = -1, slave_ = -1;
  std::unique_ptr<LinuxConsoleReader> terminal_ =
      std::make_unique<LinuxConsoleReader>(GetParam(), 80);
  std::unique_ptr<TerminalDisplay> display_;
  MemoryInput input_;
  HostKeys keys_{input_, {}, nullptr};
  std::unique_ptr<Screen> screen_;
};

TEST_P(ShortTerminalView, FollowsTheCursorRow) {
  int rows = GetParam();
  screen_->clearScreen();
  lines(1, rows - 2);
  expectView(rows, "the top rows, the cursor in sight");
  lines(rows - 1, rows + 3);
  expectView(rows, "the cursor below the window: the view moves down");
  lines(rows + 4, 40);
  expectView(rows, "the text area scrolled");
  screen_->printText(std::string(80, 'x'));
  for (int i = 0; i < 3; ++i) screen_->cursorBack();
  expectView(rows, "back onto the row above: the view moves up");
  resize(rows / 2);
  expectView(rows / 2, "a smaller window");
  resize(30);
  expectView(24, "a window of the whole text area");
  resize(rows);
  screen_->clearScreen();
  screen_->printText("top");
  expectView(rows, "cleared: the view at the top again");
}

// A row down scrolls the terminal and draws the row that comes in, from its
// first column to its last, over the blank the scroll leaves; a hidden
// cursor moves on.
TEST_P(ShortTerminalView, ARowDownScrollsAndDrawsTheRowComingIn) {
  int rows = GetParam();
  screen_->clearScreen();
  for (int n = 1; n <= rows + 1; ++n) {
    std::string line = "line " + std::to_string(n);
    screen_->printText(line + std::string(kMaxColumns - 1 - line.size(), ' ') + "|");
  }
  backTo(*screen_, kMaxColumns + 1);
  expectView(rows, "back onto the window's last row: the view moves up");
  // Hidden, so that placing the cursor writes nothing of the row.
  screen_->setCursorVisible(false);
  screen_->printText("x");
  screen_->newLine();
  std::string bytes = read();
  expectView(rows, "the row below comes in again, and moves up");
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << "scrolled, not drawn anew: " << bytes;
}

// A window made narrower shows the grid's columns as far as it reaches:
// nothing right of it is drawn, nor the cursor while it stands there.
TEST_P(ShortTerminalView, NarrowerWindowShowsTheColumnsItHas) {
  int rows = GetParam();
  screen_->clearScreen();
  screen_->printText(std::string(59, '.') + "0123456789");
  resize(rows, 60);
  expectView(rows, "the cursor right of the window", 60);
  backTo(*screen_, 15);
  expectView(rows, "the cursor back in the window", 60);
  screen_->printText("abcdefghij");
  screen_->flush();
  expectView(rows, "written past the window's edge", 60);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortTerminalView, ::testing::Values(20, 12));

}  // namespace
}  // namespace vx
