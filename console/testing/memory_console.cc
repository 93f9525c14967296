#include "console/testing/memory_console.h"

#include <algorithm>

#include "console/ascii.h"
#include "console/failure.h"
#include "console/output_files.h"
#include "console/run_end.h"

namespace vx {

MemoryInput& MemoryInput::type(std::string_view bytes) {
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

MemoryInput& MemoryInput::press(Key key) {
  steps_.emplace_back(std::in_place_type<Key>, key);
  return *this;
}

MemoryInput& MemoryInput::pressBreak() {
  steps_.emplace_back(std::in_place_type<Break>);
  return *this;
}

bool MemoryInput::typedNext() const {
  return !steps_.empty() && (std::holds_alternative<Key>(steps_.front()) ||
                             std::holds_alternative<Break>(steps_.front()));
}

size_t MemoryInput::keysLeft() const {
  return static_cast<size_t>(std::count_if(steps_.begin(), steps_.end(), [](const Step& step) {
    return std::holds_alternative<Key>(step) || std::holds_alternative<Break>(step);
  }));
}

void MemoryInput::discardTypeAhead() {
  ++discards;
  while (typedNext()) steps_.pop_front();
}

InputPort::Wait MemoryInput::wait(int timeoutMs) {
  timeouts.push_back(timeoutMs);
  if (steps_.empty()) return Wait::kReady;
  Step step = steps_.front();
  if (std::holds_alternative<std::string>(step) || std::holds_alternative<End>(step) ||
      std::holds_alternative<Key>(step)) {
    return Wait::kReady;
  }
  steps_.pop_front();
  if (std::holds_alternative<Timeout>(step)) return Wait::kTimedOut;
  if (std::holds_alternative<Resize>(step)) resize_ = true;
  if (std::holds_alternative<Suspend>(step)) suspend_ = true;
  if (auto* request = std::get_if<StopRequest>(&step)) stop_ = *request;
  if (std::holds_alternative<Break>(step)) stop_ = StopRequest{StopRequest::Kind::kBreak};
  return Wait::kEvent;
}

void MemoryInput::read(Input& input) {
  if (steps_.empty() || std::holds_alternative<End>(steps_.front())) {
    input.ended = true;
    return;
  }
  justRead_ = true;
  if (auto* bytes = std::get_if<std::string>(&steps_.front())) {
    input.bytes = *bytes;
    steps_.pop_front();
  } else if (auto* key = std::get_if<Key>(&steps_.front())) {
    input.keys.push_back(*key);
    steps_.pop_front();
  }
}

std::optional<StopRequest> MemoryInput::takeStopRequest() {
  bool withRead = std::exchange(justRead_, false);
  if (!stop_ && !withRead && !steps_.empty() && std::holds_alternative<Break>(steps_.front())) {
    steps_.pop_front();
    return StopRequest{StopRequest::Kind::kBreak};
  }
  return std::exchange(stop_, std::nullopt);
}

namespace {

// The error of the fault planned for this call of `operation`, counted in `calls`.
std::optional<DosError> plannedFault(const std::optional<MemoryFileSystem::Fault>& fault,
                                     int (&calls)[3], MemoryFileSystem::Operation operation) {
  int call = ++calls[static_cast<int>(operation)];
  if (fault && fault->operation == operation && fault->call == call) return fault->error;
  return std::nullopt;
}

}  // namespace

std::optional<DosError> MemoryFileSystem::faultAt(Operation operation) {
  auto error = plannedFault(fault, calls_, operation);
  faultFired = faultFired || error.has_value();
  return error;
}

MemoryDirectories::MemoryDirectories(bool asWindows, std::string workingDirectory)
    : working(std::move(workingDirectory)), asWindows_(asWindows) {
  directories.insert(working);
}

bool MemoryDirectories::same(std::string_view a, std::string_view b) const {
  if (!asWindows_) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperAscii(x) == upperAscii(y);
         });
}

std::string MemoryDirectories::parentOf(const std::string& path) const {
  size_t separator = path.find_last_of(asWindows_ ? "\\/" : "/");
  if (separator == std::string::npos) return {};
  std::string parent = path.substr(0, separator == 0 ? 1 : separator);
  if (asWindows_ && parent.size() == 2 && parent[1] == ':') parent += '\\';
  return parent;
}

bool MemoryDirectories::isDirectory(const std::string& path) const {
  return std::any_of(directories.begin(), directories.end(),
                     [&](const std::string& d) { return same(d, path); });
}

std::optional<DosError> MemoryDirectories::refuse(DosError error, std::string words) {
  said_ = std::move(words);
  return error;
}

std::string MemoryDirectories::unmappedDriveRoot(int drive) {
  if (!asWindows_) return {};
  return std::string(1, static_cast<char>('A' + drive)) + ":\\";
}

std::string MemoryDirectories::canonical(const std::string& path) {
  return isDirectory(path) ? path : std::string();
}

std::string MemoryDirectories::childPath(const std::string& directory, const std::string& name) {
  if (!asWindows_) return directory + '/' + name;
  bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  return separated ? directory + name : directory + '\\' + name;
}

FileSystem::Entry MemoryDirectories::entryMatching(const std::string& directory,
                                                   const std::string& name, const std::string&) {
  if (asWindows_) return {name, std::nullopt};
  std::string exact = childPath(directory, name);
  if (isDirectory(exact) || files.count(exact)) return {name, std::nullopt};
  if (unlistable.count(directory))
    return {std::nullopt, refuse(kAccessDenied, "Permission denied")};
  std::vector<std::string> entries(directories.begin(), directories.end());
  for (const auto& [path, bytes] : files) entries.push_back(path);
  for (const std::string& entry : entries) {
    if (parentOf(entry) != directory || entry == directory) continue;
    std::string entryName = entry.substr(entry.find_last_of('/') + 1);
    bool matches = entryName.size() == name.size() &&
                   std::equal(name.begin(), name.end(), entryName.begin(),
                              [](char x, char y) { return upperAscii(x) == upperAscii(y); });
    if (matches) return {entryName, std::nullopt};
  }
  return {};
}

std::optional<DosError> MemoryDirectories::kindOf(const std::string& path, PathKind& kind) {
  kind = isDirectory(path) ? PathKind::kDirectory : PathKind::kMissing;
  for (const auto& [file, bytes] : files) {
    if (same(file, path)) kind = PathKind::kFile;
  }
  return std::nullopt;
}

std::optional<DosError> MemoryDirectories::create(const std::string& path, const std::string&,
                                                  int& handle) {
  created.push_back(path);
  if (auto error = plannedFault(fault, calls_, MemoryFileSystem::Operation::kCreate)) {
    return refuse(*error, reason);
  }
  if (!isDirectory(parentOf(path))) {
    return refuse(kPathNotFound, "there is no directory " + parentOf(path));
  }
  if (isDirectory(path)) return refuse(kAccessDenied, "it is a directory");
  handle = nextHandle_++;
  open_[handle] = {path, {}};
  return std::nullopt;
}

std::optional<DosError> MemoryDirectories::write(int handle, std::string_view bytes,
                                                 size_t& taken) {
  if (auto error = plannedFault(fault, calls_, MemoryFileSystem::Operation::kWrite)) {
    return refuse(*error, reason);
  }
  open_.at(handle).second.append(bytes);
  taken = bytes.size();
  return std::nullopt;
}

std::optional<DosError> MemoryDirectories::close(int handle) {
  auto [path, bytes] = std::move(open_.at(handle));
  open_.erase(handle);
  auto error = plannedFault(fault, calls_, MemoryFileSystem::Operation::kClose);
  if (!error || error->inPlace) files[path] = std::move(bytes);
  if (error) return refuse(*error, reason);
  return std::nullopt;
}

std::optional<DosError> MemoryDirectories::read(const std::string& path, const std::string&,
                                                std::string& bytes) {
  for (const auto& [file, content] : files) {
    if (same(file, path)) {
      bytes = content;
      return std::nullopt;
    }
  }
  return refuse(DosError{false, 2}, "No such file or directory");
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

int writeWholeFile(DosFileSystem& fileSystem, std::string_view dosName, std::string_view text) {
  OutputFiles files(fileSystem);
  int failure = failureOf([&] {
    files.openOutput(1, dosName);
    files.fileText(1, text);
    files.closeFile(1);
  });
  files.closeAllFiles();
  return failure;
}

std::optional<std::string> readDosFile(DosFileSystem& fileSystem, std::string_view dosName) {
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
