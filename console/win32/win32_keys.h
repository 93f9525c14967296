// Keys from standard input on Windows: console input records by virtual-key
// code, or the bytes of a pipe or file, where a line feed is Enter. Ctrl-C
// and Ctrl-Break come through the console control handler as the break
// request; closing the console window ends the run as a hang-up does.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>

#include "key_decoder.h"
#include "platform.h"

namespace vx {

// Installs the console control handler. It runs on a thread of its own: it
// sets an atomic request and an event that a waiting key source wakes on.
void installControlHandler();

class WindowsKeys : public KeySource {
 public:
  // Reads keys from `input`. A console is put in a mode of single key
  // records until restoreMode() or destruction. `display`, when not null, is
  // repainted when the window's size changes.
  WindowsKeys(HANDLE input, Display* display);
  ~WindowsKeys() override;
  WindowsKeys(const WindowsKeys&) = delete;
  WindowsKeys& operator=(const WindowsKeys&) = delete;

  Key waitKey() override;
  std::optional<int> takeStopRequest() override;
  void discardTypeAhead() override;

  // Gives the console its input mode from before.
  void restoreMode();

 private:
  void readRecords();
  void readBytes();

  HANDLE input_;
  Display* display_;
  bool console_ = false;
  DWORD savedMode_ = 0;
  KeyDecoder decoder_{{127, true}};
  std::deque<Key> keys_;
  bool ended_ = false;
};

}  // namespace vx
