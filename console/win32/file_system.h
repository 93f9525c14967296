// Files on Windows by host paths, whose names ignore case; an unmapped DOS
// drive is the real drive of that letter. A file is replaced whole: written beside the old
// one, flushed, given the old one's hidden and system attributes, and moved
// over it, tried again for a moment while another process holds the old one;
// a device name is written in place. Paths beyond MAX_PATH are served.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace vx {

// The error of a Windows error code, with the system's message for it.
FileError hostError(DWORD error);

// Reads the whole file that `name` (as the wide-character calls take it)
// names as System::readFile reads it. A directory, a device (a console, a
// serial port, NUL) and a file larger than kMaxWholeFileBytes are refused; a
// pipe is read to its writer's end.
Result<std::string> readWholeFile(const std::wstring& name);

// The DOS device `name` (COM1, say) for System::serialDevice: whether
// Windows has it, looked up by its name and never opened; who may open it is
// not told without opening it.
SerialDevice lookAtDosDevice(const std::string& name);

class WindowsFileSystem : public FileSystem {
 public:
  // In the process's working directory, unless `workingDirectory` is given.
  // The new files it gives must be gone before it is.
  explicit WindowsFileSystem(std::string workingDirectory = processDirectory())
      : workingDirectory_(std::move(workingDirectory)) {}
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  // A read-only file or a directory of the name is refused as access denied.
  Result<std::unique_ptr<NewFile>> create(const std::string& path,
                                          const std::string& drive) override;
  Result<std::string> read(const std::string& path, const std::string& drive) override;
  std::string placeOf(const std::string& path, const std::string&) override { return path; }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind_, {}); }

  bool namesIgnoreCase() override { return true; }
  std::string workingDirectory() override { return workingDirectory_; }
  std::string unmappedDriveRoot(int drive) override;
  // Made absolute, as the long form of a path needs it.
  std::string drivePath(const std::string& directory) override;
  // The drive's own root: Windows keeps a directory in use from being renamed.
  std::string currentDriveRoot(const std::string& root, size_t) override { return root; }
  std::string canonical(const std::string& path) override { return drivePath(path); }
  std::string childPath(const std::string& directory, const std::string& name) override;
  // Windows keeps a directory in use from being renamed: its path stays.
  std::string shownPath(const std::string& path) override { return path; }
  Result<std::optional<std::string>> entryMatching(const std::string&, const std::string& name,
                                                   const std::string&) override {
    return std::optional<std::string>(name);
  }
  Result<PathKind> kindOf(const std::string& path) override;

  // The process's working directory, or "." when it cannot be had.
  static std::string processDirectory();

  // Drops every file unfinished, the one being moved in place too; for the
  // control handler's thread, while the main thread is held in a blocking
  // call.
  void abandonAll();

 private:
  class File;

  void removeTemporary(const std::wstring& temporary);

  std::string workingDirectory_;
  std::vector<File*> open_;  // the new files not yet closed, for abandonAll()
  std::wstring replacing_;   // the temporary whose move is being tried again
  std::vector<std::string> leftBehind_;
};

}  // namespace vx
