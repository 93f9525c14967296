#include "console/posix/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/posix/signals.h"

namespace vx {

PosixInput::PosixInput(int fd, bool drawsHere)
    : fd_(fd), isTerminal_(isatty(fd) == 1), drawsHere_(drawsHere) {
  if (isTerminal_ && tcgetattr(fd_, &savedMode_) == 0) {
    setCrashKeysMode(fd_, savedMode_);
    enterRawMode();
  }
}

PosixInput::~PosixInput() {
  restoreMode();
}

uint8_t PosixInput::eraseCharacter() const {
  termios mode{};
  if (isTerminal_ && tcgetattr(fd_, &mode) == 0 && mode.c_cc[VERASE] != _POSIX_VDISABLE) {
    return mode.c_cc[VERASE];
  }
  return 127;
}

void PosixInput::enterRawMode() {
  termios raw = savedMode_;
  raw.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  // Line feeds written by others (a pipe's reader, or this program's plain
  // text) need the terminal to return the carriage.
  if (drawsHere_) raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  // Signals stay: the interrupt character is the break request, the suspend
  // character suspends. Keys typed ahead survive them; a break drops them itself.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void PosixInput::restoreMode() {
  if (!raw_) return;
  tcsetattr(fd_, TCSANOW, &savedMode_);
  raw_ = false;
}

InputPort::Wait PosixInput::wait(int timeoutMs) {
  // Signals are let in only inside ppoll, so none can slip in between the
  // look at the flags and the wait.
  sigset_t flagged = flaggedSignals(), open;
  sigprocmask(SIG_BLOCK, &flagged, &open);
  Wait result = Wait::kEvent;
  if (!signalPending()) {
    pollfd input{fd_, POLLIN, 0};
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int n = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &open);
    // A wait that fails for another reason than a signal would fail again:
    // read() then ends the input.
    if (n < 0 && errno != EINTR) failed_ = errno;
    result = n > 0 || failed_ ? Wait::kReady : n == 0 ? Wait::kTimedOut : Wait::kEvent;
  }
  sigprocmask(SIG_SETMASK, &open, nullptr);
  // A signal that arrived with the input is let in only now; it goes first,
  // so no key typed after the break is taken.
  if (result == Wait::kReady && signalPending()) result = Wait::kEvent;
  return result;
}

void PosixInput::read(Input& input) {
  if (failed_) {
    input.ended = true;
    input.failure = std::strerror(failed_);
    return;
  }
  char buffer[4096];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (isTerminal_ && (n == 0 || (n < 0 && errno == EIO))) {
    hungUp_ = true;  // a terminal in raw mode has no end of input
    return;
  }
  if (n > 0) {
    input.bytes.assign(buffer, static_cast<size_t>(n));
    return;
  }
  input.ended = true;
  if (n < 0) input.failure = std::strerror(errno);
}

std::optional<StopRequest> PosixInput::takeStopRequest() {
  if (int signal = signalFlags.terminate) {
    signalFlags.terminate = 0;
    if (signal == SIGHUP) return StopRequest{StopRequest::Kind::kHangUp};
    return StopRequest{StopRequest::Kind::kSignal, signal};
  }
  if (signalFlags.interrupt) {
    signalFlags.interrupt = 0;
    return StopRequest{StopRequest::Kind::kBreak};
  }
  if (hungUp_) {
    hungUp_ = false;
    return StopRequest{StopRequest::Kind::kHangUp};
  }
  return std::nullopt;
}

bool PosixInput::takeResize() {
  if (!signalFlags.resize) return false;
  signalFlags.resize = 0;
  return true;
}

bool PosixInput::takeSuspend() {
  if (!signalFlags.suspend) return false;
  signalFlags.suspend = 0;
  return true;
}

void PosixInput::suspend() {
  restoreMode();
  stopUntilContinued();
  if (isTerminal_) enterRawMode();
}

void PosixInput::discardTypeAhead() {
  if (isTerminal_) tcflush(fd_, TCIFLUSH);
}

}  // namespace vx
