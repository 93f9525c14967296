#include "console/posix/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

namespace vx {

SignalFlags signalFlags;

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
// Every other signal whose default would end the process without a word:
// each ends the run as SIGTERM does, the terminal given back.
constexpr int kTerminatingSignals[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                       SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS};

struct CrashRestore {
  volatile sig_atomic_t displayFd = -1;
  char reset[64] = {};
  size_t resetLength = 0;
  // Row and column in one word, 256 * row + column, so that a handler never
  // sees the row of one position with the column of another.
  volatile sig_atomic_t cursor = 256 + 1;
  volatile sig_atomic_t keysFd = -1;
  termios mode{};
};
CrashRestore crashRestore;

struct CrashRemoval {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
CrashRemoval crashRemovals[4];

void onFlaggedSignal(int signal) {
  switch (signal) {
    case SIGINT: signalFlags.interrupt = 1; break;
    case SIGWINCH: signalFlags.resize = 1; break;
    case SIGTSTP: signalFlags.suspend = 1; break;
    default: signalFlags.terminate = signal; break;
  }
}

// Appends "ESC [ row H", then CR LF unless the column is the first: what a
// normal end sends after the reset. Async-signal-safe.
size_t appendCursorReturn(char* out, int row, int column) {
  size_t n = 0;
  out[n++] = '\x1b';
  out[n++] = '[';
  char digits[12];
  int count = 0;
  for (int r = row > 0 ? row : 1; r > 0 && count < 11; r /= 10)
    digits[count++] = static_cast<char>('0' + r % 10);
  while (count > 0) out[n++] = digits[--count];
  out[n++] = 'H';
  if (column != 1) {
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}

void onCrash(int signal) {
  std::atomic_signal_fence(std::memory_order_acquire);
  for (CrashRemoval& removal : crashRemovals) {
    if (removal.used) unlink(removal.path);
  }
  if (crashRestore.displayFd >= 0) {
    char bytes[sizeof crashRestore.reset + 20];
    std::memcpy(bytes, crashRestore.reset, crashRestore.resetLength);
    size_t length = crashRestore.resetLength;
    int cursor = crashRestore.cursor;
    length += appendCursorReturn(bytes + length, cursor / 256, cursor % 256);
    [[maybe_unused]] ssize_t ignored = write(crashRestore.displayFd, bytes, length);
  }
  if (crashRestore.keysFd >= 0) tcsetattr(crashRestore.keysFd, TCSANOW, &crashRestore.mode);
  raise(signal);  // the default action again, by SA_RESETHAND
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

sigset_t ignoredAtStart;

// As shells, nohup and careful programs have it: a signal that whoever
// started the run ignores stays ignored.
void installUnlessIgnored(int signal, int flags) {
  struct sigaction found {};
  if (sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) {
    sigaddset(&ignoredAtStart, signal);
    return;
  }
  install(signal, onFlaggedSignal, flags);
}

}  // namespace

void noteHangUp() {
  if (!signalFlags.terminate) signalFlags.terminate = SIGHUP;
}

sigset_t flaggedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGWINCH, SIGTSTP}) sigaddset(&set, s);
  for (int s : kTerminatingSignals) sigaddset(&set, s);
  return set;
}

void installSignalHandlers() {
  sigemptyset(&ignoredAtStart);
  for (int s : {SIGWINCH, SIGTSTP}) installUnlessIgnored(s, SA_RESTART);
  installUnlessIgnored(SIGINT, 0);
  for (int s : kTerminatingSignals) installUnlessIgnored(s, 0);
  // A crash is no request from outside: its signal cannot be ignored.
  for (int s : kCrashSignals) install(s, onCrash, SA_RESETHAND);
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit is then a failed write, reported as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
}

void stopUntilContinued() {
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until continued
  install(SIGTSTP, onFlaggedSignal, SA_RESTART);
}

bool ignoredWhenStarted(int signal) {
  return sigismember(&ignoredAtStart, signal) == 1;
}

void dieOfSignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Each setter publishes its data before the descriptor or flag that lets a
// handler read it, and the fences keep the compiler from reordering them.
void setCrashDisplayReset(int fd, std::string_view reset) {
  crashRestore.displayFd = -1;
  std::atomic_signal_fence(std::memory_order_release);
  crashRestore.resetLength = std::min(reset.size(), sizeof crashRestore.reset);
  std::memcpy(crashRestore.reset, reset.data(), crashRestore.resetLength);
  std::atomic_signal_fence(std::memory_order_release);
  crashRestore.displayFd = fd;
}

void setCrashCursor(int row, int column) {
  crashRestore.cursor = 256 * row + std::clamp(column, 0, 255);
}

void setCrashKeysMode(int fd, const termios& mode) {
  crashRestore.keysFd = -1;
  std::atomic_signal_fence(std::memory_order_release);
  crashRestore.mode = mode;
  std::atomic_signal_fence(std::memory_order_release);
  crashRestore.keysFd = fd;
}

int removeOnCrash(const char* path) {
  size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(crashRemovals)); ++slot) {
    CrashRemoval& removal = crashRemovals[slot];
    if (removal.used) continue;
    std::memcpy(removal.path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_release);
    removal.used = 1;  // only now may a handler read it
    return slot;
  }
  return -1;
}

void forgetOnCrash(int slot) {
  if (slot < 0) return;
  crashRemovals[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_release);  // before the slot is reused
}

}  // namespace vx
