#include "win32_keys.h"

#include <atomic>
#include <vector>

#include "run_end.h"
#include "win32_mappings.h"

namespace vx {

namespace {

constexpr int kExitHangUp = 129;  // as a hang-up ends a run on POSIX

std::atomic<int> stopRequest{0};  // the exit status asked for, or 0
HANDLE stopEvent = nullptr;       // set with the request, for a waiting reader

BOOL WINAPI onControl(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  int expected = 0;
  stopRequest.compare_exchange_strong(expected, closing ? kExitHangUp : kExitBreak);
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

WindowsKeys::WindowsKeys(HANDLE input, Display* display) : input_(input), display_(display) {
  console_ = GetConsoleMode(input_, &savedMode_) != 0;
  // Key records one by one, Ctrl-C to the control handler, size changes
  // reported; no line editing and no echo.
  if (console_) SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

WindowsKeys::~WindowsKeys() {
  restoreMode();
}

void WindowsKeys::restoreMode() {
  if (console_) SetConsoleMode(input_, savedMode_);
}

void WindowsKeys::readRecords() {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &count)) {
    ended_ = true;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && display_) display_->repaint();
    if (record.EventType != KEY_EVENT) continue;
    Key key = keyFromRecord(record.Event.KeyEvent);
    if (key.kind == KeyKind::Ignored) continue;
    for (WORD n = 0; n < std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1); ++n) {
      keys_.push_back(key);
    }
  }
}

void WindowsKeys::readBytes() {
  std::vector<Key> decoded;
  DWORD available = 0;
  // A lone Esc byte is the Esc key when nothing follows it yet.
  if (decoder_.awaitingEscape() &&
      PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) && available == 0) {
    decoder_.escapeTimedOut(decoded);
  } else {
    char buffer[4096];
    DWORD n = 0;
    if (ReadFile(input_, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      decoder_.feed(std::string_view(buffer, n), decoded);
    } else {
      decoder_.end(decoded);
      ended_ = true;
    }
  }
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

Key WindowsKeys::waitKey() {
  for (;;) {
    if (stopRequest.load() != 0) return {KeyKind::Wake};
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return {KeyKind::InputEnded};
    if (!console_) {
      readBytes();
      continue;
    }
    HANDLE handles[] = {input_, stopEvent};
    DWORD which = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (which == WAIT_OBJECT_0) readRecords();
  }
}

std::optional<int> WindowsKeys::takeStopRequest() {
  int status = stopRequest.exchange(0);
  if (status == 0) return std::nullopt;
  ResetEvent(stopEvent);
  return status;
}

void WindowsKeys::discardTypeAhead() {
  if (console_) FlushConsoleInputBuffer(input_);
  keys_.clear();
  decoder_.reset();
}

}  // namespace vx
