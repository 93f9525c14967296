#include "console/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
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
int openInPlace(int at, const std::string& name) {
  int fd;
  do {
    fd = openat(at, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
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

FileError hostError(int errorNumber) {
  return {dosErrorFor(errorNumber), FileError::Fact::kWords, std::strerror(errorNumber), {}};
}

namespace {

// The refusal of a file that is not read whole.
std::optional<FileError> unreadableKind(const struct stat& info) {
  if (S_ISDIR(info.st_mode))
    return FileError{dosErrorFor(EISDIR), FileError::Fact::kDirectory, {}, {}};
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return FileError{dosErrorFor(ENODEV), FileError::Fact::kDevice, {}, {}};
  }
  return std::nullopt;
}

// Reads to the end, or to one byte beyond the limit. The first read does not
// wait, so that a FIFO without a writer is told apart from one whose writer is
// still at work.
Result<std::string> readToTheEnd(int fd, bool fifo) {
  std::string bytes;
  char buffer[16384];
  for (bool first = true;; first = false) {
    size_t wanted = std::min(sizeof buffer, kMaxWholeFileBytes + 1 - bytes.size());
    ssize_t n = ::read(fd, buffer, wanted);
    if (first) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (n < 0 && (errno == EINTR || (errno == EAGAIN && fifo))) continue;
    if (n < 0) return hostError(errno);
    if (n == 0 && first && fifo) {
      return FileError{dosErrorFor(ENXIO), FileError::Fact::kFifoWithoutWriter, {}, {}};
    }
    if (n == 0) return bytes;
    if (!takeWithinTheLimit(bytes, {buffer, static_cast<size_t>(n)})) {
      return FileError{dosErrorFor(EFBIG), FileError::Fact::kTooLarge, {}, {}};
    }
  }
}

Result<std::string> readWholeFileAt(int at, const std::string& name, int noFollow) {
  // Checked before opening too, since opening a device may act on it.
  struct stat info {};
  if (fstatat(at, name.c_str(), &info, noFollow ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
    return hostError(errno);
  }
  if (auto refused = unreadableKind(info)) return *refused;
  int fd;
  do {
    fd = openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return hostError(errno);
  Descriptor file(fd);
  if (fstat(fd, &info) != 0) return hostError(errno);
  if (auto refused = unreadableKind(info)) return *refused;
  return readToTheEnd(fd, S_ISFIFO(info.st_mode));
}

}  // namespace

Result<std::string> readWholeFile(const std::string& path) {
  return readWholeFileAt(AT_FDCWD, path, 0);
}

Result<std::string> readWholeEntry(int at, const std::string& name) {
  return readWholeFileAt(at, name, O_NOFOLLOW);
}

SerialDevice lookAtDevice(const std::string& path) {
  SerialDevice device;
  device.path = path;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return device;
  device.present = true;
  device.mayOpen = faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
  Result<std::string> users = readWholeFile("/etc/passwd");
  Result<std::string> groups = readWholeFile("/etc/group");
  device.owner = nameInDatabase(users.ok() ? *users : "", info.st_uid);
  device.group = nameInDatabase(groups.ok() ? *groups : "", info.st_gid);
  device.mode = info.st_mode & 07777;
  return device;
}

int firstListeningPort() {
  if (geteuid() == 0) return 0;
  // Before Linux 4.11, and on other systems, the ports below 1024 are the administrator's.
  Result<std::string> setting = readWholeFile("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  if (!setting.ok()) return 1024;
  char* end = nullptr;
  long port = std::strtol(setting->c_str(), &end, 10);
  return end != setting->c_str() && port >= 0 && port <= 65535 ? static_cast<int>(port) : 1024;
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

Result<std::unique_ptr<PosixFileSystem>> PosixFileSystem::open(std::string workingDirectory,
                                                               FileCalls calls) {
  Descriptor held(::open(workingDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  int error = errno;
  char path[PATH_MAX];
  std::string atStart = workingDirectory != "."     ? std::move(workingDirectory)
                        : getcwd(path, sizeof path) ? path
                                                    : ".";
  if (held.get() < 0) {
    FileError refused = hostError(error);
    refused.path = atStart;
    return refused;
  }
  return std::unique_ptr<PosixFileSystem>(
      new PosixFileSystem(std::move(held), std::move(atStart), calls));
}

Result<int> PosixFileSystem::reach(const std::string& drive) {
  if (drive == ".") return held_.get();
  if (auto found = drives_.find(drive); found != drives_.end()) {
    return found->second.directory.get();
  }
  HostPath way = walkToDrive(drive, held_.get(), shownPath("."));
  if (way.error) return *way.error;
  int fd = way.directory.get();
  drives_[drive] = {std::move(way.directory), std::move(way.path)};
  return fd;
}

HostPath PosixFileSystem::walk(const std::string& path, const std::string& drive, bool intoLast) {
  Result<int> at = reach(drive);
  if (!at.ok()) {
    HostPath stop;
    stop.path = shownPath(path);
    stop.error = at.error();
    return stop;
  }
  std::string shownDrive = shownPath(drive);
  WalkStart start{*at, drive, shownDrive};
  return intoLast ? walkIntoDirectory(path, start) : walkHostPath(path, start);
}

std::string PosixFileSystem::currentDriveRoot(const std::string&, size_t levels) {
  std::string root = ".";
  for (size_t i = 0; i < levels; ++i) root += "/..";
  return root;
}

std::string PosixFileSystem::shownPath(const std::string& path) {
  // The deepest held directory that the path begins with.
  auto below = [&](const std::string& directory) {
    return path.starts_with(directory) &&
           (path.size() == directory.size() || path[directory.size()] == '/');
  };
  const std::pair<const std::string, HeldDrive>* deepest = nullptr;
  for (const auto& drive : drives_) {
    if (below(drive.first) && (!deepest || drive.first.size() > deepest->first.size())) {
      deepest = &drive;
    }
  }
  if (deepest) {
    const HeldDrive& drive = deepest->second;
    return directoryPathNow(drive.directory.get(), drive.shownAtFirst) +
           path.substr(deepest->first.size());
  }
  if (path.starts_with('/')) return path;
  std::string rest = path == "." ? "" : below(".") ? path.substr(1) : '/' + path;
  return directoryPathNow(held_.get(), heldAtStart_) + rest;
}

std::string PosixFileSystem::canonical(const std::string& path) {
  if (path == ".") return directoryPathNow(held_.get(), "");
  if (auto found = drives_.find(path); found != drives_.end()) {
    return directoryPathNow(found->second.directory.get(), "");
  }
  HostPath way = walkToDrive(path, held_.get(), shownPath("."));
  return way.error ? std::string() : directoryPathNow(way.directory.get(), "");
}

Result<std::optional<std::string>> PosixFileSystem::entryMatching(const std::string& directory,
                                                                  const std::string& name,
                                                                  const std::string& drive) {
  using Name = std::optional<std::string>;
  // What stops the way is said by the walk of the file, which meets it too.
  HostPath way = walk(directory, drive, true);
  if (way.error) return Name();
  struct stat info {};
  if (fstatat(way.directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return Name(name);
  }
  int listed = openat(way.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(listed < 0 ? nullptr : fdopendir(listed), closedir);
  if (!dir) {
    int error = errno;
    if (listed >= 0) ::close(listed);
    return hostError(error);
  }
  while (dirent* entry = readdir(dir.get())) {
    if (sameIgnoringCase(entry->d_name, name)) return Name(std::string(entry->d_name));
  }
  return Name();
}

Result<PathKind> PosixFileSystem::kindOf(const std::string& drive) {
  Result<int> at = reach(drive);
  if (!at.ok()) {
    if (at.error().fact == FileError::Fact::kNoDirectory) return PathKind::kMissing;
    return at.error();
  }
  struct stat info {};
  int result;
  do {
    result = calls_.fstatat(*at, "", &info, AT_EMPTY_PATH);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return hostError(errno);
    return PathKind::kMissing;
  }
  if (S_ISDIR(info.st_mode) && info.st_nlink == 0) return PathKind::kMissing;
  if (S_ISDIR(info.st_mode)) return PathKind::kDirectory;
  return S_ISREG(info.st_mode) ? PathKind::kFile : PathKind::kOther;
}

Result<std::string> PosixFileSystem::read(const std::string& path, const std::string& drive) {
  HostPath host = walk(path, drive, false);
  if (host.error) return *host.error;
  return readWholeEntry(host.directory.get(), host.name);
}

// A new file: a temporary beside its target, renamed over it when closed, or
// a device or FIFO, written where it is.
class PosixFileSystem::File : public NewFile {
 public:
  File(PosixFileSystem& host, int fd, Descriptor directory, std::string temporary,
       std::string temporaryPath, std::string target, int directoryError, int crashSlot)
      : host_(host),
        fd_(fd),
        directory_(std::move(directory)),
        temporary_(std::move(temporary)),
        temporaryPath_(std::move(temporaryPath)),
        target_(std::move(target)),
        directoryError_(directoryError),
        crashSlot_(crashSlot) {}
  // Dropped unfinished, unless closed.
  ~File() override {
    if (fd_ < 0) return;
    release(true);
    ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  Result<size_t> write(std::string_view bytes) override {
    ssize_t n;
    do {
      n = ::write(fd_, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    // A full disk, a quota or a file-size limit: the write takes nothing.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) n = 0;
    if (n < 0) return hostError(errno);
    return static_cast<size_t>(n);
  }

  Closed close() override;

 private:
  void release(bool removeTemporary);

  PosixFileSystem& host_;
  int fd_;                     // -1 once closed
  Descriptor directory_;       // where the file takes its name; none for a device or FIFO
  std::string temporary_;      // its name there until then; empty for a device or FIFO
  std::string temporaryPath_;  // as messages show it
  std::string target_;
  int directoryError_;  // why the directory could not be opened to be flushed
  int crashSlot_;
};

void PosixFileSystem::File::release(bool removeTemporary) {
  if (removeTemporary && !temporary_.empty()) {
    int result;
    do {
      result = host_.calls_.unlinkat(directory_.get(), temporary_.c_str(), 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != ENOENT) host_.leftBehind_.push_back(temporaryPath_);
  }
  forgetOnCrash(crashSlot_);
}

Closed PosixFileSystem::File::close() {
  const FileCalls& calls = host_.calls_;
  int fd = std::exchange(fd_, -1);
  if (temporary_.empty()) {  // a device or FIFO: nothing to flush or rename
    if (calls.close(fd) != 0 && errno != EINTR) return {false, hostError(errno)};
    return {true, std::nullopt};
  }
  bool flushed = flushToDisk(fd, calls.fsync);
  int flushError = errno;
  bool closed = calls.close(fd) == 0 || errno == EINTR;
  int closeError = errno;
  int at = directory_.get();
  Status error;
  if (!flushed) {
    DosError dos = flushError == ENOSPC || flushError == EDQUOT ? kDiskFull : kWriteFault;
    error = FileError{dos, FileError::Fact::kWords, std::strerror(flushError), {}};
  } else if (!closed) {
    // Network file systems report a full disk only when the file is closed.
    error = hostError(closeError);
    if (closeError == ENOSPC || closeError == EDQUOT) error->error = kDiskFull;
  } else if (calls.renameat(at, temporary_.c_str(), at, target_.c_str()) != 0) {
    error = hostError(errno);
  }
  release(error.has_value());
  if (error) return {false, std::move(error)};
  // Some file systems cannot flush a directory; the rename is then as safe as they make it.
  int directoryError = directoryError_;
  if (!directoryError && !flushToDisk(at, calls.fsync) && errno != EINVAL) directoryError = errno;
  if (directoryError) {
    return {true,
            FileError{kWriteFault, FileError::Fact::kWords, std::strerror(directoryError), {}}};
  }
  return {true, std::nullopt};
}

Result<std::unique_ptr<NewFile>> PosixFileSystem::create(const std::string& path,
                                                         const std::string& drive) {
  HostPath host = walk(path, drive, false);
  if (host.error) return *host.error;
  int at = host.directory.get();
  struct stat existing {};
  bool exists = fstatat(at, host.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return hostError(errno);
  if (exists && S_ISDIR(existing.st_mode)) return hostError(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    int fd = openInPlace(at, host.name);
    if (fd < 0) return hostError(errno);
    return std::unique_ptr<NewFile>(
        std::make_unique<File>(*this, fd, Descriptor(), "", "", host.name, 0, -1));
  }
  struct stat directory {};
  if (exists && fstat(at, &directory) != 0) return hostError(errno);
  if (exists && !ownerTrusted(existing.st_uid, directory)) {
    return FileError{kAccessDenied, FileError::Fact::kFileNotReplaced, {}, host.path};
  }
  if (exists && (existing.st_mode & 0222) == 0) {  // read-only, even for root
    return FileError{kAccessDenied, FileError::Fact::kReadOnly, {}, host.path};
  }
  if (exists && faccessat(at, host.name.c_str(), W_OK, AT_EACCESS) != 0) return hostError(errno);
  // The same directory, opened so that it can be flushed; one that may be
  // written but not read cannot be.
  Descriptor flushable(openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int directoryError = flushable.get() < 0 ? errno : 0;
  if (directoryError && directoryError != EACCES) return hostError(directoryError);
  if (!directoryError) host.directory = std::move(flushable);

  std::string temporary;
  // A replacement starts private: the old file's permissions may be narrower
  // than what the umask allows.
  int fd = createTemporary(host.directory.get(), host.name, exists ? 0600 : 0666, temporary);
  if (fd < 0) return hostError(errno);
  // A backslash is part of a name here.
  std::string temporaryPath = directoryOf(host.path, "/") + '/' + temporary;
  int crashSlot = removeOnCrash(temporaryPath.c_str());
  auto file =
      std::make_unique<File>(*this, fd, std::move(host.directory), temporary,
                             std::move(temporaryPath), host.name, directoryError, crashSlot);
  if (exists) {
    // The replacement keeps the old file's owner and group where allowed, and
    // its permissions. Its owner and group are set even where they are the
    // process's own: a set-group-ID directory gives a new file its group.
    [[maybe_unused]] int ignored = fchown(fd, existing.st_uid, existing.st_gid);
    if (calls_.fchmod(fd, existing.st_mode & 07777) != 0 && !permissionsUnsupported(errno)) {
      return hostError(errno);  // and the file is dropped with its holder
    }
  }
  return std::unique_ptr<NewFile>(std::move(file));
}

}  // namespace vx
