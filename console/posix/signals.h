// The signal side of the host: handlers that only set flags, which the key
// source and the display read, and a last-moment restore for crashes.
#pragma once

#include <termios.h>

#include <climits>
#include <csignal>
#include <string_view>

namespace vx {

struct SignalFlags {
  volatile sig_atomic_t interrupt = 0;  // the break key (the terminal's interrupt character)
  volatile sig_atomic_t terminate = 0;  // a signal that ends the run: its number
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t suspend = 0;
};

extern SignalFlags signalFlags;

// Whether a signal has asked for the run to end and the request is not yet taken.
inline bool stopSignalled() {
  return signalFlags.interrupt || signalFlags.terminate;
}

// Whether a signal has set a flag that is not yet taken.
inline bool signalPending() {
  return signalFlags.interrupt || signalFlags.terminate || signalFlags.resize ||
         signalFlags.suspend;
}

// The terminal hung up, seen otherwise than by SIGHUP (which may be
// ignored): the run ends as SIGHUP ends it, unless another signal already
// asked for the end.
void noteHangUp();

// The signals whose handlers set the flags above.
sigset_t flaggedSignals();

// Installs the flag handlers, each only over a signal not ignored when the
// program started, ignores SIGPIPE and SIGXFSZ, and installs crash handlers
// that restore the terminal, remove unfinished files and then die of the
// same signal. A signal that ends the run interrupts a system call that
// waits (it is not restarted), so no blocked write can hold the run.
void installSignalHandlers();

// Whether installSignalHandlers() found `signal` ignored and left it so.
bool ignoredWhenStarted(int signal);

// Stops the process as the suspend character would have, until it is
// continued; the flag handler is back in place after.
void stopUntilContinued();

// Ends the process by `signal` with its default action, as if no handler
// had ever been installed, so that a parent sees how the run ended. Returns
// only when that action does not end the process.
void dieOfSignal(int signal);

// What the crash handlers restore: `reset` (copied, at most 64 bytes) written
// to the display's descriptor, then the cursor put at the start of the row
// after the one setCrashCursor() last gave, as a normal end leaves it; and the
// terminal mode set on the keys' descriptor.
void setCrashDisplayReset(int fd, std::string_view reset);
void setCrashCursor(int row, int column);
void setCrashKeysMode(int fd, const termios& mode);

// Files the crash handlers remove: unfinished output files, which must not
// outlive a crashed run. Returns the slot that forgetOnCrash() takes, or -1
// when the path cannot be kept (too long, or too many at once).
int removeOnCrash(const char* path);
void forgetOnCrash(int slot);

}  // namespace vx
