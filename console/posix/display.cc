#include "console/posix/display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "console/posix/signals.h"

namespace vx {

namespace {

// PC colour order to ANSI colour order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// Attributes, scroll region, autowrap and cursor back to the terminal's
// defaults; resetting the scroll region homes the cursor.
constexpr std::string_view kGiveBack = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h";
// The Linux console's cursor types: its default, and an underline with a
// software cursor that sets the intensity bit of the cell under it (given
// back when the cursor moves on).
constexpr std::string_view kDefaultCursorType = "\x1b[?0c";
constexpr std::string_view kBrightCursorType = "\x1b[?18;0;8c";

void addCode(std::string& codes, int code) {
  if (!codes.empty()) codes += ';';
  codes += std::to_string(code);
}

// Whether blanks in the two attributes look the same: of one background,
// blinking alike.
bool sameBlank(int attribute, int other) {
  return ((attribute ^ other) & 0xf0) == 0;
}

void appendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1 || column != 1) {
    out += std::to_string(row);
    if (column != 1) out += ';' + std::to_string(column);
  }
  out += 'H';
}

// Whether the terminal on `fd` has hung up.
bool hungUp(int fd) {
  pollfd terminal{fd, 0, 0};
  return poll(&terminal, 1, 0) == 1 && (terminal.revents & POLLHUP);
}

}  // namespace

bool canDrawOn(int fd) {
  const char* term = std::getenv("TERM");
  return isatty(fd) == 1 && term && *term && std::string_view(term) != "dumb";
}

void DisplayOutput::send(std::string& bytes) {
  // Once given up, only as much as fits at once, in pieces no bigger than a
  // pipe or terminal takes without waiting.
  constexpr size_t kUnblockedPiece = 256;
  size_t done = 0;
  while (done < bytes.size()) {
    size_t piece = bytes.size() - done;
    if (givenUp_) {
      pollfd output{fd_, POLLOUT, 0};
      if (poll(&output, 1, 0) != 1 || !(output.revents & POLLOUT)) break;
      piece = std::min(piece, kUnblockedPiece);
    }
    ssize_t n = ::write(fd_, bytes.data() + done, piece);
    if (n < 0 && errno == EINTR) {
      if (stopSignalled()) givenUp_ = true;
      continue;
    }
    if (n < 0 && errno == EIO && hungUp(fd_)) {
      noteHangUp();  // the terminal is gone: no refused write
      break;
    }
    if (n < 0 && errno != EPIPE && error_ == 0) error_ = errno;
    if (n <= 0) break;  // nothing more can be shown there
    done += static_cast<size_t>(n);
  }
  bytes.clear();
}

TerminalDisplay::TerminalDisplay(int fd, bool noColor, bool linuxConsole)
    : fd_(fd),
      output_(fd),
      noColor_(noColor),
      linuxConsole_(linuxConsole && !noColor),
      giveBack_(kGiveBack) {
  if (linuxConsole_) giveBack_ += kDefaultCursorType;
  querySize();
}

void TerminalDisplay::querySize() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
  scrollBottom_ = std::min(rows_, kTextAreaRows);
}

void TerminalDisplay::takeOver() {
  querySize();
  pending_ += kAutowrapOff;
  pending_ += kHideCursor;
  pending_ += "\x1b[1;" + std::to_string(scrollBottom_) + 'r';
  cursorKnown_ = true;  // setting the scroll region homes the cursor
  cursorRow_ = cursorColumn_ = 1;
  cursorShown_ = false;
  attribute_ = -1;
  cursorType_ = CursorType::kUnknown;
  setCrashDisplayReset(fd_, giveBack_);
}

void TerminalDisplay::open(const ScreenState& screen) {
  screen_ = &screen;
  takeOver();
  flush();
}

void TerminalDisplay::close() {
  pending_ += giveBack_;
  // The shell's prompt should follow the last output, on a fresh row.
  appendCursorPosition(pending_, windowRow(screen_->cursorRow),
                       std::min<int>(screen_->cursorColumn, columns_));
  if (screen_->cursorColumn != 1) pending_ += "\r\n";
  output_.send(pending_);
}

void TerminalDisplay::setAttribute(uint8_t attribute) {
  if (attribute == attribute_) return;
  bool known = attribute_ >= 0;
  int old = attribute_;
  attribute_ = attribute;
  std::string codes = known ? changedCodes(old, attribute) : "";
  std::string whole = wholeCodes(attribute);
  // Only what changed, unless starting afresh is shorter.
  if (!known || whole.size() < codes.size()) codes = whole;
  if (!codes.empty()) pending_ += "\x1b[" + codes + 'm';
}

void TerminalDisplay::addColourCodes(std::string& codes, int foreground, int background) const {
  if (noColor_) return;
  if (foreground >= 0) addCode(codes, (foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
  if (background >= 0) addCode(codes, 40 + kAnsiColour[background]);
}

std::string TerminalDisplay::wholeCodes(uint8_t attribute) const {
  std::string codes = "0";
  addColourCodes(codes, attribute & 0x0f, (attribute >> 4) & 0x07);
  if (attribute & 0x80) addCode(codes, 5);
  return codes;
}

std::string TerminalDisplay::changedCodes(uint8_t old, uint8_t attribute) const {
  std::string codes;
  int foreground = attribute & 0x0f, background = (attribute >> 4) & 0x07;
  bool foregroundChanged = foreground != (old & 0x0f);
  // 90 to 97 also set the bold intensity on the Linux console, where 30 to
  // 37 keep it: a dark colour after a bright one has to end it.
  if (!noColor_ && foregroundChanged && (old & 0x08) && foreground < 8) addCode(codes, 22);
  addColourCodes(codes, foregroundChanged ? foreground : -1,
                 background != ((old >> 4) & 0x07) ? background : -1);
  bool blink = attribute & 0x80;
  if (blink != static_cast<bool>(old & 0x80)) addCode(codes, blink ? 5 : 25);
  return codes;
}

void TerminalDisplay::moveTo(int row, int column) {
  passed_ = false;
  if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_) return;
  std::string move;
  appendCursorPosition(move, row, column);
  if (cursorKnown_ && row == cursorRow_ && column == 1) {
    move = "\r";
  } else if (cursorKnown_ && row == cursorRow_ && column == cursorColumn_ - 1) {
    move = "\b";
  } else if (cursorKnown_ && row == cursorRow_ && column > cursorColumn_) {
    int by = column - cursorColumn_;
    std::string forward = "\x1b[" + (by == 1 ? "" : std::to_string(by)) + 'C';
    if (forward.size() < move.size()) move = forward;
    std::string blanks = blanksUpTo(row, column);
    if (!blanks.empty() && blanks.size() <= move.size()) {
      move = blanks;
      std::fill(shown_[row - 1].begin() + cursorColumn_ - 1, shown_[row - 1].begin() + column - 1,
                Cell{' ', static_cast<uint8_t>(attribute_)});
    }
  } else if (cursorKnown_ && column == 1 && row > cursorRow_ && row <= scrollBottom_) {
    // Line feeds above the scroll region's bottom row only move down.
    std::string down = (cursorColumn_ == 1 ? "" : "\r") + std::string(row - cursorRow_, '\n');
    if (down.size() <= move.size()) move = down;
  }
  pending_ += move;
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string TerminalDisplay::blanksUpTo(int row, int column) const {
  if (attribute_ < 0) return "";
  for (int passed = cursorColumn_; passed < column; ++passed) {
    const Cell& cell = screen_->cell(row + top_ - 1, passed);
    if (cell.character != ' ' || !sameBlank(cell.attribute, attribute_)) return "";
  }
  return std::string(column - cursorColumn_, ' ');
}

bool TerminalDisplay::shownAlready(int row, int column) const {
  if (!cellsKnown_) return false;
  const Cell& cell = screen_->cell(row, column);
  const Cell& shown = shown_[windowRow(row) - 1][column - 1];
  return cell.character == ' ' && shown.character == ' ' &&
         sameBlank(cell.attribute, shown.attribute);
}

void TerminalDisplay::drawCell(int row, int column) {
  if (!inView(row, column)) return;
  if (shownAlready(row, column)) {
    passed_ = true;
    return;
  }
  writeCell(row, column);
}

void TerminalDisplay::writeCell(int row, int column) {
  moveTo(windowRow(row), column);
  const Cell& cell = screen_->cell(row, column);
  setAttribute(cell.attribute);
  pending_ += static_cast<char>(cell.character);
  shown_[windowRow(row) - 1][column - 1] = cell;
  // With autowrap off the cursor stays in the last column.
  if (column < columns_) ++cursorColumn_;
}

void TerminalDisplay::placeCursor(int row, int column) {
  if (cellsKnown_ && shown_[windowRow(row) - 1][column - 1] != screen_->cell(row, column)) {
    writeCell(row, column);
  }
  moveTo(windowRow(row), column);
}

void TerminalDisplay::charWritten(int row, int column) {
  drawCell(row, column);
}

void TerminalDisplay::lineEnded(bool scrolled) {
  if (scrolled) scrollUp();  // the view stays where it was
  follow();                  // else the cursor moves when something needs it there
}

void TerminalDisplay::cursorMovedBack() {
  follow();
}

void TerminalDisplay::follow() {
  int top = viewTop(screen_->cursorRow, rows_);
  if (top == top_) return;
  if (top == top_ + 1) {
    // One row down: the terminal scrolls, and the row that comes in is drawn.
    top_ = top;
    scrollUp();
    int row = top_ + scrollBottom_ - 1;
    for (int column = 1; column <= screen_->width; ++column) drawCell(row, column);
    return;
  }
  top_ = top;
  drawView();
}

void TerminalDisplay::scrollUp() {
  // A line feed on the bottom row of the scroll region scrolls it; the new
  // row takes the current colours.
  setAttribute(screen_->attribute);
  moveTo(scrollBottom_, 1);
  pending_ += '\n';
  std::copy(shown_.begin() + 1, shown_.begin() + scrollBottom_, shown_.begin());
  shown_[scrollBottom_ - 1].fill(Cell{' ', screen_->attribute});
}

void TerminalDisplay::clearTerminal() {
  setAttribute(screen_->attribute);
  pending_ += "\x1b[2J";
  for (auto& row : shown_) row.fill(Cell{' ', screen_->attribute});
  cellsKnown_ = true;
}

void TerminalDisplay::cleared() {
  top_ = 1;
  clearTerminal();
}

void TerminalDisplay::drawView() {
  clearTerminal();
  for (int row = top_; row <= std::min(top_ + rows_ - 1, kScreenRows); ++row) {
    for (int column = 1; column <= screen_->width; ++column) drawCell(row, column);
  }
}

void TerminalDisplay::repaint() {
  takeOver();
  top_ = viewTop(screen_->cursorRow, rows_);
  drawView();
  settle();  // a repaint comes while the program waits for a key
}

void TerminalDisplay::flush() {
  int row = screen_->cursorRow, column = screen_->cursorColumn;
  // A cursor in sight stands where the grid has it, and so does one that
  // drawing left short of there by passing cells.
  if (cursorShown_ && screen_->cursorVisible && inView(row, column)) {
    placeCursor(row, column);
  } else if (passed_ && inView(row, column)) {
    moveTo(windowRow(row), column);
  }
  setCrashCursor(windowRow(row), std::min(column, columns_));
  if (!pending_.empty()) output_.send(pending_);
}

void TerminalDisplay::settle() {
  int row = screen_->cursorRow, column = screen_->cursorColumn;
  bool show = screen_->cursorVisible && inView(row, column);
  if (show) {
    placeCursor(row, column);
    matchCursorColour(row, column);
  }
  if (show != cursorShown_) {
    pending_ += show ? kShowCursor : kHideCursor;
    cursorShown_ = show;
  }
  flush();
}

void TerminalDisplay::matchCursorColour(int row, int column) {
  if (!linuxConsole_) return;
  CursorType wanted =
      screen_->cell(row, column).attribute & 0x08 ? CursorType::kBright : CursorType::kDefault;
  if (wanted == cursorType_) return;
  pending_ += wanted == CursorType::kBright ? kBrightCursorType : kDefaultCursorType;
  cursorType_ = wanted;
}

}  // namespace vx
