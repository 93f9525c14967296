#include "posix_file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "signals.h"

namespace vx {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The file a path finally names: a symbolic link is followed to its target,
// which is what gets replaced; the link stays. Nothing after too many links.
std::optional<std::string> followLinks(std::string path) {
  for (int link = 0; link < kMaxLinks; ++link) {
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0) return errno == ENAMETOOLONG ? std::nullopt : std::optional(path);
    if (n == static_cast<ssize_t>(sizeof target)) return std::nullopt;
    std::string next(target, static_cast<size_t>(n));
    if (next.front() == '/') {
      path = std::move(next);
    } else {
      path = directoryOf(path).append("/").append(next);
    }
  }
  return std::nullopt;
}

std::string randomPart() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long fallback = static_cast<unsigned long>(getpid()) * 2654435761UL;
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Only uniqueness matters here, and creating with O_EXCL makes sure of it.
    fallback = fallback * 6364136223846793005UL + static_cast<unsigned long>(clock());
    for (size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(fallback >> (8 * i));
  }
  std::string part;
  for (unsigned char b : bytes) part += kLetters[b % (sizeof kLetters - 1)];
  return part;
}

// A new, empty file beside `target`, with a name that is plainly not the
// target's: a leading dot, the target's name and a random part.
int createTemporary(const std::string& target, std::string& temporary) {
  std::string prefix = directoryOf(target) + "/." + nameOf(target).substr(0, 200) + '.';
  for (;;) {
    temporary = prefix + randomPart();
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
  }
}

// A device or FIFO: written where it is. A FIFO with no reader refuses at
// once (ENXIO, the drive not ready) instead of holding the run.
std::optional<DosError> openInPlace(const std::string& target, int& fd) {
  do {
    fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFor(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::nullopt;
}

bool flushToDisk(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool flushDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot flush a directory; the rename is then as safe as they make it.
  bool flushed = flushToDisk(fd) || errno == EINVAL;
  ::close(fd);
  return flushed;
}

}  // namespace

DosError dosErrorFor(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR: return {false, 3};  // path not found
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return kAccessDenied;
    case ENOSPC:
    case EDQUOT: return kAccessDenied;  // no room for a new entry
    case EMFILE:
    case ENFILE: return {false, 4};  // no free handle
    case ENOMEM: return {false, 8};
    case EROFS: return {true, 0};  // write-protected
    case ENXIO:
    case ENODEV: return {true, 2};  // drive not ready
    case EIO: return kWriteFault;
    default: return {false, 0};
  }
}

PosixFileSystem::~PosixFileSystem() {
  while (!open_.empty()) discard(open_.begin()->first);
}

std::optional<DosError> PosixFileSystem::create(std::string_view dosPath, int& handle) {
  HostPath host = resolveDosPath(dosPath, roots_);
  if (host.error) return host.error;
  std::optional<std::string> target = followLinks(host.path);
  if (!target) return dosErrorFor(ELOOP);

  struct stat existing {};
  bool exists = stat(target->c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return dosErrorFor(errno);
  if (exists && S_ISDIR(existing.st_mode)) return kAccessDenied;
  if (exists && !S_ISREG(existing.st_mode)) {
    int fd = -1;
    if (auto error = openInPlace(*target, fd)) return error;
    open_[fd] = {{}, *target, -1};
    handle = fd;
    return std::nullopt;
  }
  if (exists && (existing.st_mode & 0222) == 0) return kAccessDenied;  // read-only, even for root
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return dosErrorFor(errno);
  }

  std::string temporary;
  int fd = createTemporary(*target, temporary);
  if (fd < 0) return dosErrorFor(errno);
  if (exists) {
    // The replacement keeps the old file's owner where allowed, and its permissions.
    if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, existing.st_uid, existing.st_gid);
    }
    fchmod(fd, existing.st_mode & 07777);
  }
  open_[fd] = {temporary, *target, removeOnCrash(temporary.c_str())};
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
  if (n < 0) return dosErrorFor(errno);
  taken = static_cast<size_t>(n);
  return std::nullopt;
}

void PosixFileSystem::forget(int handle, bool removeTemporary) {
  auto file = open_.find(handle);
  if (file == open_.end()) return;
  if (removeTemporary && !file->second.temporary.empty()) unlink(file->second.temporary.c_str());
  forgetOnCrash(file->second.crashSlot);
  open_.erase(file);
}

std::optional<DosError> PosixFileSystem::close(int handle) {
  auto file = open_.find(handle);
  if (file == open_.end()) return DosError{false, 6};  // invalid handle
  OpenFile opened = file->second;
  if (opened.temporary.empty()) {  // a device or FIFO: nothing to flush or rename
    forget(handle, false);
    if (::close(handle) != 0 && errno != EINTR) return dosErrorFor(errno);
    return std::nullopt;
  }
  bool flushed = flushToDisk(handle);
  int flushError = errno;
  bool closed = ::close(handle) == 0 || errno == EINTR;
  int closeError = errno;
  std::optional<DosError> error;
  if (!flushed) {
    error = flushError == ENOSPC || flushError == EDQUOT ? kDiskFull : kWriteFault;
  } else if (!closed) {
    // Network file systems report a full disk only when the file is closed.
    error = closeError == ENOSPC || closeError == EDQUOT ? kDiskFull : dosErrorFor(closeError);
  } else if (rename(opened.temporary.c_str(), opened.target.c_str()) != 0) {
    error = dosErrorFor(errno);
  }
  forget(handle, error.has_value());
  if (error) return error;
  if (!flushDirectory(directoryOf(opened.target))) return kWriteFault;
  return std::nullopt;
}

void PosixFileSystem::discard(int handle) {
  forget(handle, true);
  ::close(handle);
}

}  // namespace vx
