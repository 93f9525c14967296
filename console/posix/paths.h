// The walk of a host path below its drive's directory, on descriptors, with
// the links on the way followed only as the kernel's protected-symlinks rule
// allows.
#pragma once

#include <sys/stat.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/platform.h"

namespace vx {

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
  std::string path;  // the file to write; with an error, as far as it is known
  Status error;      // set when the path cannot lead there
  // Without an error: the directory that holds the file, as the walk opened
  // it (for *at calls, not for reading), and the file's name in it, which is
  // no symbolic link when the walk ended.
  Descriptor directory;
  std::string name;
};

// Where a walk begins: the directory of its drive, open on `directory`,
// which `drive` names and messages show as `shownDrive`.
struct WalkStart {
  int directory;
  const std::string& drive;
  const std::string& shownDrive;
};

// Walks `path`, which continues the start's drive with names separated by
// '/', down to the file's own name. Each directory on the way must exist.
// Each symbolic link met (a directory on the way, the file's own name, and
// those in the links' targets) is followed only as the kernel's
// protected-symlinks rule allows, whatever the machine sets: not when it lies
// in a sticky directory that anyone may write and neither this user nor the
// directory's owner owns it (access denied); a dangling link alike. At most
// 40 links in all, as the kernel follows. Total: any path on any state of the
// file system gives a path or an error.
HostPath walkHostPath(const std::string& path, const WalkStart& start);
// The same walk into the directory `path` itself: with no error, `directory`
// is that directory and `name` is ".".
HostPath walkIntoDirectory(const std::string& path, const WalkStart& start);
// The same walk to a drive's directory `path`: from the root when it is
// absolute, else from the directory `base`, which messages show as
// `shownBase`; every name of it, the last too, is entered by the same rule.
HostPath walkToDrive(const std::string& path, int base, const std::string& shownBase);

// Whether a file or link owned by `owner` in a directory with `directory`'s
// mode and owner may be used by this user, by the kernel's protected-symlinks
// and protected-regular rules.
bool ownerTrusted(uid_t owner, const struct stat& directory);

// The home directory that the password file's text `passwd` gives user
// `uid`: the sixth field of the first entry whose third is `uid`; empty when
// none is. Read so, not through the C library's user database, which a
// statically linked program could only reach through the shared libraries
// of the very C library it was linked with.
std::string homeInPasswd(std::string_view passwd, unsigned long uid);

// The name that the password or group file's text `database` gives `id`:
// the first field of the first entry whose third is `id`; the number itself
// when none is. Read so for the reason above.
std::string nameInDatabase(std::string_view database, unsigned long id);

}  // namespace vx
