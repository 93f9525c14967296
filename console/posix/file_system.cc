#include "console/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>

#include "console/ascii.h"
#include "console/path_text.h"
#include "console/posix/signals.h"
#include "console/replacement_name.h"
#include "console/safe_text.h"
#include "console/whole_file.h"

namespace vx {

namespace {

uint64_t randomBits() {
  static uint64_t fallback = static_cast<uint64_t>(getpid()) * 2654435761U;
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // Only uniqueness matters here, and creating with O_EXCL makes sure of it.
    fallback = fallback * 6364136223846793005U + static_cast<uint64_t>(clock());
    bits = fallback;
  }
  return bits;
}

// A new, empty file beside `target` in the directory `at`, with a name that
// is plainly not the target's, made with `mode` less the umask.
int createTemporary(int at, const std::string& target, mode_t mode, std::string& temporary) {
  for (;;) {
    temporary = replacementFileName(target, randomBits());
    int fd =
        openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
  }
}

// A file system without permissions (vfat, say) refuses every change of them.
bool permissionsUnsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

// A device or FIFO: written where it is. A FIFO with no reader refuses at
// once (ENXIO, the drive not ready) instead of holding the run.
std::optional<DosError> openInPlace(int at, const std::string& name, int& fd) {
  do {
    fd = openat(at, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFor(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::nullopt;
}

bool flushToDisk(int fd, int (*fsync)(int)) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

DosError dosErrorFor(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return kAccessDenied;
    case ENOSPC:
    case EDQUOT: return kAccessDenied;  // no room for a new entry
    case EMFILE:
    case ENFILE: return kNoFreeHandle;
    case ENOMEM: return kOutOfMemory;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV: return kDriveNotReady;
    case EIO: return kWriteFault;
    default: return kOtherError;
  }
}

namespace {

// The error number and words for a file that is not read whole, or 0.
int unreadableKind(const struct stat& info, std::string& reason) {
  if (S_ISDIR(info.st_mode)) {
    reason = "it is a directory";
    return EISDIR;
  }
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    reason = "it is a device, not a file";
    return ENODEV;
  }
  return 0;
}

int refusedWith(int error, std::string& reason) {
  reason = std::strerror(error);
  return error;
}

// Reads to the end, or to one byte beyond the limit. The first read does not
// wait, so that a FIFO without a writer is told apart from one whose writer is
// still at work.
int readToTheEnd(int fd, bool fifo, std::string& bytes, std::string& reason) {
  bytes.clear();
  char buffer[16384];
  for (bool first = true;; first = false) {
    size_t wanted = std::min(sizeof buffer, kMaxWholeFileBytes + 1 - bytes.size());
    ssize_t n = ::read(fd, buffer, wanted);
    if (first) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (n < 0 && (errno == EINTR || (errno == EAGAIN && fifo))) continue;
    if (n < 0) return refusedWith(errno, reason);
    if (n == 0 && first && fifo) {
      reason = "it is a FIFO that no process has open for writing";
      return ENXIO;
    }
    if (n == 0) return 0;
    if (!takeWithinTheLimit(bytes, {buffer, static_cast<size_t>(n)}, reason)) return EFBIG;
  }
}

}  // namespace

namespace {

int readWholeFileAt(int at, const std::string& name, int noFollow, std::string& bytes,
                    std::string& reason) {
  // Checked before opening too, since opening a device may act on it.
  struct stat info {};
  if (fstatat(at, name.c_str(), &info, noFollow ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
    return refusedWith(errno, reason);
  }
  if (int error = unreadableKind(info, reason)) return error;
  int fd;
  do {
    fd = openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return refusedWith(errno, reason);
  int error = fstat(fd, &info) != 0 ? refusedWith(errno, reason) : unreadableKind(info, reason);
  if (error == 0) error = readToTheEnd(fd, S_ISFIFO(info.st_mode), bytes, reason);
  ::close(fd);
  return error;
}

}  // namespace

int readWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  return readWholeFileAt(AT_FDCWD, path, 0, bytes, reason);
}

int readWholeEntry(int at, const std::string& name, std::string& bytes, std::string& reason) {
  return readWholeFileAt(at, name, O_NOFOLLOW, bytes, reason);
}

DosError PosixFileSystem::failed(int errorNumber) {
  reason_ = std::strerror(errorNumber);
  return dosErrorFor(errorNumber);
}

DosError PosixFileSystem::unresolved(const HostPath& host) {
  reason_ = host.reason;
  return *host.error;
}

namespace {

// Where the open directory `fd` is now; `fallback` when that cannot be told.
std::string directoryPathNow(int fd, const std::string& fallback) {
  struct stat held {
  }, process{};
  char path[PATH_MAX];
  bool processOwn = fstat(fd, &held) == 0 && stat(".", &process) == 0 &&
                    held.st_dev == process.st_dev && held.st_ino == process.st_ino;
  if (processOwn) return getcwd(path, sizeof path) ? path : fallback;
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(link.c_str(), path, sizeof path);
  if (length <= 0 || length == static_cast<ssize_t>(sizeof path) || path[0] != '/') return fallback;
  std::string now(path, static_cast<size_t>(length));
  return now.ends_with(" (deleted)") ? fallback : now;
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string workingDirectory, FileCalls calls)
    : held_(open(workingDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), calls_(calls) {
  char path[PATH_MAX];
  heldAtStart_ = workingDirectory != "."     ? std::move(workingDirectory)
                 : getcwd(path, sizeof path) ? path
                                             : ".";
}

std::string PosixFileSystem::shownPath(const std::string& path) {
  if (path != "." && !path.starts_with("./")) return path;
  return directoryPathNow(held_.get(), heldAtStart_) + path.substr(1);
}

std::string PosixFileSystem::canonical(const std::string& path) {
  std::string absolute = path.starts_with('/') ? path : shownPath("./" + path);
  char resolved[PATH_MAX];
  return realpath(absolute.c_str(), resolved) ? std::string(resolved) : std::string();
}

FileSystem::Entry PosixFileSystem::entryMatching(const std::string& directory,
                                                 const std::string& name,
                                                 const std::string& drive) {
  // What stops the way is said by the walk of the file, which meets it too.
  HostPath way = walkIntoDirectory(directory, startAt(drive));
  if (way.error) return {};
  struct stat info {};
  if (fstatat(way.directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return {name, std::nullopt};
  }
  int listed = openat(way.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(listed < 0 ? nullptr : fdopendir(listed), closedir);
  if (!dir) {
    int error = errno;
    if (listed >= 0) ::close(listed);
    return {std::nullopt, failed(error)};
  }
  while (dirent* entry = readdir(dir.get())) {
    if (sameIgnoringCase(entry->d_name, name)) return {std::string(entry->d_name), std::nullopt};
  }
  return {};
}

std::optional<DosError> PosixFileSystem::kindOf(const std::string& path, PathKind& kind) {
  struct stat info {};
  int result;
  do {
    result = calls_.fstatat(held_.get(), path.c_str(), &info, 0);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return failed(errno);
    kind = PathKind::kMissing;
  } else if (S_ISDIR(info.st_mode)) {
    kind = PathKind::kDirectory;
  } else {
    kind = S_ISREG(info.st_mode) ? PathKind::kFile : PathKind::kOther;
  }
  return std::nullopt;
}

std::optional<DosError> PosixFileSystem::read(const std::string& path, const std::string& drive,
                                              std::string& bytes) {
  HostPath host = walkHostPath(path, startAt(drive));
  if (host.error) return unresolved(host);
  std::string reason;
  if (int error = readWholeEntry(host.directory.get(), host.name, bytes, reason)) {
    DosError dosError = failed(error);
    reason_ = reason;
    return dosError;
  }
  return std::nullopt;
}

PosixFileSystem::~PosixFileSystem() {
  while (!open_.empty()) discard(open_.begin()->first);
}

std::optional<DosError> PosixFileSystem::create(const std::string& path, const std::string& drive,
                                                int& handle) {
  HostPath host = walkHostPath(path, startAt(drive));
  if (host.error) return unresolved(host);
  int at = host.directory.get();
  struct stat existing {};
  bool exists = fstatat(at, host.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return failed(errno);
  if (exists && S_ISDIR(existing.st_mode)) return failed(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    int fd = -1;
    if (auto error = openInPlace(at, host.name, fd)) {
      reason_ = std::strerror(errno);
      return error;
    }
    open_[fd].target = host.name;
    handle = fd;
    return std::nullopt;
  }
  struct stat directory {};
  if (exists && fstat(at, &directory) != 0) return failed(errno);
  if (exists && !ownerTrusted(existing.st_uid, directory)) {
    reason_ = "the file " + safeToShow(host.path) +
              " was not replaced: another user owns it in a sticky directory that anyone may write";
    return kAccessDenied;
  }
  if (exists && (existing.st_mode & 0222) == 0) {  // read-only, even for root
    reason_ = "the file is read-only";
    return kAccessDenied;
  }
  if (exists && faccessat(at, host.name.c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);
  // The same directory, opened so that it can be flushed; one that may be
  // written but not read cannot be.
  Descriptor flushable(openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int directoryError = flushable.get() < 0 ? errno : 0;
  if (directoryError && directoryError != EACCES) return failed(directoryError);
  if (!directoryError) host.directory = std::move(flushable);

  std::string temporary;
  // A replacement starts private: the old file's permissions may be narrower
  // than what the umask allows.
  int fd = createTemporary(host.directory.get(), host.name, exists ? 0600 : 0666, temporary);
  if (fd < 0) return failed(errno);
  // A backslash is part of a name here.
  std::string temporaryPath = directoryOf(host.path, "/") + '/' + temporary;
  int crashSlot = removeOnCrash(temporaryPath.c_str());
  open_[fd] = {std::move(host.directory),
               temporary,
               std::move(temporaryPath),
               host.name,
               directoryError,
               crashSlot};
  if (exists) {
    // The replacement keeps the old file's owner where allowed, and its permissions.
    if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (calls_.fchmod(fd, existing.st_mode & 07777) != 0 && !permissionsUnsupported(errno)) {
      DosError error = failed(errno);
      discard(fd);
      return error;
    }
  }
  handle = fd;
  return std::nullopt;
}

std::optional<DosError> PosixFileSystem::write(int handle, std::string_view bytes, size_t& taken) {
  ssize_t n;
  do {
    n = ::write(handle, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // A full disk, a quota or a file-size limit: the write takes nothing.
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) n = 0;
  if (n < 0) return failed(errno);
  taken = static_cast<size_t>(n);
  return std::nullopt;
}

void PosixFileSystem::release(OpenFile& file, bool removeTemporary) {
  if (removeTemporary && !file.temporary.empty()) {
    int result;
    do {
      result = calls_.unlinkat(file.directory.get(), file.temporary.c_str(), 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != ENOENT) leftBehind_.push_back(file.temporaryPath);
  }
  forgetOnCrash(file.crashSlot);
}

std::optional<DosError> PosixFileSystem::close(int handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) {
    reason_ = "the file is not open";
    return kInvalidHandle;
  }
  OpenFile file = std::move(open_.extract(found).mapped());
  if (file.temporary.empty()) {  // a device or FIFO: nothing to flush or rename
    if (calls_.close(handle) != 0 && errno != EINTR) return failed(errno);
    return std::nullopt;
  }
  bool flushed = flushToDisk(handle, calls_.fsync);
  int flushError = errno;
  bool closed = calls_.close(handle) == 0 || errno == EINTR;
  int closeError = errno;
  int at = file.directory.get();
  std::optional<DosError> error;
  if (!flushed) {
    reason_ = std::strerror(flushError);
    error = flushError == ENOSPC || flushError == EDQUOT ? kDiskFull : kWriteFault;
  } else if (!closed) {
    // Network file systems report a full disk only when the file is closed.
    error = closeError == ENOSPC || closeError == EDQUOT ? kDiskFull : failed(closeError);
    reason_ = std::strerror(closeError);
  } else if (calls_.renameat(at, file.temporary.c_str(), at, file.target.c_str()) != 0) {
    error = failed(errno);
  }
  release(file, error.has_value());
  if (error) return error;
  // Some file systems cannot flush a directory; the rename is then as safe as they make it.
  int directoryError = file.directoryError;
  if (!directoryError && !flushToDisk(at, calls_.fsync) && errno != EINVAL) directoryError = errno;
  if (directoryError) {
    reason_ = std::strerror(directoryError);
    DosError unsure = kWriteFault;
    unsure.inPlace = true;
    return unsure;
  }
  return std::nullopt;
}

void PosixFileSystem::discard(int handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) return;
  release(found->second, true);
  open_.erase(found);
  ::close(handle);
}

}  // namespace vx
