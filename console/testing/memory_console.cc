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
    if (!steps_.empty()) input.failure = std::get<End>(steps_.front()).failure;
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

MemoryHostFileSystem::MemoryHostFileSystem(bool asWindows, std::string workingDirectory)
    : working(std::move(workingDirectory)), asWindows_(asWindows) {
  directories.insert(working);
}

std::optional<MemoryHostFileSystem::Fault> MemoryHostFileSystem::faultAt(Operation operation) {
  int call = ++calls_[static_cast<int>(operation)];
  if (!fault || fault->operation != operation || fault->call != call) return std::nullopt;
  faultFired = true;
  return fault;
}

FileError MemoryHostFileSystem::faultError(const Fault& planned) const {
  return {planned.error, FileError::Fact::kWords, reason, {}};
}

bool MemoryHostFileSystem::same(std::string_view a, std::string_view b) const {
  if (!asWindows_) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperAscii(x) == upperAscii(y);
         });
}

std::string MemoryHostFileSystem::parentOf(const std::string& path) const {
  size_t separator = path.find_last_of(asWindows_ ? "\\/" : "/");
  if (separator == std::string::npos) return {};
  std::string parent = path.substr(0, separator == 0 ? 1 : separator);
  if (asWindows_ && parent.size() == 2 && parent[1] == ':') parent += '\\';
  return parent;
}

bool MemoryHostFileSystem::isDirectory(const std::string& path) const {
  return std::any_of(directories.begin(), directories.end(),
                     [&](const std::string& d) { return same(d, path); });
}

std::string MemoryHostFileSystem::unmappedDriveRoot(int drive) {
  if (!asWindows_) return {};
  return std::string(1, static_cast<char>('A' + drive)) + ":\\";
}

std::string MemoryHostFileSystem::canonical(const std::string& path) {
  return isDirectory(path) ? path : std::string();
}

std::string MemoryHostFileSystem::childPath(const std::string& directory, const std::string& name) {
  if (!asWindows_) return directory + '/' + name;
  bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  return separated ? directory + name : directory + '\\' + name;
}

Result<std::optional<std::string>> MemoryHostFileSystem::entryMatching(const std::string& directory,
                                                                       const std::string& name,
                                                                       const std::string&) {
  using Name = std::optional<std::string>;
  if (asWindows_) return Name(name);
  std::string exact = childPath(directory, name);
  if (isDirectory(exact) || files.count(exact)) return Name(name);
  if (unlistable.count(directory)) {
    return FileError{kAccessDenied, FileError::Fact::kWords, "Permission denied", {}};
  }
  std::vector<std::string> entries(directories.begin(), directories.end());
  for (const auto& [path, bytes] : files) entries.push_back(path);
  for (const std::string& entry : entries) {
    if (parentOf(entry) != directory || entry == directory) continue;
    std::string entryName = entry.substr(entry.find_last_of('/') + 1);
    bool matches = entryName.size() == name.size() &&
                   std::equal(name.begin(), name.end(), entryName.begin(),
                              [](char x, char y) { return upperAscii(x) == upperAscii(y); });
    if (matches) return Name(entryName);
  }
  return Name();
}

Result<PathKind> MemoryHostFileSystem::kindOf(const std::string& path) {
  PathKind kind = isDirectory(path) ? PathKind::kDirectory : PathKind::kMissing;
  for (const auto& [file, bytes] : files) {
    if (same(file, path)) kind = PathKind::kFile;
  }
  return kind;
}

// A new file of the memory's: its bytes, put in `files` when it is closed.
class MemoryHostFileSystem::File : public NewFile {
 public:
  File(MemoryHostFileSystem& host, std::string path) : host_(host), path_(std::move(path)) {
    ++host_.open_;
  }
  ~File() override {
    if (open_) host_.discarded.push_back(path_);
    finish();
  }

  Result<size_t> write(std::string_view bytes) override {
    if (auto planned = host_.faultAt(Operation::kWrite)) return host_.faultError(*planned);
    size_t taken = std::min(bytes.size(), host_.spaceLeft);
    host_.spaceLeft -= taken;
    bytes_.append(bytes.substr(0, taken));
    return taken;
  }

  Closed close() override {
    finish();
    auto planned = host_.faultAt(Operation::kClose);
    bool inPlace = !planned || planned->inPlace;
    if (inPlace) host_.files[path_] = std::move(bytes_);
    if (!planned) {
      host_.closed.push_back(path_);
      return {true, std::nullopt};
    }
    if (!inPlace) host_.discarded.push_back(path_);
    return {inPlace, host_.faultError(*planned)};
  }

 private:
  void finish() {
    if (std::exchange(open_, false)) --host_.open_;
  }

  MemoryHostFileSystem& host_;
  std::string path_;
  std::string bytes_;
  bool open_ = true;
};

Result<std::unique_ptr<NewFile>> MemoryHostFileSystem::create(const std::string& path,
                                                              const std::string&) {
  created.push_back(path);
  if (auto planned = faultAt(Operation::kCreate)) return faultError(*planned);
  if (everyDirectory) {
    for (std::string parent = parentOf(path); !parent.empty() && !isDirectory(parent);
         parent = parentOf(parent)) {
      directories.insert(parent);
    }
  }
  if (!isDirectory(parentOf(path))) {
    return FileError{kPathNotFound, FileError::Fact::kNoDirectory, {}, parentOf(path)};
  }
  if (isDirectory(path)) return FileError{kAccessDenied, FileError::Fact::kDirectory, {}, path};
  return std::unique_ptr<NewFile>(std::make_unique<File>(*this, path));
}

Result<std::string> MemoryHostFileSystem::read(const std::string& path, const std::string&) {
  for (const auto& [file, content] : files) {
    if (same(file, path)) return content;
  }
  return FileError{kFileNotFound, FileError::Fact::kWords, "No such file or directory", {}};
}

namespace {

constexpr std::string_view kMemoryWorking = "M:\\WORK\\";

std::string dosNameOf(const std::string& hostPath) {
  if (hostPath.starts_with(kMemoryWorking)) return hostPath.substr(kMemoryWorking.size());
  return hostPath;
}

std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostPaths) {
  std::vector<std::string> names;
  names.reserve(hostPaths.size());
  for (const std::string& path : hostPaths) names.push_back(dosNameOf(path));
  return names;
}

std::string hostPathOf(std::string_view dosName) {
  bool onADrive = dosName.size() >= 2 && dosName[1] == ':';
  return onADrive ? std::string(dosName) : std::string(kMemoryWorking) + std::string(dosName);
}

}  // namespace

MemoryDrives::MemoryDrives() {
  disk.everyDirectory = true;
  for (char drive = 'A'; drive <= 'Z'; ++drive) disk.directories.insert({drive, ':', '\\'});
}

std::map<std::string, std::string> MemoryDrives::files() const {
  std::map<std::string, std::string> byName;
  for (const auto& [path, bytes] : disk.files) byName[dosNameOf(path)] = bytes;
  return byName;
}

std::string MemoryDrives::file(std::string_view dosName) const {
  auto found = disk.files.find(hostPathOf(dosName));
  return found == disk.files.end() ? std::string() : found->second;
}

void MemoryDrives::put(std::string_view dosName, std::string bytes) {
  disk.files[hostPathOf(dosName)] = std::move(bytes);
}

std::vector<std::string> MemoryDrives::closed() const {
  return dosNamesOf(disk.closed);
}

std::vector<std::string> MemoryDrives::discarded() const {
  return dosNamesOf(disk.discarded);
}

// Only ProgramFailure becomes a number; any other exception passes through to the test.
int failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramFailure& failure) {
    return failure.failure;
  }
  return 0;
}

int writeWholeFile(DriveFileSystem& fileSystem, std::string_view dosName, std::string_view text) {
  OutputFiles files(fileSystem);
  int failure = failureOf([&] {
    files.openOutput(1, dosName);
    files.fileText(1, text);
    files.closeFile(1);
  });
  files.closeAllFiles();
  return failure;
}

std::optional<std::string> readDosFile(DriveFileSystem& fileSystem, std::string_view dosName) {
  Result<std::string> bytes = fileSystem.read(dosName);
  if (!bytes.ok()) return std::nullopt;
  return std::move(*bytes);
}

std::string rowText(const ScreenState& screen, int r) {
  std::string text;
  for (int c = 1; c <= screen.width; ++c) text += static_cast<char>(screen.cell(r, c).character);
  return text;
}

}  // namespace vx
