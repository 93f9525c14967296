#include "console/win32/control.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "console/run_end.h"

namespace vx {

namespace {

// The posted request's kind plus one, or 0 for none.
std::atomic<int> posted{0};
std::atomic<int> firstStatus{0};
HANDLE postedEvent = nullptr;
std::function<void()> endCleanup;

// Whether a request ends the process at once, is posted for the main thread,
// or has ended it at once (a main thread that defers then waits for the end).
enum Handling : int { kAtOnce, kDeferred, kEndedAtOnce };
std::atomic<int> handling{kAtOnce};

// Counts blocking calls: odd while the main thread is inside one; kEnding
// once one thread has taken the ending over.
constexpr uint64_t kEnding = UINT64_MAX;
std::atomic<uint64_t> calls{0};

// A call seen twice this far apart, the same one, is taken as blocked: one
// that only takes a moment is left to finish.
constexpr DWORD kBlockedAfterMs = 50;

[[noreturn]] void endProcess() {
  if (endCleanup) endCleanup();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(firstStatus.load()));
  for (;;) Sleep(INFINITE);
}

// Takes the ending over from a main thread held in a blocking call; waits
// meanwhile, until the process ends.
[[noreturn]] void endWhenBlocked() {
  for (;;) {
    uint64_t seen = calls.load();
    if (seen == kEnding) Sleep(INFINITE);
    Sleep(kBlockedAfterMs);
    if (seen % 2 == 1 && calls.compare_exchange_strong(seen, kEnding)) endProcess();
  }
}

BOOL WINAPI onControl(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  StopRequest::Kind kind = closing ? StopRequest::Kind::kHangUp : StopRequest::Kind::kBreak;
  int none = 0;
  posted.compare_exchange_strong(none, static_cast<int>(kind) + 1);
  none = 0;
  firstStatus.compare_exchange_strong(none, exitStatusFor(StopRequest{kind}));
  SetEvent(postedEvent);
  int atOnce = kAtOnce;
  if (handling.compare_exchange_strong(atOnce, kEndedAtOnce)) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(firstStatus.load()));
    for (;;) Sleep(INFINITE);
  }
  // Returning would end the process at once on a close, and a break could
  // be lost on a blocked main thread: this thread stays until the end.
  endWhenBlocked();
}

}  // namespace

void installControlHandler(std::function<void()> cleanup) {
  endCleanup = std::move(cleanup);
  if (!postedEvent) postedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
}

void deferControlRequests() {
  int atOnce = kAtOnce;
  if (!handling.compare_exchange_strong(atOnce, kDeferred) && atOnce == kEndedAtOnce) {
    for (;;) Sleep(INFINITE);
  }
}

std::optional<StopRequest> takeControlRequest() {
  int request = posted.exchange(0);
  if (request == 0) return std::nullopt;
  ResetEvent(postedEvent);
  return StopRequest{static_cast<StopRequest::Kind>(request - 1)};
}

HANDLE controlEvent() {
  return postedEvent;
}

int requestedExitStatus() {
  return firstStatus.load();
}

void endForRequest() {
  uint64_t seen = calls.load();
  while (seen != kEnding) {
    if (calls.compare_exchange_weak(seen, kEnding)) endProcess();
  }
  for (;;) Sleep(INFINITE);
}

BlockingCall::BlockingCall() {
  uint64_t seen = calls.load();
  while (seen != kEnding && !calls.compare_exchange_weak(seen, seen + 1)) {
  }
  if (seen == kEnding) endForRequest();
}

BlockingCall::~BlockingCall() {
  uint64_t seen = calls.load();
  while (seen != kEnding && !calls.compare_exchange_weak(seen, seen + 1)) {
  }
  if (seen == kEnding) {
    for (;;) Sleep(INFINITE);  // the handler's thread is ending the process
  }
}

}  // namespace vx
