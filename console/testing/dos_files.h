// For tests of the programs on this host: the files of a run by their DOS
// names, read and written through the file system the programs use, so that
// a test names each file as the programs do and not by where it lies.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/dos_path.h"
#include "console/drive_map.h"
#include "console/posix/file_system.h"

namespace vx {

// This host's file system in a working directory that a test made; one that
// cannot be held ends the test program at once.
inline std::unique_ptr<PosixFileSystem> heldFileSystem(const std::string& workingDirectory,
                                                       FileCalls calls = {}) {
  Result<std::unique_ptr<PosixFileSystem>> files = PosixFileSystem::open(workingDirectory, calls);
  if (!files.ok()) {
    std::fprintf(stderr, "cannot hold %s: %s\n", workingDirectory.c_str(),
                 files.error().words.c_str());
    std::abort();
  }
  return std::move(*files);
}

class DosFiles {
 public:
  // The files of a run in `workingDirectory`, with the drives mapped as `drives`.
  explicit DosFiles(const std::string& workingDirectory, const DriveMap& drives = {});

  // Nothing when the file cannot be read.
  std::optional<std::string> read(std::string_view dosName);
  // Replaces the file whole with `bytes`: the failure, or 0.
  int write(std::string_view dosName, std::string_view bytes);
  // Where the programs put the file, as their messages name it.
  std::string hostPath(std::string_view dosName) { return files_.hostPath(dosName); }

 private:
  std::unique_ptr<PosixFileSystem> host_;
  DriveFileSystem files_;
};

}  // namespace vx
