// Output files on Windows: a DOS path is the host's own path, its drive letter
// the real drive, unless a DOSBox mount or VORTELIX_DRIVE_<letter> maps the
// drive onto a directory. A file is replaced whole: written beside the old
// one, flushed, given the old one's hidden and system attributes, and moved
// over it, tried again for a moment while another process holds the old one;
// a device name is written in place. Paths beyond MAX_PATH are served.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "drive_map.h"
#include "platform.h"

namespace vx {

// An unmapped drive is the real drive of that letter.
struct WindowsDrives : DriveMap {
  std::string workingDirectory;

  // `drives`, and the process's working directory.
  static WindowsDrives inWorkingDirectory(const DriveMap& drives = {});
};

// Reads the whole file that `name` (as the wide-character calls take it)
// names into `bytes` as System::readFile reads it: 0, or the system's error
// code with `reason` in words. A directory, a device (a console, a serial
// port, NUL) and a file larger than kMaxWholeFileBytes are refused; a pipe is
// read to its writer's end.
DWORD readWholeFile(const std::wstring& name, std::string& bytes, std::string& reason);

struct WindowsPath {
  std::string path;  // with an error, as far as it is known
  std::optional<DosError> error;
  std::string reason;  // of the error, in words
};

// The host path of a DOS path, by the rules of locateDosPath. The current
// drive is the drive whose root (a mapped directory, or the real drive's
// root) holds the working directory, the deepest one; names compare without
// regard to case, as the host's do. A root that is no directory is no such
// drive.
WindowsPath resolveWindowsPath(std::string_view dosPath, const WindowsDrives& drives);

class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(WindowsDrives drives) : drives_(std::move(drives)) {}
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  // A read-only file or a directory of the name is refused as access denied.
  std::optional<DosError> create(std::string_view dosPath, int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;
  void discard(int handle) override;
  std::optional<DosError> read(std::string_view dosPath, std::string& bytes) override;
  std::string hostPath(std::string_view dosPath) override;
  std::string lastErrorReason() override { return reason_; }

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

  WindowsDrives drives_;
  std::map<int, OpenFile> open_;
  std::wstring replacing_;  // the temporary whose move is being tried again
  int nextHandle_ = 1;
  std::string reason_;
};

}  // namespace vx
