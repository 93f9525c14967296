// For tests: a fresh directory, removed with everything in it.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx {

class ScratchDirectory {
 public:
  enum class Reach : uint8_t {
    kThisUser,   // under TMPDIR, which may be private
    kEveryUser,  // under /tmp or /var/tmp, for steps taken as another user
  };

  // Under TMPDIR when no directory open to every user can be had.
  explicit ScratchDirectory(Reach reach = Reach::kThisUser) {
    if (reach == Reach::kEveryUser) {
      for (const char* base : {"/tmp", "/var/tmp"}) {
        struct stat info {};
        if (stat(base, &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0) {
          continue;
        }
        std::string pattern = std::string(base) + "/vx-test.XXXXXX";
        if (mkdtemp(pattern.data())) {
          path_ = pattern;
          reachedByEveryUser_ = true;
          return;
        }
      }
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-test.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // Whether another user can reach it, once its own mode lets them.
  bool reachedByEveryUser() const { return reachedByEveryUser_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  bool exists(const std::string& name) const { return std::filesystem::exists(*this / name); }
  // A file that cannot be opened reads as empty; exists() tells the two apart.
  std::string read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Replaces what the file held.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(*this / name, std::ios::binary) << text;
  }
  // Every entry, hidden ones too, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // Makes missing parents too, and accepts a directory that is already there.
  void makeDirectory(const std::string& name) const {
    std::filesystem::create_directories(*this / name);
  }

 private:
  std::string path_;
  bool reachedByEveryUser_ = false;
};

}  // namespace vx
