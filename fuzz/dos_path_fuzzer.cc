// DOS path resolution is total: for any DOS path, any drive map and any
// working directory that can be held (deleted, the root) it gives a
// host path under the drive's root or a DOS error, and the host's walk of
// that path gives a path, and neither throws.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_path.h"
#include "console/posix/file_system.h"

namespace {

// A small tree to resolve against: directories in mixed case, a file where a
// directory might be expected, a link, and a directory that was deleted.
std::string makeTree() {
  char pattern[] = "/tmp/vx-dos-path-fuzz.XXXXXX";
  std::string base = mkdtemp(pattern);
  for (const char* dir : {"/work", "/work/Sub", "/d", "/d/Net", "/d/Net/comm", "/gone"}) {
    mkdir((base + dir).c_str(), 0755);
  }
  if (FILE* f = std::fopen((base + "/work/FILE").c_str(), "w")) std::fclose(f);
  [[maybe_unused]] int linked = symlink("../d", (base + "/work/ToD").c_str());
  rmdir((base + "/gone").c_str());
  static std::string removed = base;
  std::atexit([] { std::filesystem::remove_all(removed); });
  return base;
}

// The line's directory: absolute as given, else below the tree.
std::string directory(const std::string& base, std::string_view line) {
  if (!line.empty() && line.front() == '/') return std::string(line);
  if (line == "~") return std::string(5000, 'x');  // longer than any path may be
  return base + '/' + std::string(line);
}

std::vector<std::string_view> splitLines(std::string_view input) {
  std::vector<std::string_view> lines;
  for (size_t end; (end = input.find('\n')) != std::string_view::npos;
       input.remove_prefix(end + 1)) {
    lines.push_back(input.substr(0, end));
  }
  lines.push_back(input);
  return lines;
}

}  // namespace

// Input: the working directory, then lines "X=directory" mapping drive X, then
// the DOS path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = makeTree();
  std::vector<std::string_view> lines =
      splitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.size() < 2) return 0;
  vx::DriveMap drives;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view map = lines[i];
    if (map.size() < 2 || map[1] != '=') continue;
    int drive = (map[0] | 0x20) - 'a';
    if (drive >= 0 && drive < 26) drives.mapped[drive] = directory(base, map.substr(2));
  }
  // No file system is made where the working directory cannot be held.
  auto held = vx::PosixFileSystem::open(directory(base, lines.front()));
  if (!held.ok()) return 0;
  vx::PosixFileSystem& host = **held;
  vx::DriveFileSystem files(host, drives);
  vx::HostLocation location = files.locate(lines.back());
  if (!location.error && location.path.empty()) std::abort();  // neither a path nor an error
  // Where the host's walk takes it, as a file is created there.
  if (!location.error && host.placeOf(location.path, location.drive).empty()) std::abort();
  return 0;
}
