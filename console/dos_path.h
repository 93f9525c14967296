// The DOS path rules, apart from any host: which drive a path names, and the
// names from that drive's root, with "." and ".." taken as DOS takes them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vx {

// Where a run stands: the current drive and its directory below its root.
struct CurrentDirectory {
  int drive = -1;  // 0 for A to 25 for Z; -1 when no drive holds the working directory
  std::vector<std::string> directories;
};

struct DosLocation {
  int drive = -1;  // as CurrentDirectory's: the drive named, or else the current one
  std::vector<std::string> directories;  // from the drive's root
  std::string fileName;
  std::optional<DosError> error;  // set instead when the path names no file
};

// Splits a DOS path: an optional drive (a letter and a colon; "1:" and the
// like are names), then names separated by backslashes or slashes, a leading
// one meaning the drive's root. Without it the path is relative to the drive's
// current directory: `current`'s for the current drive, the root for any
// other. ".." never climbs above the root. A path that names a directory
// (nothing, or ending in a separator, "." or "..") is access denied.
DosLocation locateDosPath(std::string_view dosPath, const CurrentDirectory& current);

// The current directory that a working directory gives: the drive whose root
// holds it (the deepest such root), and the names below that root. Roots and
// the working directory are host paths, compared as given (make them
// canonical first); either separator, '/' or '\', divides names. An empty
// root is a drive that stands for no directory of its own.
CurrentDirectory currentDirectoryOf(std::string_view workingDirectory,
                                    const std::array<std::string, 26>& roots);

}  // namespace vx
