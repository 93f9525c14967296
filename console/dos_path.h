// DOS paths on the host: a drive letter stands for a directory, names are
// found regardless of case, and ".." never climbs above a drive's root.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vx {

struct DriveRoots {
  // The directory each drive A to Z stands for; empty for the working directory.
  std::array<std::string, 26> mapped;
  std::string workingDirectory;

  // VORTELIX_DRIVE_A to VORTELIX_DRIVE_Z, and the working directory.
  static DriveRoots fromEnvironment();
};

struct HostPath {
  std::string path;               // the file to create or truncate
  std::optional<DosError> error;  // set instead when the path cannot lead there
};

// Resolves a DOS path: an optional drive ("C:"), then names separated by
// backslashes or slashes, a leading one meaning the drive's root. The current
// drive is the mapped drive whose root holds the working directory (the
// deepest one), with the working directory as its current directory; an
// unmapped drive's root is the working directory. Directories on the way must
// exist; each name, and the file's own, matches an existing entry regardless
// of case (an exact match first), else the file is named as given.
HostPath resolveDosPath(std::string_view dosPath, const DriveRoots& roots);

}  // namespace vx
