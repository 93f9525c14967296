#include "console/posix/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "console/posix/file_system.h"

namespace vx {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

// Where a walk down the host's directories stands: each directory is opened
// from the one before without following a link, so what was checked is what
// is used.
struct Walk {
  Descriptor directory;
  std::string text;  // its path, as shown
  int links = 0;     // followed so far
};

// Why a walk stopped, and the path as far as it got.
struct Stop {
  FileError error;
  std::string path;
};

Stop hostStop(int error, std::string path) {
  return {hostError(error), std::move(path)};
}

Stop directoryStop(int error, std::string path) {
  if (error != ENOENT && error != ENOTDIR) return hostStop(error, std::move(path));
  return {{kPathNotFound, FileError::Fact::kNoDirectory, {}, path}, path};
}

std::optional<Stop> enterDirectory(Walk& walk, const std::string& name);

// Follows the link `name` (whose lstat is `link`) in the walk's directory:
// the walk then stands in the directory of the link's target, and `name` is
// the target's last name.
std::optional<Stop> followLink(Walk& walk, std::string& name, const struct stat& link) {
  std::string path = walk.text + '/' + name;
  if (++walk.links > kMaxLinks) return hostStop(ELOOP, path);
  struct stat directory {};
  if (fstat(walk.directory.get(), &directory) != 0) return hostStop(errno, path);
  if (!ownerTrusted(link.st_uid, directory)) {
    return Stop{{kAccessDenied, FileError::Fact::kLinkNotFollowed, {}, path}, path};
  }
  char target[PATH_MAX];
  ssize_t length = readlinkat(walk.directory.get(), name.c_str(), target, sizeof target);
  if (length < 0) return hostStop(errno, path);
  if (length == static_cast<ssize_t>(sizeof target)) return hostStop(ENAMETOOLONG, path);
  if (length == 0) return hostStop(ENOENT, path);
  std::string_view rest(target, static_cast<size_t>(length));
  if (rest.front() == '/') {
    Descriptor top(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0) return hostStop(errno, path);
    walk.directory = std::move(top);
    walk.text.clear();
  }
  std::vector<std::string> names;
  for (size_t end; !rest.empty(); rest.remove_prefix(end == rest.npos ? rest.size() : end + 1)) {
    end = rest.find('/');
    if (end != 0) names.emplace_back(rest.substr(0, end));
  }
  if (names.empty() || target[length - 1] == '/') names.emplace_back(".");  // a directory
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (auto stop = enterDirectory(walk, names[i])) return stop;
  }
  name = names.back();
  return std::nullopt;
}

// Moves the walk into the directory that `name` names in the one where it stands.
std::optional<Stop> enterDirectory(Walk& walk, const std::string& name) {
  std::string path = walk.text + '/' + name;
  struct stat info {};
  if (fstatat(walk.directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return directoryStop(errno, path);
  }
  if (S_ISLNK(info.st_mode)) {
    std::string last = name;
    if (auto stop = followLink(walk, last, info)) return stop;
    return enterDirectory(walk, last);
  }
  Descriptor next(
      openat(walk.directory.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (next.get() < 0) return directoryStop(errno, path);
  walk.directory = std::move(next);
  walk.text = std::move(path);
  return std::nullopt;
}

HostPath stopped(Stop stop) {
  HostPath host;
  host.path = std::move(stop.path);
  host.error = std::move(stop.error);
  return host;
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool ownerTrusted(uid_t owner, const struct stat& directory) {
  bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
  return !shared || owner == geteuid() || owner == directory.st_uid;
}

namespace {

// The names of `path` from `at` on, separated by '/'.
std::vector<std::string> namesOf(const std::string& path, size_t at) {
  std::vector<std::string> names;
  while (at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) names.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// Enters the first `count` of `names` in turn: the reason the walk stopped,
// with the rest of the names shown after the place it stopped.
std::optional<HostPath> enterAll(Walk& walk, const std::vector<std::string>& names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (auto stop = enterDirectory(walk, names[i])) {
      for (size_t j = i + 1; j < names.size(); ++j) stop->path.append("/").append(names[j]);
      return stopped(std::move(*stop));
    }
  }
  return std::nullopt;
}

// Stands in the start's drive and enters the names of `path` below it, all
// but the last unless `intoLast`: the walk, or the reason it stopped.
HostPath walkDown(const std::string& path, const WalkStart& start, bool intoLast,
                  std::vector<std::string>& names, Walk& walk) {
  names = namesOf(path, start.drive.size());
  walk.directory = Descriptor(fcntl(start.directory, F_DUPFD_CLOEXEC, 0));
  walk.text = start.shownDrive;
  std::string shown = start.shownDrive + path.substr(std::min(path.size(), start.drive.size()));
  if (walk.directory.get() < 0) return stopped(hostStop(errno, shown));
  if (names.empty() && !intoLast) return stopped(hostStop(EISDIR, shown));
  if (auto stop = enterAll(walk, names, intoLast ? names.size() : names.size() - 1)) {
    return std::move(*stop);
  }
  return {};
}

}  // namespace

HostPath walkHostPath(const std::string& path, const WalkStart& start) {
  std::vector<std::string> names;
  Walk walk;
  if (HostPath stop = walkDown(path, start, false, names, walk); stop.error) return stop;
  std::string name = names.back();
  struct stat info {};
  while (fstatat(walk.directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode)) {
    if (auto stop = followLink(walk, name, info)) return stopped(std::move(*stop));
  }
  HostPath host;
  host.path = walk.text + '/' + name;
  host.directory = std::move(walk.directory);
  host.name = std::move(name);
  return host;
}

namespace {

// The fields of the first entry of `database` with `fieldCount` fields or more
// (up to 7) whose third is `id`; none when no entry is.
std::vector<std::string_view> entryWithId(std::string_view database, unsigned long id,
                                          size_t fieldCount) {
  const std::string wanted = std::to_string(id);
  while (!database.empty()) {
    size_t end = database.find('\n');
    std::string_view line = database.substr(0, end);
    database = end == std::string_view::npos ? "" : database.substr(end + 1);
    std::vector<std::string_view> fields;
    while (fields.size() < 7) {
      size_t colon = line.find(':');
      fields.push_back(line.substr(0, colon));
      if (colon == std::string_view::npos) break;
      line = line.substr(colon + 1);
    }
    if (fields.size() >= fieldCount && fields[2] == wanted) return fields;
  }
  return {};
}

}  // namespace

std::string homeInPasswd(std::string_view passwd, unsigned long uid) {
  std::vector<std::string_view> fields = entryWithId(passwd, uid, 7);
  return fields.empty() ? "" : std::string(fields[5]);
}

std::string nameInDatabase(std::string_view database, unsigned long id) {
  std::vector<std::string_view> fields = entryWithId(database, id, 3);
  return fields.empty() ? std::to_string(id) : std::string(fields[0]);
}

HostPath walkToDrive(const std::string& path, int base, const std::string& shownBase) {
  Walk walk;
  bool absolute = path.starts_with('/');
  walk.directory = Descriptor(absolute ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                       : fcntl(base, F_DUPFD_CLOEXEC, 0));
  walk.text = absolute ? "" : shownBase;
  if (walk.directory.get() < 0) return stopped(hostStop(errno, absolute ? path : shownBase));
  std::vector<std::string> names = namesOf(path, 0);
  // "." stays where the walk stands, as the kernel has it.
  std::erase(names, ".");
  if (auto stop = enterAll(walk, names, names.size())) return std::move(*stop);
  HostPath host;
  host.path = walk.text.empty() ? "/" : walk.text;
  host.directory = std::move(walk.directory);
  host.name = ".";
  return host;
}

HostPath walkIntoDirectory(const std::string& path, const WalkStart& start) {
  std::vector<std::string> names;
  Walk walk;
  if (HostPath stop = walkDown(path, start, true, names, walk); stop.error) return stop;
  HostPath host;
  host.path = walk.text;
  host.directory = std::move(walk.directory);
  host.name = ".";
  return host;
}

}  // namespace vx
