#include "console/dos_path.h"

#include <cstddef>

#include "console/ascii.h"
#include "console/path_text.h"
#include "console/safe_text.h"

namespace vx {

namespace {

std::vector<std::string> splitNames(std::string_view path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (isSeparator(c)) {
      // Empty names are skipped, so a leading separator or a run of them adds nothing: "\\A\\\B"
      // gives A and B.
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// Whether `root` holds `path`: the same, or `path` continues it after a separator.
bool holds(std::string_view root, std::string_view path) {
  if (root.empty() || path.size() < root.size() || path.compare(0, root.size(), root) != 0) {
    return false;
  }
  // The prefix must end at a separator: "/srv/dos" holds "/srv/dos/d" but not "/srv/dosbox". A
  // root such as "/" already ends in one.
  return path.size() == root.size() || isSeparator(root.back()) || isSeparator(path[root.size()]);
}

}  // namespace

DosLocation locateDosPath(std::string_view dosPath, const CurrentDirectory& current) {
  DosLocation location;
  location.drive = current.drive;
  std::string_view rest = dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':' && upperAscii(dosPath[0]) >= 'A' &&
      upperAscii(dosPath[0]) <= 'Z') {
    location.drive = upperAscii(dosPath[0]) - 'A';
    rest.remove_prefix(2);
  }
  std::vector<std::string> names = splitNames(rest);
  if (names.empty() || isSeparator(rest.back()) || names.back() == "." || names.back() == "..") {
    location.error = kAccessDenied;  // names a directory, not a file
    return location;
  }
  location.fileName = names.back();
  names.pop_back();

  bool fromRoot = isSeparator(rest.front());
  location.fromCurrent = !fromRoot && location.drive == current.drive;
  if (location.fromCurrent) location.directories = current.directories;
  for (const std::string& name : names) {
    if (name == "..") {
      if (!location.directories.empty()) location.directories.pop_back();
      location.fromCurrent =
          location.fromCurrent && location.directories.size() >= current.directories.size();
    } else if (name != ".") {
      location.directories.push_back(name);
    }
  }
  return location;
}

CurrentDirectory currentDirectoryOf(std::string_view workingDirectory,
                                    const std::array<std::string, 26>& roots) {
  CurrentDirectory current;
  size_t deepest = 0;
  for (int drive = 0; drive < 26; ++drive) {
    const std::string& root = roots[drive];
    if (!holds(root, workingDirectory)) continue;
    // Only a longer root replaces the one found, so of two drives with the same root the lower
    // letter is current.
    if (current.drive >= 0 && root.size() <= deepest) continue;
    deepest = root.size();
    current.drive = drive;
    current.directories = splitNames(workingDirectory.substr(root.size()));
  }
  return current;
}

}  // namespace vx

namespace vx {

namespace {

std::string upperText(std::string text) {
  for (char& c : text) c = upperAscii(c);
  return text;
}

}  // namespace

CurrentDirectory DriveFileSystem::currentDirectory() {
  bool ignoreCase = host_.namesIgnoreCase();
  auto comparable = [&](const std::string& path) {
    std::string form = host_.canonical(path);
    // Capitals on both sides make the plain prefix test ignore case. The directory names taken
    // from the working directory are then in capitals too, and locate looks for their real
    // spelling.
    return ignoreCase ? upperText(form) : form;
  };
  std::array<std::string, 26> roots;
  for (int drive = 0; drive < 26; ++drive) {
    if (!drives_.mapped[drive].empty()) {
      roots[drive] = comparable(host_.drivePath(drives_.mapped[drive]));
    } else {
      roots[drive] =
          ignoreCase ? upperText(host_.unmappedDriveRoot(drive)) : host_.unmappedDriveRoot(drive);
    }
  }
  return currentDirectoryOf(comparable(host_.workingDirectory()), roots);
}

std::string DriveFileSystem::rootOf(int drive) {
  if (drive >= 0 && drive == current_.drive) {
    std::string root = drives_.mapped[drive].empty() ? host_.unmappedDriveRoot(drive)
                                                     : host_.drivePath(drives_.mapped[drive]);
    return host_.currentDriveRoot(root, current_.directories.size());
  }
  if (drive >= 0 && !drives_.mapped[drive].empty()) return host_.drivePath(drives_.mapped[drive]);
  std::string root = drive >= 0 ? host_.unmappedDriveRoot(drive) : std::string();
  return root.empty() ? host_.drivePath(host_.workingDirectory()) : root;
}

namespace {

// A refusal of the rules themselves, in their own words.
FileError refusal(DosError error, std::string words) {
  return {error, FileError::Fact::kWords, std::move(words), {}};
}

}  // namespace

HostLocation DriveFileSystem::locate(std::string_view dosPath, bool reading) {
  DosLocation location = locateDosPath(dosPath, current_);
  int drive = location.drive;
  HostLocation host;
  auto refused = drives_.refusal(drive);
  if (refused && !(reading && *refused == kWriteProtected)) {
    host.error = refusal(*refused, drives_.refusalReason(drive));
    return host;
  }
  host.drive = rootOf(drive);
  std::vector<std::string>& directories = location.directories;
  if (location.fromCurrent) {
    // The working directory itself, wherever its names lead now.
    host.drive = host_.drivePath(host_.workingDirectory());
    directories.erase(directories.begin(), directories.begin() + static_cast<std::ptrdiff_t>(
                                                                     current_.directories.size()));
  }
  Result<PathKind> kind = host_.kindOf(host.drive);
  if (!kind.ok()) {
    host.error = refusal(kind.error().error,
                         drives_.withOrigin(drive, "cannot reach the drive's directory " +
                                                       safeToShow(host_.shownPath(host.drive)) +
                                                       ": " + reasonOf(kind.error())));
    return host;
  }
  if (*kind != PathKind::kDirectory) {
    host.error = refusal(
        kNoSuchDrive,
        drives_.withOrigin(drive, "the drive's directory " +
                                      safeToShow(host_.shownPath(host.drive)) + " is not there"));
    return host;
  }
  if (location.error) {
    host.error = refusal(*location.error, "the path names a directory, not a file");
    return host;
  }
  host.path = host.drive;
  for (size_t i = 0; i < directories.size(); ++i) {
    Result<std::optional<std::string>> entry =
        host_.entryMatching(host.path, directories[i], host.drive);
    if (!entry.ok()) {
      host.error =
          refusal(entry.error().error, "cannot list " + safeToShow(host_.shownPath(host.path)) +
                                           ": " + reasonOf(entry.error()));
      for (size_t j = i; j < directories.size(); ++j) {
        host.path = host_.childPath(host.path, directories[j]);
      }
      host.path = host_.childPath(host.path, location.fileName);
      return host;
    }
    host.path = host_.childPath(host.path, entry->value_or(directories[i]));
  }
  if (drive >= 0 && drives_.mapped[drive].empty() && !host_.unmappedDriveRoot(drive).empty() &&
      directories.empty() && (!location.fromCurrent || current_.directories.empty())) {
    host.hostsRootDrive = drive;
  }
  Result<std::optional<std::string>> file =
      host_.entryMatching(host.path, location.fileName, host.drive);
  host.path =
      host_.childPath(host.path, file.ok() ? file->value_or(location.fileName) : location.fileName);
  return host;
}

Result<std::unique_ptr<NewFile>> DriveFileSystem::create(std::string_view dosPath) {
  HostLocation host = locate(dosPath);
  if (host.error) return *host.error;
  Result<std::unique_ptr<NewFile>> file = host_.create(host.path, host.drive);
  if (file.ok() || file.error().error != kAccessDenied || host.hostsRootDrive < 0) return file;
  std::string letter(1, static_cast<char>('A' + host.hostsRootDrive));
  return refusal(kAccessDenied,
                 reasonOf(file.error()) +
                     "; on Windows only a program run as administrator may create files in a "
                     "drive's root: name a folder of your own for drive " +
                     letter + " with VORTELIX_DRIVE_" + letter);
}

Result<std::string> DriveFileSystem::read(std::string_view dosPath) {
  HostLocation host = locate(dosPath, true);
  if (host.error) return *host.error;
  return host_.read(host.path, host.drive);
}

std::string DriveFileSystem::hostPath(std::string_view dosPath) {
  HostLocation host = locate(dosPath);
  if (host.error) return host.path.empty() ? host.path : host_.shownPath(host.path);
  return host_.placeOf(host.path, host.drive);
}

}  // namespace vx
