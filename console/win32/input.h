// Keys from standard input on Windows: console input records by virtual-key
// code, or the bytes of a pipe or file. Ctrl-C and Ctrl-Break come through
// the console control handler (control.h) as the break request; closing the console
// window ends the run as a hang-up does.
#pragma once

#include <windows.h>

#include "console/platform.h"

namespace vx {

class WindowsInput : public InputPort {
 public:
  // Reads from `input`. A console is put in a mode of single key records
  // until restoreMode() or destruction.
  explicit WindowsInput(HANDLE input);
  ~WindowsInput() override;
  WindowsInput(const WindowsInput&) = delete;
  WindowsInput& operator=(const WindowsInput&) = delete;

  Wait wait(int timeoutMs) override;
  void read(Input& input) override;
  std::optional<StopRequest> takeStopRequest() override;
  bool takeResize() override;
  bool takeSuspend() override { return false; }  // a console has no suspend
  void suspend() override {}
  void discardTypeAhead() override;

  // Gives the console its input mode from before; safe on the control
  // handler's thread while the main thread is held in a blocking call.
  void restoreMode() const;

 private:
  void readRecords(Input& input);
  Wait waitForPipe(int timeoutMs);

  HANDLE input_;
  bool console_ = false;
  DWORD savedMode_ = 0;
  bool resized_ = false;
};

}  // namespace vx
