#include "memory_console.h"

#include <algorithm>

#include "ascii.h"
#include "failure.h"
#include "output_files.h"
#include "run_end.h"

namespace vx {

MemoryKeys& MemoryKeys::type(std::string_view bytes) {
  for (char c : bytes) {
    auto code = static_cast<unsigned char>(c);
    if (code == 13)
      press({KeyKind::Enter});
    else if (code == 8)
      press({KeyKind::Backspace});
    else if (code == 27)
      press({KeyKind::Escape});
    else if (code >= 32 && code <= 126)
      press({KeyKind::Character, c});
    else
      press({KeyKind::Ignored});
  }
  return *this;
}

MemoryKeys& MemoryKeys::press(Key key) {
  script_.push_back(key);
  return *this;
}

MemoryKeys& MemoryKeys::pressBreak() {
  script_.push_back(std::nullopt);
  return *this;
}

void MemoryKeys::pressLeadingBreaks() {
  while (!script_.empty() && !script_.front()) {
    script_.pop_front();
    breakPending_ = true;
  }
}

Key MemoryKeys::waitKey() {
  pressLeadingBreaks();
  if (breakPending_) return {KeyKind::Wake};
  if (script_.empty()) return {KeyKind::InputEnded};
  Key key = *script_.front();
  script_.pop_front();
  pressLeadingBreaks();
  return key;
}

std::optional<int> MemoryKeys::takeStopRequest() {
  if (!breakPending_) return std::nullopt;
  breakPending_ = false;
  return kExitBreak;
}

std::optional<DosError> MemoryFileSystem::faultAt(Operation operation) {
  int call = ++calls_[static_cast<int>(operation)];
  if (fault && fault->operation == operation && fault->call == call) {
    faultFired = true;
    return fault->error;
  }
  return std::nullopt;
}

std::optional<DosError> MemoryFileSystem::create(std::string_view dosPath, int& handle) {
  if (auto error = faultAt(Operation::kCreate)) return error;
  handle = nextHandle_++;
  open_[handle] = {std::string(dosPath), {}};
  return std::nullopt;
}

std::optional<DosError> MemoryFileSystem::write(int handle, std::string_view bytes, size_t& taken) {
  if (auto error = faultAt(Operation::kWrite)) return error;
  taken = std::min(bytes.size(), spaceLeft);
  spaceLeft -= taken;
  open_.at(handle).bytes.append(bytes.substr(0, taken));
  return std::nullopt;
}

std::optional<DosError> MemoryFileSystem::close(int handle) {
  OpenFile file = std::move(open_.at(handle));
  open_.erase(handle);
  if (auto error = faultAt(Operation::kClose)) {
    if (error->inPlace) {
      files[file.path] = std::move(file.bytes);
    } else {
      discarded.push_back(file.path);
    }
    return error;
  }
  files[file.path] = std::move(file.bytes);
  closed.push_back(file.path);
  return std::nullopt;
}

void MemoryFileSystem::discard(int handle) {
  discarded.push_back(open_.at(handle).path);
  open_.erase(handle);
}

std::optional<DosError> MemoryFileSystem::read(std::string_view dosPath, std::string& bytes) {
  for (const auto& [name, content] : files) {
    if (sameIgnoringCase(name, dosPath)) {
      bytes = content;
      return std::nullopt;
    }
  }
  return DosError{false, 2};
}

std::string MemoryFileSystem::hostPath(std::string_view dosPath) {
  return std::string(kHostRoot) + std::string(dosPath);
}

int failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramFailure& failure) {
    return failure.failure;
  }
  return 0;
}

int writeWholeFile(FileSystem& fileSystem, std::string_view dosName, std::string_view text) {
  OutputFiles files(fileSystem);
  int failure = failureOf([&] {
    files.openOutput(1, dosName);
    files.fileText(1, text);
    files.closeFile(1);
  });
  files.closeAllFiles();
  return failure;
}

std::optional<std::string> readDosFile(FileSystem& fileSystem, std::string_view dosName) {
  std::string bytes;
  if (fileSystem.read(dosName, bytes)) return std::nullopt;
  return bytes;
}

std::string rowText(const ScreenState& screen, int r) {
  std::string text;
  for (int c = 1; c <= screen.width; ++c) text += static_cast<char>(screen.cell(r, c).character);
  return text;
}

}  // namespace vx
