// The DOS path rules, apart from any host: which drive a path names, the
// names from that drive's root, with "." and ".." taken as DOS takes them,
// and the files they name on a host's file system.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/drive_map.h"
#include "console/platform.h"

namespace vx {

// Where a run stands: the current drive and its directory below its root.
struct CurrentDirectory {
  int drive = -1;  // 0 for A to 25 for Z; -1 when no drive holds the working directory
  std::vector<std::string> directories;
};

struct DosLocation {
  int drive = -1;  // as CurrentDirectory's: the drive named, or else the current one
  std::vector<std::string> directories;  // from the drive's root
  // The path goes on from the current directory and never climbs above it:
  // the first directories are the current directory's own.
  bool fromCurrent = false;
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

// Where a DOS path leads on the host.
struct HostLocation {
  std::string path;   // the host path built; with an error, as far as it is known
  std::string drive;  // the directory of its drive, as the path begins with it
  Status error;       // set when the path cannot lead to a file
  // The drive, when the file is in the root of one of the host's own drives
  // (where the host may let only its administrator create files); else -1.
  int hostsRootDrive = -1;
};

// The DOS paths of a run on the host's files. The current drive is the drive
// whose root holds the working directory (the deepest one), with the working
// directory as its current directory; without one, a path with no drive is
// on the working directory. Both are decided once, when this is made. A
// mapped drive is its directory, any other what the host says. A path from
// the current directory that never climbs above it is reached from the
// working directory as the host holds it; any other from its drive's
// directory, by the names the current directory had when this was made, the
// current drive's being the root the host reaches up from the working
// directory (FileSystem::currentDriveRoot). A write-protected drive refuses
// every file as a write-protected disk, but is read; a disk image is a drive
// not ready; a root that is no directory is no such drive. Each directory on the way and
// the file's own name take the spelling of the entry they match, or else
// stand as given; a directory that cannot be listed refuses a name it does
// not hold as spelt. Total: any path on any state of the host
// gives a path or an error. Files are replaced whole or not at all, as
// FileSystem's are.
class DriveFileSystem {
 public:
  DriveFileSystem(FileSystem& host, DriveMap drives)
      : host_(host), drives_(std::move(drives)), current_(currentDirectory()) {}

  // Where `dosPath` leads, for writing or, with `reading`, for reading.
  HostLocation locate(std::string_view dosPath, bool reading = false);

  // Starts a new file for the name a DOS path gives, empty and open for
  // writing.
  Result<std::unique_ptr<NewFile>> create(std::string_view dosPath);
  // Reads the whole file a DOS path names, found as create() finds the name,
  // as System::readFile reads a file.
  Result<std::string> read(std::string_view dosPath);
  // The host file a DOS path stands for, where create() puts it (never a
  // replacement's name), as far as it can be told; empty when it stands for
  // no host file at all.
  std::string hostPath(std::string_view dosPath);
  // As FileSystem's.
  std::vector<std::string> takeLeftBehind() { return host_.takeLeftBehind(); }

 private:
  CurrentDirectory currentDirectory();
  std::string rootOf(int drive);

  FileSystem& host_;
  DriveMap drives_;
  CurrentDirectory current_;
};

}  // namespace vx
