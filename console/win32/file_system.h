// Files on Windows by host paths, whose names ignore case; an unmapped DOS
// drive is the real drive of that letter. A file is replaced whole: written beside the old
// one, flushed, given the old one's hidden and system attributes, and moved
// over it, tried again for a moment while another process holds the old one;
// a device name is written in place. Paths beyond MAX_PATH are served.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace vx {

// Reads the whole file that `name` (as the wide-character calls take it)
// names into `bytes` as System::readFile reads it: 0, or the system's error
// code with `reason` in words. A directory, a device (a console, a serial
// port, NUL) and a file larger than kMaxWholeFileBytes are refused; a pipe is
// read to its writer's end.
DWORD readWholeFile(const std::wstring& name, std::string& bytes, std::string& reason);

class WindowsFileSystem : public FileSystem {
 public:
  // In the process's working directory, unless `workingDirectory` is given.
  explicit WindowsFileSystem(std::string workingDirectory = processDirectory())
      : workingDirectory_(std::move(workingDirectory)) {}
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  // A read-only file or a directory of the name is refused as access denied.
  std::optional<DosError> create(const std::string& path, const std::string& drive,
                                 int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;
  void discard(int handle) override;
  std::optional<DosError> read(const std::string& path, const std::string& drive,
                               std::string& bytes) override;
  std::string placeOf(const std::string& path, const std::string&) override { return path; }
  std::string lastErrorReason() override { return reason_; }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind_, {}); }

  bool namesIgnoreCase() override { return true; }
  std::string workingDirectory() override { return workingDirectory_; }
  std::string unmappedDriveRoot(int drive) override;
  // Made absolute, as the long form of a path needs it.
  std::string drivePath(const std::string& directory) override;
  std::string canonical(const std::string& path) override { return drivePath(path); }
  std::string childPath(const std::string& directory, const std::string& name) override;
  // Windows keeps a directory in use from being renamed: its path stays.
  std::string shownPath(const std::string& path) override { return path; }
  Entry entryMatching(const std::string&, const std::string& name, const std::string&) override {
    return {name, {}};
  }
  std::optional<DosError> kindOf(const std::string& path, PathKind& kind) override;

  // The process's working directory, or "." when it cannot be had.
  static std::string processDirectory();

  // Drops every file unfinished, the one being moved in place too; for the
  // control handler's thread, while the main thread is held in a blocking
  // call.
  void abandonAll();

 private:
  // The DOS error for the thread's last error, or for `error`, its message kept.
  DosError failed();
  DosError failedWith(DWORD error);

  struct OpenFile {
    HANDLE file;
    std::wstring temporary;  // empty for a device written in place
    std::wstring target;
  };

  std::optional<DosError> moveInPlace(const OpenFile& file);
  void removeTemporary(const std::wstring& temporary);

  std::string workingDirectory_;
  std::map<int, OpenFile> open_;
  std::wstring replacing_;  // the temporary whose move is being tried again
  int nextHandle_ = 1;
  std::string reason_;
  std::vector<std::string> leftBehind_;
};

}  // namespace vx
