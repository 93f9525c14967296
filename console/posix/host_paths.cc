#include "host_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "ascii.h"
#include "dos_path.h"
#include "safe_text.h"

namespace vx {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// The canonical form of a path, or empty when it cannot be had (missing,
// deleted, too long).
std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `directory` that `name` matches: itself when it exists, else
// the first that differs only in case. Nothing when none does.
std::optional<std::string> findEntry(const std::string& directory, const std::string& name) {
  struct stat info {};
  if (lstat((directory + '/' + name).c_str(), &info) == 0) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return std::nullopt;
  while (dirent* entry = readdir(dir.get())) {
    if (sameIgnoringCase(entry->d_name, name)) return std::string(entry->d_name);
  }
  return std::nullopt;
}

CurrentDirectory findCurrentDirectory(const DriveRoots& roots) {
  std::array<std::string, 26> canonicalRoots;
  for (int drive = 0; drive < 26; ++drive) {
    if (!roots.mapped[drive].empty()) canonicalRoots[drive] = canonical(roots.mapped[drive]);
  }
  return currentDirectoryOf(canonical(roots.workingDirectory), canonicalRoots);
}

}  // namespace

DriveRoots DriveRoots::inWorkingDirectory(const DriveMap& drives) {
  DriveRoots roots;
  static_cast<DriveMap&>(roots) = drives;
  char working[PATH_MAX];
  roots.workingDirectory = getcwd(working, sizeof working) ? working : ".";
  return roots;
}

HostPath resolveDosPath(std::string_view dosPath, const DriveRoots& roots) {
  DosLocation location = locateDosPath(dosPath, findCurrentDirectory(roots));
  int drive = location.drive;
  if (auto refusal = roots.refusal(drive)) return {{}, refusal, roots.refusalReason(drive)};
  bool mapped = drive >= 0 && !roots.mapped[drive].empty();
  std::string root = mapped ? roots.mapped[drive] : roots.workingDirectory;
  if (!isDirectory(root)) {
    return {{}, kNoSuchDrive, "the drive's directory " + safeToShow(root) + " is not there"};
  }
  if (location.error) return {{}, location.error, "the path names a directory, not a file"};

  std::string host = root;
  for (size_t i = 0; i < location.directories.size(); ++i) {
    const std::string& name = location.directories[i];
    auto entry = findEntry(host, name);
    if (!entry || !isDirectory(host + '/' + *entry)) {
      std::string path = host;
      for (size_t j = i; j < location.directories.size(); ++j) {
        path.append("/").append(location.directories[j]);
      }
      path.append("/").append(location.fileName);
      std::string reason = "there is no directory ";
      reason += safeToShow(std::string(host).append("/").append(name));
      return {path, kPathNotFound, reason};
    }
    host += '/' + *entry;
  }
  return {host + '/' + findEntry(host, location.fileName).value_or(location.fileName),
          std::nullopt,
          {}};
}

}  // namespace vx
