#include "posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

namespace {

constexpr DosError kWriteFault{true, 10};

}  // namespace

DosError dosErrorFor(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: case ENOTDIR: return {false, 3};  // path not found
    case EACCES: case EPERM: case EISDIR: case ETXTBSY: return {false, 5};  // access denied
    case ENOSPC: case EDQUOT: return {false, 5};  // no room for a new entry
    case EMFILE: case ENFILE: return {false, 4};  // no free handle
    case ENOMEM: return {false, 8};
    case EROFS: return {true, 0};  // write-protected
    case ENXIO: case ENODEV: return {true, 2};  // drive not ready
    case EIO: return kWriteFault;
    default: return {false, 0};
  }
}

std::optional<DosError> PosixFileSystem::create(std::string_view dosPath, int& handle) {
  HostPath host = resolveDosPath(dosPath, roots_);
  if (host.error) return host.error;
  int fd;
  do {
    fd = ::open(host.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFor(errno);
  handle = fd;
  return std::nullopt;
}

std::optional<DosError> PosixFileSystem::write(int handle, std::string_view bytes, size_t& taken) {
  ssize_t n;
  do {
    n = ::write(handle, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) n = 0;  // a full disk takes nothing
  if (n < 0) return dosErrorFor(errno);
  taken = static_cast<size_t>(n);
  return std::nullopt;
}

std::optional<DosError> PosixFileSystem::close(int handle) {
  // The run reports its files as written only once they are on the disk.
  // Devices and pipes have nothing to flush.
  bool flushed = fsync(handle) == 0 || errno == EINVAL;
  bool closed = ::close(handle) == 0 || errno == EINTR;
  if (!flushed) return kWriteFault;
  if (!closed) return dosErrorFor(errno);
  return std::nullopt;
}

}  // namespace vx
