// Files on the host by host paths, each write one system call. A regular
// file is replaced whole: the bytes go to a new file beside it, which is put
// on the disk and renamed over the name, all in the directory the path walk
// opened. A device or FIFO of that name is written in place, without waiting
// for it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "console/posix/paths.h"

namespace vx {

// The DOS error for a host error number: what the failure tables expect of
// a failed create, write or close.
DosError dosErrorFor(int errorNumber);

// Reads the whole file at a host path into `bytes` as System::readFile
// reads it: 0, or the error number with `reason` in words (EISDIR for a
// directory, ENODEV for a device, ENXIO for a FIFO that no process has open
// for writing, EFBIG for a file larger than kMaxWholeFileBytes).
int readWholeFile(const std::string& path, std::string& bytes, std::string& reason);
// The same for the entry `name` of the directory `at`, which is no link to
// be followed.
int readWholeEntry(int at, const std::string& name, std::string& bytes, std::string& reason);

// The system calls whose failures only a broken disk, a network file system
// or a signal gives; a test puts failing ones in their place.
struct FileCalls {
  int (*fsync)(int fd) = ::fsync;
  int (*close)(int fd) = ::close;
  int (*renameat)(int fromDirectory, const char* from, int toDirectory,
                  const char* to) = ::renameat;
  int (*fchmod)(int fd, mode_t mode) = ::fchmod;
  int (*fstatat)(int directory, const char* path, struct stat* info, int flags) = ::fstatat;
  int (*unlinkat)(int directory, const char* path, int flags) = ::unlinkat;
};

class PosixFileSystem : public FileSystem {
 public:
  // Names compare with case; an unmapped drive is the working directory,
  // the process's own unless `workingDirectory` is given, held open from
  // here on: a relative host path is below it, whatever is moved or put in
  // its place meanwhile, and "." is that directory itself.
  explicit PosixFileSystem(std::string workingDirectory = ".", FileCalls calls = {});
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  // A name that is a read-only file (no write permission bit at all), or one
  // this process may not write, is refused as access denied, whoever runs it;
  // so is a regular file of another user in a sticky directory that anyone
  // may write, unless the directory's owner owns it (the kernel's
  // protected-regular rule, whatever the machine sets).
  // A replacement has the old file's permissions before anything is written
  // to it, and no wider ones at any moment; a new file is made as the umask
  // and the directory's default ACL say.
  std::optional<DosError> create(const std::string& path, const std::string& drive,
                                 int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;
  void discard(int handle) override;
  std::optional<DosError> read(const std::string& path, const std::string& drive,
                               std::string& bytes) override;
  std::string placeOf(const std::string& path, const std::string& drive) override {
    return walkHostPath(path, startAt(drive)).path;
  }
  std::string lastErrorReason() override { return reason_; }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind_, {}); }

  bool namesIgnoreCase() override { return false; }
  std::string workingDirectory() override { return "."; }
  std::string unmappedDriveRoot(int) override { return {}; }
  std::string drivePath(const std::string& directory) override { return directory; }
  std::string canonical(const std::string& path) override;
  std::string childPath(const std::string& directory, const std::string& name) override {
    return directory + '/' + name;
  }
  // The held directory where it is now: the process's own asked with
  // getcwd() again.
  std::string shownPath(const std::string& path) override;
  // Found by the walk that create() makes. A directory that may be searched
  // but not listed gives only the exact name.
  Entry entryMatching(const std::string& directory, const std::string& name,
                      const std::string& drive) override;
  std::optional<DosError> kindOf(const std::string& path, PathKind& kind) override;

 private:
  struct OpenFile {
    Descriptor directory;       // where the file takes its name; none for a device or FIFO
    std::string temporary;      // its name there until then; empty for a device or FIFO
    std::string temporaryPath;  // as messages show it
    std::string target;
    int directoryError = 0;  // why the directory could not be opened to be flushed
    int crashSlot = -1;
  };
  void release(OpenFile& file, bool removeTemporary);
  WalkStart startAt(const std::string& drive) {
    shownDrive_ = shownPath(drive);
    return {held_.get(), drive, shownDrive_};
  }
  // The DOS error for a host error number, its words kept for lastErrorReason().
  DosError failed(int errorNumber);
  // The error of a path that cannot be resolved, its reason kept.
  DosError unresolved(const HostPath& host);

  Descriptor held_;          // the working directory
  std::string heldAtStart_;  // its path when it was opened
  FileCalls calls_;
  std::map<int, OpenFile> open_;
  std::string reason_;
  std::string shownDrive_;  // for the walk under way
  std::vector<std::string> leftBehind_;
};

}  // namespace vx
