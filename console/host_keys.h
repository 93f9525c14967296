// The keys of a run: what the host's input port reads, decoded and queued,
// with its requests acted on in one place for every host.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "console/platform.h"

namespace vx {

class HostKeys {
 public:
  // `display`, when not null, is drawn anew on a resize, and closed and drawn
  // anew around a suspend, when `redrawable`; else it is told when the run
  // resumes after a suspend.
  HostKeys(InputPort& port, KeyDecoder::Options options, Display* display, bool redrawable = true)
      : port_(port), decoder_(options), display_(display), redrawable_(redrawable) {}

  // Waits for the next key, taking keys typed ahead first and in order. A
  // stop request goes before keys typed ahead of it: none is taken after the
  // break.
  Key waitKey();
  // A request from outside the dialogue to end the run now (the break key, a
  // termination signal), taken and cleared: the exit status the run is to end
  // with, or nothing when none is pending.
  std::optional<int> takeStopRequest();
  // Drops every key typed ahead and not yet taken.
  void discardTypeAhead();
  // Once the input has ended: the system's words when a read failed, else empty.
  const std::string& inputFailure() const { return failure_; }

 private:
  bool stopPending();
  void actOnRequests();
  void take(const InputPort::Input& input);

  InputPort& port_;
  KeyDecoder decoder_;
  Display* display_;
  bool redrawable_;
  std::deque<Key> keys_;
  bool ended_ = false;
  std::string failure_;
  std::optional<StopRequest> stop_;
};

}  // namespace vx
