#include "dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace vx {

namespace {

constexpr DosError kNoSuchDrive{false, 15};
constexpr DosError kPathNotFound{false, 3};
constexpr DosError kAccessDenied{false, 5};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

struct CurrentDrive {
  int drive = -1;  // none mapped holds the working directory
  std::vector<std::string> directory;  // below its root
};

CurrentDrive findCurrentDrive(const DriveRoots& roots) {
  CurrentDrive current;
  std::string working = canonical(roots.workingDirectory);
  if (working.empty()) return current;  // a working directory deleted or out of reach
  size_t deepest = 0;
  for (int drive = 0; drive < 26; ++drive) {
    if (roots.mapped[drive].empty()) continue;
    std::string root = canonical(roots.mapped[drive]);
    if (root.empty()) continue;
    bool holds = working == root || root == "/" ||
                 (working.compare(0, root.size(), root) == 0 && working[root.size()] == '/');
    if (!holds || (current.drive >= 0 && root.size() <= deepest)) continue;
    deepest = root.size();
    current.drive = drive;
    current.directory = splitNames(std::string_view(working).substr(root.size()));
  }
  return current;
}

}  // namespace

DriveRoots DriveRoots::fromEnvironment() {
  DriveRoots roots;
  for (int drive = 0; drive < 26; ++drive) {
    std::string name = "VORTELIX_DRIVE_";
    name += static_cast<char>('A' + drive);
    if (const char* value = std::getenv(name.c_str())) roots.mapped[drive] = value;
  }
  char working[PATH_MAX];
  roots.workingDirectory = getcwd(working, sizeof working) ? working : ".";
  return roots;
}

HostPath resolveDosPath(std::string_view dosPath, const DriveRoots& roots) {
  CurrentDrive current = findCurrentDrive(roots);
  int drive = current.drive;
  std::string_view rest = dosPath;
  // Only a letter makes a drive; "1:" and the like are names like any other.
  if (dosPath.size() >= 2 && dosPath[1] == ':' && upper(dosPath[0]) >= 'A' &&
      upper(dosPath[0]) <= 'Z') {
    drive = upper(dosPath[0]) - 'A';
    rest.remove_prefix(2);
  }
  std::string root = drive >= 0 && !roots.mapped[drive].empty() ? roots.mapped[drive]
                                                                 : roots.workingDirectory;
  if (!isDirectory(root)) return {{}, kNoSuchDrive};

  std::vector<std::string> names = splitNames(rest);
  if (names.empty() || isSeparator(rest.back()) || names.back() == "." || names.back() == "..") {
    return {{}, kAccessDenied};  // names a directory, not a file
  }
  std::string fileName = names.back();
  names.pop_back();

  std::vector<std::string> directory;
  bool fromRoot = !rest.empty() && isSeparator(rest.front());
  if (!fromRoot && drive == current.drive) directory = current.directory;
  for (const std::string& name : names) {
    if (name == "..") {
      if (!directory.empty()) directory.pop_back();
    } else if (name != ".") {
      directory.push_back(name);
    }
  }

  std::string host = root;
  for (const std::string& name : directory) {
    auto entry = findEntry(host, name);
    if (!entry || !isDirectory(host + '/' + *entry)) return {{}, kPathNotFound};
    host += '/' + *entry;
  }
  return {host + '/' + findEntry(host, fileName).value_or(fileName), std::nullopt};
}

}  // namespace vx
