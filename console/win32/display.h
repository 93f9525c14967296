// The display on Windows: the grid written to the console screen buffer as
// cells, at the top left of the window, and the console's cursor. A window
// shorter than the text area shows the rows that viewTop gives.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "console/platform.h"
#include "console/screen.h"

namespace vx {

class ConsoleDisplay : public Display {
 public:
  // Draws on the console screen buffer `output`. With `noColor` every cell
  // has the attributes the console had at start.
  ConsoleDisplay(HANDLE output, bool noColor);

  int columns() override { return columns_; }  // the window's
  std::pair<int, int> startCursor() override { return {1, 1}; }
  // Saves the console's mode, attributes and cursor; close() restores them.
  void open(const ScreenState& screen) override;
  void close() override;
  void repaint() override;
  void charWritten(int row, int) override { dirty_[row] = true; }
  void lineEnded(bool scrolled) override;
  void cursorMovedBack() override {}
  void cleared() override { dirty_.fill(true); }
  // The changed rows, one console write each.
  void flush() override;
  void settle() override;

 private:
  void queryWindow();
  // The buffer cell at a row and column of the window.
  COORD cellOf(int row, int column) const;
  // The window's row that shows the grid's `row`.
  int windowRow(int row) const { return row - viewTop_ + 1; }

  HANDLE output_;
  const ScreenState* screen_ = nullptr;
  CONSOLE_SCREEN_BUFFER_INFO saved_{};
  CONSOLE_CURSOR_INFO savedCursor_{};
  DWORD savedMode_ = 0;
  SHORT top_ = 0, left_ = 0;
  int rows_ = 25, columns_ = 80;  // the window's
  int viewTop_ = 1;               // the grid row on the window's first row
  std::array<bool, kScreenRows + 1> dirty_{};
  bool cursorShown_ = true;
  bool noColor_;
};

// Writes all of `bytes` to `output`, as far as it takes them, and clears them.
// A pipe that nobody reads holds it until a break ends the process. Returns
// the system's error code when `output` refused them, or 0; a pipe whose
// reader has gone is no error.
DWORD writeAll(HANDLE output, std::string& bytes);

}  // namespace vx
