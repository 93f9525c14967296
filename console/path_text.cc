#include "console/path_text.h"

namespace vx {

bool isSeparator(char c) {
  return kEitherSeparator.find(c) != std::string_view::npos;
}

bool isAbsolutePath(std::string_view path) {
  return (!path.empty() && isSeparator(path.front())) || (path.size() >= 2 && path[1] == ':');
}

std::string directoryOf(std::string_view path, std::string_view separators) {
  size_t separator = path.find_last_of(separators);
  if (separator == std::string_view::npos) return ".";
  // A separator at position 0 is kept, so "/BATCHFLE" gives "/" and not an empty string.
  return std::string(path.substr(0, separator == 0 ? 1 : separator));
}

std::string_view baseNameOf(std::string_view path, std::string_view separators) {
  size_t separator = path.find_last_of(separators);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace vx
