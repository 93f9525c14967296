#include "console/win32/file_system.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "console/ascii.h"
#include "console/path_text.h"
#include "console/replacement_name.h"
#include "console/safe_text.h"
#include "console/whole_file.h"
#include "console/win32/control.h"
#include "console/win32/mappings.h"

namespace vx {

namespace {

// The absolute form of a path, with no separator at its end but a root's.
std::string absolute(const std::string& path) {
  wchar_t full[MAX_PATH * 4];
  DWORD n =
      GetFullPathNameW(wide(path).c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  std::string result = n > 0 && n < std::size(full) ? narrow(full) : path;
  while (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) result.pop_back();
  return result;
}

// The name the system's calls take for an absolute host path in UTF-8.
std::wstring hostName(const std::string& path) {
  return longPathForm(wide(path));
}

// DOS's device names, which stand for a device in every directory.
bool isDeviceName(std::string name) {
  name = upperAscii(name.substr(0, name.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

std::wstring temporaryName(const std::string& target) {
  static std::mt19937_64 random{std::random_device{}()};
  std::string_view name = baseNameOf(target);
  return hostName(target.substr(0, target.size() - name.size()) +
                  replacementFileName(name, random()));
}

DWORD volumeFlags(const std::wstring& path) {
  wchar_t volume[MAX_PATH * 4];
  DWORD flags = 0;
  if (GetVolumePathNameW(path.c_str(), volume, static_cast<DWORD>(std::size(volume)))) {
    GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  }
  return flags;
}

// What a replacement keeps of the file it replaces, as the POSIX host keeps
// a file's permissions.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// How long, and how often, a target that another process holds is tried.
constexpr DWORD kRetryForMs = 1000;
constexpr DWORD kRetryStepMs = 20;

// Reads to the end, or to one byte beyond the limit.
Result<std::string> readToTheEnd(HANDLE file) {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    DWORD wanted =
        static_cast<DWORD>(std::min(sizeof buffer, kMaxWholeFileBytes + 1 - bytes.size()));
    DWORD n = 0;
    if (!ReadFile(file, buffer, wanted, &n, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return bytes;  // the writer has closed its end
      return hostError(error);
    }
    if (n == 0) return bytes;
    if (!takeWithinTheLimit(bytes, {buffer, n})) {
      return FileError{
          dosErrorForWindows(ERROR_FILE_TOO_LARGE), FileError::Fact::kTooLarge, {}, {}};
    }
  }
}

}  // namespace

FileError hostError(DWORD error) {
  return {dosErrorForWindows(error), FileError::Fact::kWords, systemMessage(error), {}};
}

Result<std::string> readWholeFile(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return FileError{dosErrorForWindows(ERROR_DIRECTORY), FileError::Fact::kDirectory, {}, {}};
  }
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return hostError(GetLastError());
  DWORD type = GetFileType(file);
  Result<std::string> bytes =
      type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE
          // A console or a serial port would hold the run until someone typed.
          ? Result<std::string>(
                FileError{dosErrorForWindows(ERROR_BAD_DEVICE), FileError::Fact::kDevice, {}, {}})
          : readToTheEnd(file);
  CloseHandle(file);
  return bytes;
}

SerialDevice lookAtDosDevice(const std::string& name) {
  SerialDevice device;
  device.path = name;
  wchar_t target[1024];
  device.present =
      QueryDosDeviceW(wide(name).c_str(), target, static_cast<DWORD>(std::size(target))) != 0 ||
      GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  return device;
}

std::string WindowsFileSystem::processDirectory() {
  wchar_t working[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(working)), working);
  return n > 0 && n < std::size(working) ? narrow(working) : ".";
}

std::string WindowsFileSystem::unmappedDriveRoot(int drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ":\\";
}

std::string WindowsFileSystem::drivePath(const std::string& directory) {
  return absolute(directory);
}

std::string WindowsFileSystem::childPath(const std::string& directory, const std::string& name) {
  bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  return separated ? directory + name : directory + '\\' + name;
}

Result<PathKind> WindowsFileSystem::kindOf(const std::string& path) {
  DWORD attributes = GetFileAttributesW(hostName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::kDirectory : PathKind::kFile;
}

Result<std::string> WindowsFileSystem::read(const std::string& path, const std::string&) {
  return readWholeFile(hostName(path));
}

// A new file: a temporary beside its target, moved over it when closed, or a
// device, written where it is.
class WindowsFileSystem::File : public NewFile {
 public:
  File(WindowsFileSystem& host, HANDLE file, std::wstring temporary, std::wstring target)
      : host_(host), file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {
    host_.open_.push_back(this);
  }
  // Dropped unfinished, unless closed.
  ~File() override {
    if (!finish()) return;
    CloseHandle(file_);
    if (!temporary_.empty()) host_.removeTemporary(temporary_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  Result<size_t> write(std::string_view bytes) override {
    DWORD written = 0;
    if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      FileError error = hostError(GetLastError());
      if (error.error != kDiskFull) return error;
      written = 0;  // a full disk takes nothing
    }
    return static_cast<size_t>(written);
  }

  Closed close() override {
    finish();
    if (temporary_.empty()) {  // a device: nothing to flush or move
      CloseHandle(file_);
      return {true, std::nullopt};
    }
    Status error;
    if (!FlushFileBuffers(file_)) {
      error = hostError(GetLastError());
      if (error->error != kDiskFull) error->error = kWriteFault;
    }
    CloseHandle(file_);
    if (!error) error = moveInPlace();
    if (error) host_.removeTemporary(temporary_);
    return {!error, std::move(error)};
  }

  // For abandonAll(), from another thread: only what the system calls need.
  void abandon() {
    CloseHandle(file_);
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  }

 private:
  // Takes the file off the list of those not closed; false when it was not on it.
  bool finish() {
    auto found = std::find(host_.open_.begin(), host_.open_.end(), this);
    if (found == host_.open_.end()) return false;
    host_.open_.erase(found);
    return true;
  }
  Status moveInPlace();

  WindowsFileSystem& host_;
  HANDLE file_;
  std::wstring temporary_;  // empty for a device written in place
  std::wstring target_;
};

Result<std::unique_ptr<NewFile>> WindowsFileSystem::create(const std::string& path,
                                                           const std::string&) {
  std::wstring target = hostName(path);
  std::string fileName(baseNameOf(path));
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporary;
  if (isDeviceName(fileName)) {
    file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  } else {
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
      FileError::Fact fact = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileError::Fact::kDirectory
                                                                   : FileError::Fact::kReadOnly;
      return FileError{kAccessDenied, fact, {}, path};
    }
    do {
      temporary = temporaryName(path);
      file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS);
  }
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    FileError refused = hostError(error);
    refused.error = dosErrorForCreate(error, volumeFlags(target));
    return refused;
  }
  return std::unique_ptr<NewFile>(
      std::make_unique<File>(*this, file, std::move(temporary), std::move(target)));
}

void WindowsFileSystem::removeTemporary(const std::wstring& temporary) {
  if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    leftBehind_.push_back(narrow(temporary));
  }
}

Status WindowsFileSystem::File::moveInPlace() {
  DWORD kept = GetFileAttributesW(target_.c_str());
  if (kept != INVALID_FILE_ATTRIBUTES && (kept & kKeptAttributes)) {
    SetFileAttributesW(temporary_.c_str(), kept & kKeptAttributes);
  }
  auto move = [&] {
    return MoveFileExW(temporary_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  if (move()) return std::nullopt;
  DWORD error = GetLastError();
  if (!worthRetrying(error, GetFileAttributesW(target_.c_str()))) return hostError(error);
  host_.replacing_ = temporary_;
  BlockingCall blocking;
  DWORD start = GetTickCount();
  bool moved = false;
  while (!moved && GetTickCount() - start < kRetryForMs) {
    // A break ends the run here and now, the old file kept.
    if (requestedExitStatus() != 0) endForRequest();
    Sleep(kRetryStepMs);
    moved = move();
    if (!moved) error = GetLastError();
    if (!moved && !worthRetrying(error, GetFileAttributesW(target_.c_str()))) break;
  }
  host_.replacing_.clear();
  if (moved) return std::nullopt;
  return hostError(error);
}

void WindowsFileSystem::abandonAll() {
  for (File* file : open_) file->abandon();
  if (!replacing_.empty()) DeleteFileW(replacing_.c_str());
}

}  // namespace vx
