// Keys from standard input: a terminal in raw mode (its interrupt character
// kept as the break request, its quit character disabled), or the bytes of a
// pipe or file, where a line feed is Enter.
#pragma once

#include <termios.h>

#include <deque>
#include <optional>

#include "key_decoder.h"
#include "platform.h"

namespace vx {

class PosixKeys : public KeySource {
 public:
  // Reads keys from `fd`. When `fd` is a terminal it is put in raw mode until
  // restoreMode() or destruction: no echo, no line editing, and its output
  // processing off too when `drawsHere` (the display sends its control
  // sequences to this terminal), else kept as found. `display`, when not
  // null, is repainted on a resize, and closed and repainted around a suspend.
  PosixKeys(int fd, Display* display, bool drawsHere);
  ~PosixKeys() override;
  PosixKeys(const PosixKeys&) = delete;
  PosixKeys& operator=(const PosixKeys&) = delete;

  Key waitKey() override;
  std::optional<int> takeStopRequest() override;
  void discardTypeAhead() override;

  // Gives the terminal its mode from before.
  void restoreMode();

 private:
  enum class Wait { kReadable, kTimedOut, kSignalled };

  Wait waitForInput(int timeoutMs);
  void actOnSignals();
  void suspend();
  void readBytes();
  void enterRawMode();

  int fd_;
  Display* display_;
  bool isTerminal_;
  bool drawsHere_;
  termios savedMode_{};
  bool raw_ = false;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  bool ended_ = false;
};

}  // namespace vx
