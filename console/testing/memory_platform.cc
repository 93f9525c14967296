/*
 * Plays a scripted host: the input port works through a queue of steps, and the platform answers
 * from its maps and records what it was asked. A wait either leaves its step for read() or turns
 * it into a flag that the matching take call clears.
 */
#include "memory_platform.h"

#include "run_end.h"

namespace vx {

InputPort::Wait MemoryInput::wait(int timeoutMs) {
  timeouts.push_back(timeoutMs);
  if (steps_.empty()) return Wait::kReady;
  // A copy, because the step is still examined after it is popped.
  Step step = steps_.front();
  if (std::holds_alternative<std::string>(step) || std::holds_alternative<End>(step)) {
    return Wait::kReady;
  }
  steps_.pop_front();
  if (std::holds_alternative<Timeout>(step)) return Wait::kTimedOut;
  if (std::holds_alternative<Resize>(step)) resize_ = true;
  if (std::holds_alternative<Suspend>(step)) suspend_ = true;
  if (auto* request = std::get_if<StopRequest>(&step)) stop_ = *request;
  return Wait::kEvent;
}

void MemoryInput::read(Input& input) {
  // End is never popped, so every later read reports the end as well.
  if (steps_.empty() || std::holds_alternative<End>(steps_.front())) {
    input.ended = true;
    return;
  }
  if (auto* bytes = std::get_if<std::string>(&steps_.front())) {
    input.bytes = *bytes;
    steps_.pop_front();
  }
}

std::optional<StopRequest> MemoryInput::takeStopRequest() {
  return std::exchange(stop_, std::nullopt);
}

std::optional<std::string> MemoryPlatform::environment(std::string_view name) {
  auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

// The returned string is the error; nothing means success.
std::optional<std::string> MemoryPlatform::readFile(const std::string& path, std::string& text) {
  auto found = readable.find(path);
  if (found == readable.end()) return "No such file or directory";
  text = found->second;
  return std::nullopt;
}

HostRun MemoryPlatform::start(const DriveMap& drives, bool noColorAsked) {
  startedOn = drives;
  started = true;
  noColor = noColorAsked;
  HostRun run;
  // These point into this object, so it must outlive the run.
  run.display = &display;
  run.input = &input;
  run.inputIsTerminal = inputIsTerminal;
  run.outputIsTerminal = outputIsTerminal;
  run.errorIsOutputTerminal = errorIsOutputTerminal;
  return run;
}

int MemoryPlatform::exitStatus(const RunEnd& end) {
  endedWith = end.exitStatus;
  return end.exitStatus;
}

}  // namespace vx
