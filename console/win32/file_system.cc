#include "console/win32/file_system.h"

#include <algorithm>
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

DWORD refusedWith(DWORD error, std::string& reason) {
  reason = systemMessage(error);
  return error;
}

// Reads to the end, or to one byte beyond the limit.
DWORD readToTheEnd(HANDLE file, std::string& bytes, std::string& reason) {
  bytes.clear();
  char buffer[16384];
  for (;;) {
    DWORD wanted =
        static_cast<DWORD>(std::min(sizeof buffer, kMaxWholeFileBytes + 1 - bytes.size()));
    DWORD n = 0;
    if (!ReadFile(file, buffer, wanted, &n, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return 0;  // the writer has closed its end
      return refusedWith(error, reason);
    }
    if (n == 0) return 0;
    if (!takeWithinTheLimit(bytes, {buffer, n}, reason)) return ERROR_FILE_TOO_LARGE;
  }
}

}  // namespace

DWORD readWholeFile(const std::wstring& name, std::string& bytes, std::string& reason) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = "it is a directory";
    return ERROR_DIRECTORY;
  }
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return refusedWith(GetLastError(), reason);
  DWORD error = 0;
  DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    // A console or a serial port would hold the run until someone typed.
    reason = "it is a device, not a file";
    error = ERROR_BAD_DEVICE;
  } else {
    error = readToTheEnd(file, bytes, reason);
  }
  CloseHandle(file);
  return error;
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

std::optional<DosError> WindowsFileSystem::kindOf(const std::string& path, PathKind& kind) {
  DWORD attributes = GetFileAttributesW(hostName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    kind = PathKind::kMissing;
  } else {
    kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::kDirectory : PathKind::kFile;
  }
  return std::nullopt;
}

DosError WindowsFileSystem::failed() {
  return failedWith(GetLastError());
}

DosError WindowsFileSystem::failedWith(DWORD error) {
  reason_ = systemMessage(error);
  return dosErrorForWindows(error);
}

std::optional<DosError> WindowsFileSystem::read(const std::string& path, const std::string&,
                                                std::string& bytes) {
  std::string reason;
  if (DWORD error = readWholeFile(hostName(path), bytes, reason)) {
    DosError dosError = failedWith(error);
    reason_ = reason;
    return dosError;
  }
  return std::nullopt;
}

WindowsFileSystem::~WindowsFileSystem() {
  while (!open_.empty()) discard(open_.begin()->first);
}

std::optional<DosError> WindowsFileSystem::create(const std::string& path, const std::string&,
                                                  int& handle) {
  std::wstring target = hostName(path);
  std::string fileName(baseNameOf(path));
  OpenFile file{INVALID_HANDLE_VALUE, {}, target};
  if (isDeviceName(fileName)) {
    file.file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  } else {
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
      reason_ =
          attributes & FILE_ATTRIBUTE_DIRECTORY ? "it is a directory" : "the file is read-only";
      return kAccessDenied;
    }
    do {
      file.temporary = temporaryName(path);
      file.file = CreateFileW(file.temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (file.file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS);
  }
  if (file.file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    reason_ = systemMessage(error);
    return dosErrorForCreate(error, volumeFlags(target));
  }
  handle = nextHandle_++;
  open_[handle] = std::move(file);
  return std::nullopt;
}

std::optional<DosError> WindowsFileSystem::write(int handle, std::string_view bytes,
                                                 size_t& taken) {
  auto file = open_.find(handle);
  if (file == open_.end()) {
    reason_ = "the file is not open";
    return kInvalidHandle;
  }
  DWORD written = 0;
  if (!WriteFile(file->second.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                 nullptr)) {
    DosError error = failed();
    if (!error.diskFull) return error;
    written = 0;  // a full disk takes nothing
  }
  taken = written;
  return std::nullopt;
}

std::optional<DosError> WindowsFileSystem::close(int handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) {
    reason_ = "the file is not open";
    return kInvalidHandle;
  }
  OpenFile file = std::move(found->second);
  open_.erase(found);
  if (file.temporary.empty()) {  // a device: nothing to flush or move
    CloseHandle(file.file);
    return std::nullopt;
  }
  std::optional<DosError> error;
  if (!FlushFileBuffers(file.file)) {
    DosError flushError = failed();
    error = flushError.diskFull ? flushError : kWriteFault;
  }
  CloseHandle(file.file);
  if (!error) error = moveInPlace(file);
  if (error) removeTemporary(file.temporary);
  return error;
}

void WindowsFileSystem::removeTemporary(const std::wstring& temporary) {
  if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    leftBehind_.push_back(narrow(temporary));
  }
}

std::optional<DosError> WindowsFileSystem::moveInPlace(const OpenFile& file) {
  DWORD kept = GetFileAttributesW(file.target.c_str());
  if (kept != INVALID_FILE_ATTRIBUTES && (kept & kKeptAttributes)) {
    SetFileAttributesW(file.temporary.c_str(), kept & kKeptAttributes);
  }
  auto move = [&] {
    return MoveFileExW(file.temporary.c_str(), file.target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  if (move()) return std::nullopt;
  DWORD error = GetLastError();
  if (!worthRetrying(error, GetFileAttributesW(file.target.c_str()))) return failedWith(error);
  replacing_ = file.temporary;
  BlockingCall blocking;
  DWORD start = GetTickCount();
  bool moved = false;
  while (!moved && GetTickCount() - start < kRetryForMs) {
    // A break ends the run here and now, the old file kept.
    if (requestedExitStatus() != 0) endForRequest();
    Sleep(kRetryStepMs);
    moved = move();
    if (!moved) error = GetLastError();
    if (!moved && !worthRetrying(error, GetFileAttributesW(file.target.c_str()))) break;
  }
  replacing_.clear();
  if (moved) return std::nullopt;
  return failedWith(error);
}

void WindowsFileSystem::abandonAll() {
  for (auto& [handle, file] : open_) {
    CloseHandle(file.file);
    if (!file.temporary.empty()) DeleteFileW(file.temporary.c_str());
  }
  if (!replacing_.empty()) DeleteFileW(replacing_.c_str());
}

void WindowsFileSystem::discard(int handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) return;
  OpenFile file = std::move(found->second);
  open_.erase(found);
  CloseHandle(file.file);
  if (!file.temporary.empty()) removeTemporary(file.temporary);
}

}  // namespace vx
