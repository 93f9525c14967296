// Output files on the host: DOS paths resolved onto the drive roots, each
// write one system call, every file put on the disk before it is closed.
#pragma once

#include "dos_path.h"
#include "platform.h"

namespace vx {

// The DOS error for a host error number: what the failure tables expect of
// a failed create, write or close.
DosError dosErrorFor(int errorNumber);

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(DriveRoots roots) : roots_(std::move(roots)) {}

  std::optional<DosError> create(std::string_view dosPath, int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;

 private:
  DriveRoots roots_;
};

}  // namespace vx
