#include "console/win32/input.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/win32/control.h"
#include "console/win32/mappings.h"

namespace vx {

WindowsInput::WindowsInput(HANDLE input) : input_(input) {
  console_ = GetConsoleMode(input_, &savedMode_) != 0;
  // Key records one by one, Ctrl-C to the control handler, size changes
  // reported; no line editing and no echo.
  if (console_) SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

WindowsInput::~WindowsInput() {
  restoreMode();
}

void WindowsInput::restoreMode() const {
  if (console_) SetConsoleMode(input_, savedMode_);
}

InputPort::Wait WindowsInput::wait(int timeoutMs) {
  HANDLE stop = controlEvent();
  if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return Wait::kEvent;
  if (!console_) return waitForPipe(timeoutMs);
  HANDLE handles[] = {input_, stop};
  DWORD which = WaitForMultipleObjects(2, handles, FALSE,
                                       timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (which == WAIT_OBJECT_0) return Wait::kReady;
  if (which == WAIT_TIMEOUT) return Wait::kTimedOut;
  return Wait::kEvent;
}

// A pipe cannot be waited on together with an event: it is looked at every
// few milliseconds, so that a break is seen while its writer stays silent.
InputPort::Wait WindowsInput::waitForPipe(int timeoutMs) {
  constexpr DWORD kStepMs = 10;
  DWORD start = GetTickCount();
  for (;;) {
    DWORD available = 0;
    // A file, the pipe's end, or bytes waiting: read() takes them at once.
    // A pipe that cannot be looked into is left to read() as well.
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return Wait::kReady;
    }
    DWORD waited = GetTickCount() - start;
    if (timeoutMs >= 0 && waited >= static_cast<DWORD>(timeoutMs)) return Wait::kTimedOut;
    if (WaitForSingleObject(controlEvent(), kStepMs) == WAIT_OBJECT_0) return Wait::kEvent;
  }
}

void WindowsInput::readRecords(Input& input) {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &count)) {
    input.ended = true;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
    if (record.EventType != KEY_EVENT) continue;
    Key key = keyFromRecord(record.Event.KeyEvent);
    if (key.kind == KeyKind::Ignored) continue;
    input.keys.insert(input.keys.end(), std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1), key);
  }
}

void WindowsInput::read(Input& input) {
  if (console_) {
    readRecords(input);
    return;
  }
  char buffer[4096];
  DWORD n = 0;
  bool received = false;
  bool pipe = GetFileType(input_) == FILE_TYPE_PIPE;
  {
    // A pipe that cannot be looked into (Wine's, for one) comes here without
    // a wait: the read may be held until its writer moves.
    std::optional<BlockingCall> blocking;
    if (pipe) blocking.emplace();
    received = ReadFile(input_, buffer, sizeof buffer, &n, nullptr) && n > 0;
  }
  if (received) {
    input.bytes.assign(buffer, n);
    return;
  }
  // The Ctrl-C that ends a pipe's writer may reach this process a moment
  // after the end it caused: the break goes first. A file or a device (NUL)
  // has no writer to end, and ends the input at once.
  constexpr DWORD kBreakAfterEndMs = 200;
  if (!pipe || WaitForSingleObject(controlEvent(), kBreakAfterEndMs) != WAIT_OBJECT_0) {
    input.ended = true;
  }
}

std::optional<StopRequest> WindowsInput::takeStopRequest() {
  return takeControlRequest();
}

bool WindowsInput::takeResize() {
  return std::exchange(resized_, false);
}

void WindowsInput::discardTypeAhead() {
  if (console_) FlushConsoleInputBuffer(input_);
}

}  // namespace vx
