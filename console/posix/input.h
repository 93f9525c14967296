// Keys from standard input: a terminal in raw mode (its interrupt character
// kept as the break request, its quit character disabled), or the bytes of a
// pipe or file. The requests are the signal flags.
#pragma once

#include <termios.h>

#include "console/platform.h"

namespace vx {

class PosixInput : public InputPort {
 public:
  // Reads from `fd`. When `fd` is a terminal it is put in raw mode until
  // restoreMode() or destruction: no echo, no line editing, and its output
  // processing off too when `drawsHere` (the display sends its control
  // sequences to this terminal), else kept as found.
  PosixInput(int fd, bool drawsHere);
  ~PosixInput() override;
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;

  bool isTerminal() const { return isTerminal_; }
  // The terminal's erase character, or 127.
  uint8_t eraseCharacter() const;

  Wait wait(int timeoutMs) override;
  void read(Input& input) override;
  std::optional<StopRequest> takeStopRequest() override;
  bool takeResize() override;
  bool takeSuspend() override;
  void suspend() override;
  void discardTypeAhead() override;

  // Gives the terminal its mode from before.
  void restoreMode();

 private:
  void enterRawMode();

  int fd_;
  bool isTerminal_;
  bool drawsHere_;
  termios savedMode_{};
  bool raw_ = false;
  bool hungUp_ = false;
  int failed_ = 0;  // the error of a wait that failed: no input can be read
};

}  // namespace vx
