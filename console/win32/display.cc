#include "console/win32/display.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/win32/control.h"
#include "console/win32/mappings.h"

namespace vx {

ConsoleDisplay::ConsoleDisplay(HANDLE output, bool noColor) : output_(output), noColor_(noColor) {
  queryWindow();
}

void ConsoleDisplay::queryWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  top_ = info.srWindow.Top;
  left_ = info.srWindow.Left;
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns_ = info.srWindow.Right - info.srWindow.Left + 1;
}

COORD ConsoleDisplay::cellOf(int row, int column) const {
  return {static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)};
}

void ConsoleDisplay::open(const ScreenState& screen) {
  screen_ = &screen;
  GetConsoleScreenBufferInfo(output_, &saved_);
  GetConsoleCursorInfo(output_, &savedCursor_);
  GetConsoleMode(output_, &savedMode_);
  // The cells are written whole: no wrapping, no processing of what they hold.
  SetConsoleMode(output_, savedMode_ & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
  CONSOLE_CURSOR_INFO hidden = savedCursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(output_, &hidden);
  cursorShown_ = false;
}

void ConsoleDisplay::close() {
  flush();
  SetConsoleTextAttribute(output_, saved_.wAttributes);
  CONSOLE_CURSOR_INFO shown = savedCursor_;
  shown.bVisible = TRUE;
  SetConsoleCursorInfo(output_, &shown);
  SetConsoleMode(output_, savedMode_);
  // The next output follows the last, on a fresh row.
  int row = std::min(windowRow(screen_->cursorRow) + (screen_->cursorColumn != 1 ? 1 : 0), rows_);
  SetConsoleCursorPosition(output_, cellOf(row, 1));
}

void ConsoleDisplay::repaint() {
  queryWindow();
  dirty_.fill(true);
  settle();
}

void ConsoleDisplay::lineEnded(bool scrolled) {
  if (!scrolled) return;
  for (int row = 1; row <= kTextAreaRows; ++row) dirty_[row] = true;
}

void ConsoleDisplay::flush() {
  int width = screen_->width;
  std::vector<CHAR_INFO> cells(static_cast<size_t>(width));
  int visibleColumns = std::min(width, columns_);
  int top = viewTop(screen_->cursorRow, rows_);
  if (top != viewTop_) {
    viewTop_ = top;
    dirty_.fill(true);
  }
  for (int row = viewTop_; row <= std::min(kScreenRows, viewTop_ + rows_ - 1); ++row) {
    if (!dirty_[row]) continue;
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = screen_->cell(row, column);
      cells[column - 1].Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      cells[column - 1].Attributes =
          noColor_ ? saved_.wAttributes : consoleAttribute(cell.attribute);
    }
    COORD origin = cellOf(windowRow(row), 1);
    SMALL_RECT area{origin.X, origin.Y, static_cast<SHORT>(origin.X + visibleColumns - 1),
                    origin.Y};
    WriteConsoleOutputW(output_, cells.data(), {static_cast<SHORT>(width), 1}, {0, 0}, &area);
  }
  dirty_.fill(false);
  int row = screen_->cursorRow, column = std::min(static_cast<int>(screen_->cursorColumn), width);
  if (cursorShown_ && column <= columns_) {
    SetConsoleCursorPosition(output_, cellOf(windowRow(row), column));
  }
}

void ConsoleDisplay::settle() {
  int column = std::min<int>(screen_->cursorColumn, screen_->width);
  bool show = screen_->cursorVisible && column <= columns_;  // its row is always in view
  if (show != cursorShown_) {
    CONSOLE_CURSOR_INFO info = savedCursor_;
    info.bVisible = show;
    SetConsoleCursorInfo(output_, &info);
    cursorShown_ = show;
  }
  flush();
}

DWORD writeAll(HANDLE output, std::string& bytes) {
  // Only a pipe can hold a write back for long: nobody reads it.
  std::optional<BlockingCall> blocking;
  if (!bytes.empty() && GetFileType(output) == FILE_TYPE_PIPE) blocking.emplace();
  DWORD error = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(output, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr)) {
      error = GetLastError();
      if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) error = 0;  // nobody reads it
      break;
    }
    if (written == 0) break;
    done += written;
  }
  bytes.clear();
  return error;
}

}  // namespace vx
