#include "dos_path.h"

#include "ascii.h"
#include "path_text.h"

namespace vx {

namespace {

std::vector<std::string> splitNames(std::string_view path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (isSeparator(c)) {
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
  if (!fromRoot && location.drive == current.drive) location.directories = current.directories;
  for (const std::string& name : names) {
    if (name == "..") {
      if (!location.directories.empty()) location.directories.pop_back();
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
    if (current.drive >= 0 && root.size() <= deepest) continue;
    deepest = root.size();
    current.drive = drive;
    current.directories = splitNames(workingDirectory.substr(root.size()));
  }
  return current;
}

}  // namespace vx
