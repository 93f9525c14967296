// The display on Windows: the grid written to the console screen buffer as
// cells, at the top left of the window, and the console's cursor; or, when
// standard output is not a console, the screen as plain text.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "platform.h"
#include "screen.h"

namespace vx {

class ConsoleDisplay : public Display {
 public:
  // Draws on the console screen buffer `output`. The grid is 80 columns wide
  // in a window of at least 80, else 40.
  explicit ConsoleDisplay(HANDLE output);

  int width() override { return width_; }
  std::pair<int, int> startCursor() override { return {1, 1}; }
  // Saves the console's mode, attributes, cursor and code page; close()
  // restores them.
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
  COORD cellOf(int row, int column) const;

  HANDLE output_;
  const ScreenState* screen_ = nullptr;
  CONSOLE_SCREEN_BUFFER_INFO saved_{};
  CONSOLE_CURSOR_INFO savedCursor_{};
  DWORD savedMode_ = 0;
  UINT savedCodePage_ = 0;
  SHORT top_ = 0, left_ = 0;
  int rows_ = 25, columns_ = 80;  // the window's
  int width_ = 80;
  std::array<bool, kScreenRows + 1> dirty_{};
  bool cursorShown_ = true;
};

// The display when standard output is not a console: the characters as
// written, a line feed for each new-line step, backspace for each step back.
class PlainTextDisplay : public Display {
 public:
  explicit PlainTextDisplay(HANDLE output) : output_(output) {}

  int width() override { return kMaxColumns; }
  std::pair<int, int> startCursor() override { return {1, 1}; }
  void open(const ScreenState& screen) override { screen_ = &screen; }
  void close() override;
  void repaint() override {}
  void charWritten(int row, int column) override;
  void lineEnded(bool) override { pending_ += '\n'; }
  void cursorMovedBack() override { pending_ += '\b'; }
  void cleared() override {}
  void flush() override;
  void settle() override { flush(); }

 private:
  HANDLE output_;
  const ScreenState* screen_ = nullptr;
  std::string pending_;
};

}  // namespace vx
