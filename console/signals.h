// The signal side of the host: handlers that only set flags, which the key
// source reads, and a last-moment terminal restore for crashes.
#pragma once

#include <climits>
#include <csignal>
#include <string_view>
#include <termios.h>

namespace vx {

struct SignalFlags {
  volatile sig_atomic_t interrupt = 0;  // the break key (the terminal's interrupt character)
  volatile sig_atomic_t terminate = 0;  // SIGTERM or SIGHUP: the signal's number
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t suspend = 0;
};

extern SignalFlags signalFlags;

// The signals whose handlers set the flags above.
sigset_t flaggedSignals();

// Installs the flag handlers, ignores SIGPIPE and SIGXFSZ, and installs crash
// handlers that restore the terminal, remove unfinished files and then die of
// the same signal.
void installSignalHandlers();

// What the crash handlers restore: `reset` (copied, at most 64 bytes) written
// to the display's descriptor, and the terminal mode set on the keys' one.
void setCrashDisplayReset(int fd, std::string_view reset);
void setCrashKeysMode(int fd, const termios& mode);

// Files the crash handlers remove: unfinished output files, which must not
// outlive a crashed run. Returns the slot that forgetOnCrash() takes, or -1
// when the path cannot be kept (too long, or too many at once).
int removeOnCrash(const char* path);
void forgetOnCrash(int slot);

}  // namespace vx
