// DOS paths on this host: a drive letter stands for a directory, and names
// are found regardless of case.
#pragma once

#include <sys/stat.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "drive_map.h"
#include "platform.h"

namespace vx {

// An unmapped drive stands for the working directory.
struct DriveRoots : DriveMap {
  std::string workingDirectory;

  // `drives`, and the process's working directory.
  static DriveRoots inWorkingDirectory(const DriveMap& drives = {});
};

// An open file descriptor, closed with its holder.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

struct HostPath {
  std::string path;               // the file to write; with an error, as far as it is known
  std::optional<DosError> error;  // set when the path cannot lead there
  std::string reason;             // why not, in words
  // Without an error: the directory that holds the file, as the walk opened
  // it (for *at calls, not for reading), and the file's name in it, which is
  // no symbolic link when the walk ended.
  Descriptor directory;
  std::string name;
};

// Resolves a DOS path by the rules of locateDosPath. The current drive is the
// mapped drive whose root holds the working directory (the deepest one), with
// the working directory as its current directory; an unmapped drive's root is
// the working directory. A write-protected drive refuses every file as a
// write-protected disk, a disk image as a drive not ready; a root that is no
// directory is no such drive.
// Directories on the way must exist; each name, and the file's own, matches
// an existing entry regardless of case (an exact match first), else the file
// is named as given; a directory that cannot be listed is searched for the
// exact name only. Below the root, each symbolic link met (a directory on
// the way, the file's own name, and those in the links' targets) is followed
// only as the kernel's protected-symlinks rule allows, whatever the machine
// sets: not when it lies in a sticky directory that anyone may write and
// neither this user nor the directory's owner owns it (access denied); a
// dangling link alike. At most 40 links in all, as the kernel follows.
// Total: any path on any state of the file system gives a path or an error.
HostPath resolveDosPath(std::string_view dosPath, const DriveRoots& roots);

// Whether a file or link owned by `owner` in a directory with `directory`'s
// mode and owner may be used by this user, by the kernel's protected-symlinks
// and protected-regular rules.
bool ownerTrusted(uid_t owner, const struct stat& directory);

}  // namespace vx
