// The display when the output is not a terminal or console: the characters
// as written, a line feed for each new-line step, backspace for each step
// back, and nothing else, which makes a log of the run.
#pragma once

#include <functional>
#include <string>

#include "platform.h"
#include "screen.h"

namespace vx {

class PlainTextDisplay : public Display {
 public:
  // `send` hands the bytes of each flush to the host, and clears them.
  explicit PlainTextDisplay(std::function<void(std::string&)> send) : send_(std::move(send)) {}

  int width() override { return kMaxColumns; }
  std::pair<int, int> startCursor() override { return {1, 1}; }
  void open(const ScreenState& screen) override { screen_ = &screen; }
  void close() override;
  void repaint() override {}  // what is written stays written
  void charWritten(int row, int column) override;
  void lineEnded(bool) override { pending_ += '\n'; }
  void cursorMovedBack() override { pending_ += '\b'; }
  void cleared() override {}
  void flush() override;
  void settle() override { flush(); }

 private:
  std::function<void(std::string&)> send_;
  const ScreenState* screen_ = nullptr;
  std::string pending_;
};

}  // namespace vx
