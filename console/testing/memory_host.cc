#include "console/testing/memory_host.h"

#include "console/run_end.h"

namespace vx {

std::optional<std::string> MemoryHost::environment(std::string_view name) {
  auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

Result<std::string> MemoryHost::readFile(const std::string& path) {
  auto found = readable.find(path);
  if (found == readable.end()) {
    return FileError{kFileNotFound, FileError::Fact::kWords, "No such file or directory", {}};
  }
  return found->second;
}

SerialDevice MemoryHost::serialDevice(const std::string& name) {
  auto found = devices.find(name);
  if (found != devices.end()) return found->second;
  SerialDevice missing;
  missing.path = "/dev/" + name;
  return missing;
}

HostRun MemoryHost::start(bool noColorAsked) {
  started = true;
  noColor = noColorAsked;
  HostRun run;
  run.display = &display;
  run.input = &input;
  run.inputIsTerminal = inputIsTerminal;
  run.outputIsTerminal = outputIsTerminal;
  run.errorIsOutputTerminal = errorIsOutputTerminal;
  return run;
}

int MemoryHost::exitStatus(const RunEnd& end) {
  endedWith = end.exitStatus;
  return end.exitStatus;
}

}  // namespace vx
