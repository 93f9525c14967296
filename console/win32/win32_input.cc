#include "win32_input.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "win32_mappings.h"

namespace vx {

namespace {

// The request's kind plus one, or 0 for none.
std::atomic<int> stopRequest{0};
HANDLE stopEvent = nullptr;  // set with the request, for a waiting reader

BOOL WINAPI onControl(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  StopRequest::Kind kind = closing ? StopRequest::Kind::kHangUp : StopRequest::Kind::kBreak;
  int expected = 0;
  stopRequest.compare_exchange_strong(expected, static_cast<int>(kind) + 1);
  SetEvent(stopEvent);
  // The process ends when this returns from a close: wait for the program
  // to give the console back and exit first.
  if (closing) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void installControlHandler() {
  stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
}

WindowsInput::WindowsInput(HANDLE input) : input_(input) {
  console_ = GetConsoleMode(input_, &savedMode_) != 0;
  // Key records one by one, Ctrl-C to the control handler, size changes
  // reported; no line editing and no echo.
  if (console_) SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

WindowsInput::~WindowsInput() {
  restoreMode();
}

void WindowsInput::restoreMode() {
  if (console_) SetConsoleMode(input_, savedMode_);
}

InputPort::Wait WindowsInput::wait(int timeoutMs) {
  if (stopRequest.load() != 0) return Wait::kEvent;
  if (!console_) {
    // A lone Esc byte is the Esc key when nothing follows it yet.
    DWORD available = 0;
    if (timeoutMs >= 0 && PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) &&
        available == 0) {
      return Wait::kTimedOut;
    }
    return Wait::kReady;
  }
  HANDLE handles[] = {input_, stopEvent};
  DWORD which = WaitForMultipleObjects(2, handles, FALSE,
                                       timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (which == WAIT_OBJECT_0) return Wait::kReady;
  if (which == WAIT_TIMEOUT) return Wait::kTimedOut;
  return Wait::kEvent;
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
  if (ReadFile(input_, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    input.bytes.assign(buffer, n);
  } else {
    input.ended = true;
  }
}

std::optional<StopRequest> WindowsInput::takeStopRequest() {
  int request = stopRequest.exchange(0);
  if (request == 0) return std::nullopt;
  ResetEvent(stopEvent);
  return StopRequest{static_cast<StopRequest::Kind>(request - 1)};
}

bool WindowsInput::takeResize() {
  return std::exchange(resized_, false);
}

void WindowsInput::discardTypeAhead() {
  if (console_) FlushConsoleInputBuffer(input_);
}

}  // namespace vx
