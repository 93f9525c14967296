// For tests: a fresh directory under /tmp, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx {

// Owns one directory for its lifetime; files opened in it should be done with before it goes out
// of scope.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-test.XXXXXX").string();
    // mkdtemp() writes the unique name over the X's in `pattern` itself, hence the modifiable
    // string.
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    // With an error code remove_all() reports failure there instead of throwing filesystem_error
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, under the other's feet.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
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
};

}  // namespace vx
