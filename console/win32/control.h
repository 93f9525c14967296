// The console's control events (Ctrl-C, Ctrl-Break, the window closed) and
// the calls that may block where no event can reach them (a pipe nobody
// reads). The handler runs on a thread of its own: it posts the request for
// the main thread, and when the main thread stays inside a blocking call, it
// ends the process itself, after the cleanup, with the request's status.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "console/platform.h"

namespace vx {

// Installs the handler, first thing in a run. Until deferControlRequests(),
// a request ends the process at once with its status: nothing has been taken
// over that would need giving back. `cleanup` is what the process must still
// do when it is ended from the handler's thread after that: it runs while the
// main thread is held inside a blocking call.
void installControlHandler(std::function<void()> cleanup);
// From here on a request is posted for the main thread, as below; called
// before the console is taken over. After a request that is ending the
// process at once, it does not return.
void deferControlRequests();

// The request posted and not yet taken, taken and cleared.
std::optional<StopRequest> takeControlRequest();
// An event set while a request is posted, for a waiting reader.
HANDLE controlEvent();
// The exit status of the first request of the run (taken or not), or 0.
int requestedExitStatus();
// Ends the process now with requestedExitStatus(), after the cleanup; for a
// main thread that is to go no further once a request came.
[[noreturn]] void endForRequest();

// Marks a call that may block for long, from construction to destruction.
// A request that comes meanwhile ends the process from the handler's thread
// (and a main thread that comes back from the call then waits for that).
class BlockingCall {
 public:
  BlockingCall();
  ~BlockingCall();
  BlockingCall(const BlockingCall&) = delete;
  BlockingCall& operator=(const BlockingCall&) = delete;
};

}  // namespace vx
