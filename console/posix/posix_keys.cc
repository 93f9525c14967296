#include "posix_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "run_end.h"
#include "signals.h"

namespace vx {

namespace {

// How long a lone Esc byte waits for the rest of a sequence.
constexpr int kEscapeTimeoutMs = 50;

KeyDecoder::Options decoderOptions(int fd, bool isTerminal) {
  KeyDecoder::Options options;
  termios mode{};
  if (isTerminal && tcgetattr(fd, &mode) == 0 && mode.c_cc[VERASE] != _POSIX_VDISABLE) {
    options.eraseCharacter = mode.c_cc[VERASE];
  }
  options.lineFeedIsEnter = !isTerminal;
  return options;
}

}  // namespace

PosixKeys::PosixKeys(int fd, Display* display, bool drawsHere)
    : fd_(fd),
      display_(display),
      isTerminal_(isatty(fd) == 1),
      drawsHere_(drawsHere),
      decoder_(decoderOptions(fd, isTerminal_)) {
  if (isTerminal_ && tcgetattr(fd_, &savedMode_) == 0) {
    setCrashKeysMode(fd_, savedMode_);
    enterRawMode();
  }
}

PosixKeys::~PosixKeys() {
  restoreMode();
}

void PosixKeys::enterRawMode() {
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

void PosixKeys::restoreMode() {
  if (!raw_) return;
  tcsetattr(fd_, TCSANOW, &savedMode_);
  raw_ = false;
}

PosixKeys::Wait PosixKeys::waitForInput(int timeoutMs) {
  // Signals are let in only inside ppoll, so none can slip in between the
  // look at the flags and the wait.
  sigset_t flagged = flaggedSignals(), open;
  sigprocmask(SIG_BLOCK, &flagged, &open);
  Wait result = Wait::kSignalled;
  if (!stopSignalled() && !signalFlags.resize && !signalFlags.suspend) {
    pollfd input{fd_, POLLIN, 0};
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int n = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &open);
    result = n > 0 ? Wait::kReadable : n == 0 ? Wait::kTimedOut : Wait::kSignalled;
  }
  sigprocmask(SIG_SETMASK, &open, nullptr);
  // A signal that arrived with the input is let in only now; it goes first,
  // so no key typed after the break is taken.
  if (result == Wait::kReadable && (stopSignalled() || signalFlags.resize || signalFlags.suspend)) {
    result = Wait::kSignalled;
  }
  return result;
}

void PosixKeys::suspend() {
  if (display_) display_->close();
  restoreMode();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until continued
  installSignalHandlers();
  if (isTerminal_) enterRawMode();
  if (display_) display_->repaint();
}

void PosixKeys::actOnSignals() {
  if (signalFlags.suspend) {
    signalFlags.suspend = 0;
    suspend();
  }
  if (signalFlags.resize) {
    signalFlags.resize = 0;
    if (display_) display_->repaint();
  }
}

void PosixKeys::readBytes() {
  char buffer[4096];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (isTerminal_ && (n == 0 || (n < 0 && errno == EIO))) {
    // A terminal in raw mode has no end of input: it has hung up.
    if (!signalFlags.terminate) signalFlags.terminate = SIGHUP;
    return;
  }
  std::vector<Key> decoded;
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)), decoded);
  } else {
    decoder_.end(decoded);
    ended_ = true;
  }
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

Key PosixKeys::waitKey() {
  for (;;) {
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return {KeyKind::InputEnded};
    switch (waitForInput(decoder_.awaitingEscape() ? kEscapeTimeoutMs : -1)) {
      case Wait::kReadable: readBytes(); break;
      case Wait::kTimedOut: {
        std::vector<Key> decoded;
        decoder_.escapeTimedOut(decoded);
        keys_.insert(keys_.end(), decoded.begin(), decoded.end());
        break;
      }
      case Wait::kSignalled:
        actOnSignals();
        if (signalFlags.interrupt || signalFlags.terminate) return {KeyKind::Wake};
        break;
    }
  }
}

std::optional<int> PosixKeys::takeStopRequest() {
  if (int signal = signalFlags.terminate) {
    signalFlags.terminate = 0;
    return 128 + signal;
  }
  if (signalFlags.interrupt) {
    signalFlags.interrupt = 0;
    return kExitBreak;
  }
  return std::nullopt;
}

void PosixKeys::discardTypeAhead() {
  if (isTerminal_) tcflush(fd_, TCIFLUSH);
  keys_.clear();
  decoder_.reset();
}

}  // namespace vx
