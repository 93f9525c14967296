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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "console/posix/paths.h"

namespace vx {

// The DOS error for a host error number: what the failure tables expect of
// a failed create, write or close.
DosError dosErrorFor(int errorNumber);

// The error of a host error number, with the system's words for it.
FileError hostError(int errorNumber);

// Reads the whole file at a host path as System::readFile reads it: a
// directory, a device, a FIFO that no process has open for writing and a
// file larger than kMaxWholeFileBytes are refused.
Result<std::string> readWholeFile(const std::string& path);
// The same for the entry `name` of the directory `at`, which is no link to
// be followed.
Result<std::string> readWholeEntry(int at, const std::string& name);

// The device at `path` for System::serialDevice: looked at, never opened;
// whether this process may open it for reading and writing as the kernel
// decides by its effective user and groups, and its owner and group named by
// /etc/passwd and /etc/group.
SerialDevice lookAtDevice(const std::string& path);

// System::firstListeningPort: 0 for the effective user 0, else the kernel's
// net.ipv4.ip_unprivileged_port_start, and 1024 where that cannot be read.
int firstListeningPort();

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
  // its place meanwhile, and "." is that directory itself. A drive's
  // directory is reached by the walk's rule (paths.h), from the root or from
  // the working directory, the first time a file operation needs it, and
  // held from then on. The error, with the directory's path, when the
  // working directory cannot be opened.
  // The new files it gives must be gone before it is.
  static Result<std::unique_ptr<PosixFileSystem>> open(std::string workingDirectory = ".",
                                                       FileCalls calls = {});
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
  Result<std::unique_ptr<NewFile>> create(const std::string& path,
                                          const std::string& drive) override;
  Result<std::string> read(const std::string& path, const std::string& drive) override;
  std::string placeOf(const std::string& path, const std::string& drive) override {
    return walk(path, drive, false).path;
  }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind_, {}); }

  bool namesIgnoreCase() override { return false; }
  std::string workingDirectory() override { return "."; }
  std::string unmappedDriveRoot(int) override { return {}; }
  std::string drivePath(const std::string& directory) override { return directory; }
  // Up from the held working directory.
  std::string currentDriveRoot(const std::string& root, size_t levels) override;
  // Where the directory is now, reached by the walk's rule without holding
  // it, as the kernel names it.
  std::string canonical(const std::string& path) override;
  std::string childPath(const std::string& directory, const std::string& name) override {
    return directory + '/' + name;
  }
  // A held directory where it is now: the process's own asked with getcwd()
  // again, any other as the kernel names its descriptor.
  std::string shownPath(const std::string& path) override;
  // Found by the walk that create() makes. A directory that may be searched
  // but not listed gives only the exact name.
  Result<std::optional<std::string>> entryMatching(const std::string& directory,
                                                   const std::string& name,
                                                   const std::string& drive) override;
  // A directory removed since it was held is not there.
  Result<PathKind> kindOf(const std::string& drive) override;

 private:
  class File;
  struct HeldDrive {
    Descriptor directory;
    std::string shownAtFirst;  // its path when it was first reached
  };

  PosixFileSystem(Descriptor held, std::string heldAtStart, FileCalls calls)
      : held_(std::move(held)), heldAtStart_(std::move(heldAtStart)), calls_(calls) {}

  // The directory of `drive`, held from its first walk on; the walk's error
  // when it cannot be reached.
  Result<int> reach(const std::string& drive);
  // The walk of `path` below `drive` to its file, or into it when `intoLast`.
  HostPath walk(const std::string& path, const std::string& drive, bool intoLast);

  Descriptor held_;          // the working directory
  std::string heldAtStart_;  // its path when it was opened
  FileCalls calls_;
  std::map<std::string, HeldDrive> drives_;  // by the path that names them
  std::vector<std::string> leftBehind_;
};

}  // namespace vx
