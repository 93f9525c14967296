// DOS paths on this host: a drive letter stands for a directory, and names
// are found regardless of case.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "drive_map.h"
#include "platform.h"

namespace vx {

// An unmapped drive stands for the working directory.
struct DriveRoots : DriveMap {
  std::string workingDirectory;

  // `drives`, and the process's working directory.
  static DriveRoots inWorkingDirectory(const DriveMap& drives = {});
};

struct HostPath {
  std::string path;               // the file to write; with an error, as far as it is known
  std::optional<DosError> error;  // set when the path cannot lead there
  std::string reason;             // why not, in words
};

// Resolves a DOS path by the rules of locateDosPath. The current drive is the
// mapped drive whose root holds the working directory (the deepest one), with
// the working directory as its current directory; an unmapped drive's root is
// the working directory. A write-protected drive refuses every file as a
// write-protected disk, a disk image as a drive not ready; a root that is no
// directory is no such drive.
// Directories on the way must exist; each name, and the file's own, matches
// an existing entry regardless of case (an exact match first), else the file
// is named as given. Total: any path on any state of the file system gives a
// path or an error.
HostPath resolveDosPath(std::string_view dosPath, const DriveRoots& roots);

}  // namespace vx
