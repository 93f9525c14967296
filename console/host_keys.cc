#include "console/host_keys.h"

#include "console/run_end.h"

namespace vx {

namespace {

// How long a lone Esc byte waits for the rest of a sequence.
constexpr int kEscapeTimeoutMs = 50;

}  // namespace

// Asks the port only while no request is held, so a held one is not overwritten before it is
// collected.
bool HostKeys::stopPending() {
  if (!stop_) stop_ = port_.takeStopRequest();
  return stop_.has_value();
}

void HostKeys::actOnRequests() {
  Display* redrawn = redrawable_ ? display_ : nullptr;
  if (port_.takeSuspend()) {
    if (redrawn) redrawn->close();
    port_.suspend();
    if (redrawn) {
      redrawn->repaint();
    } else if (display_) {
      display_->resumed();
    }
  }
  // The request is taken first, so it is used up even when there is nothing to redraw.
  if (port_.takeResize() && redrawn) redrawn->repaint();
}

void HostKeys::take(const InputPort::Input& input) {
  std::vector<Key> decoded;
  if (!input.bytes.empty()) decoder_.feed(input.bytes, decoded);
  decoded.insert(decoded.end(), input.keys.begin(), input.keys.end());
  if (input.ended) {
    decoder_.end(decoded);
    ended_ = true;
    failure_ = input.failure;
  }
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

Key HostKeys::waitKey() {
  for (;;) {
    actOnRequests();
    if (stopPending()) return {KeyKind::Wake};
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return {KeyKind::InputEnded};
    switch (port_.wait(decoder_.awaitingEscape() ? kEscapeTimeoutMs : -1)) {
      case InputPort::Wait::kReady: {
        InputPort::Input input;
        port_.read(input);
        take(input);
        break;
      }
      case InputPort::Wait::kTimedOut: {
        std::vector<Key> decoded;
        decoder_.escapeTimedOut(decoded);
        keys_.insert(keys_.end(), decoded.begin(), decoded.end());
        break;
      }
      case InputPort::Wait::kEvent: break;  // acted on at the top
    }
  }
}

std::optional<int> HostKeys::takeStopRequest() {
  if (!stopPending()) return std::nullopt;
  int status = exitStatusFor(*stop_);
  stop_.reset();
  return status;
}

void HostKeys::discardTypeAhead() {
  port_.discardTypeAhead();
  keys_.clear();
  decoder_.reset();
}

}  // namespace vx
