// The display when the output is not a terminal or console: the characters
// as written, a line feed for each new-line step, backspace for each step
// back, and nothing else, which makes a log of the run.
#pragma once

#include <functional>
#include <string>

#include "console/platform.h"
#include "console/screen.h"

namespace vx {

class PlainTextDisplay : public Display {
 public:
  // `send` hands the bytes of each flush to the host, and clears them.
  // `showOnKeysTerminal`, when given, shows bytes on the terminal the keys
  // come from: after a suspend, the line the text stands on (the question
  // waiting and the answer so far) is shown there again, and nothing is
  // added to the text itself.
  explicit PlainTextDisplay(std::function<void(std::string&)> send,
                            std::function<void(std::string&)> showOnKeysTerminal = {})
      : send_(std::move(send)), showOnKeysTerminal_(std::move(showOnKeysTerminal)) {}

  int columns() override { return kMaxColumns; }  // a log has rows of any length
  std::pair<int, int> startCursor() override { return {1, 1}; }
  void open(const ScreenState& screen) override { screen_ = &screen; }
  void close() override;
  void repaint() override {}  // what is written stays written
  void resumed() override;
  void charWritten(int row, int column) override;
  void lineEnded(bool) override;
  void cursorMovedBack() override;
  void cleared() override {}
  void flush() override;
  void settle() override { flush(); }

 private:
  std::function<void(std::string&)> send_;
  std::function<void(std::string&)> showOnKeysTerminal_;
  const ScreenState* screen_ = nullptr;
  std::string pending_;
  std::string line_;  // the text's last line as it reads, a step back applied
};

}  // namespace vx
