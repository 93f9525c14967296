// A file read whole, on any host: the most it may hold, and why one that
// holds more is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The most that a file read whole may hold; one that holds more is refused.
inline constexpr size_t kMaxWholeFileBytes = 1048576;
// Why such a file is refused, in words.
inline std::string wholeFileTooLarge() {
  return "it holds more than " + std::to_string(kMaxWholeFileBytes) + " bytes";
}

// Adds `piece`, read of a file taken whole, to `bytes`. Beyond
// kMaxWholeFileBytes the bytes are dropped and the answer is false: reading
// should stop there, one byte past the limit, refused as FileError::kTooLarge.
inline bool takeWithinTheLimit(std::string& bytes, std::string_view piece) {
  bytes.append(piece);
  if (bytes.size() <= kMaxWholeFileBytes) return true;
  bytes.clear();
  return false;
}

}  // namespace vx
