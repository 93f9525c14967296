// For tests: files of lines damaged as a disk, an editor or a careless hand
// damage them.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace vx {

// `bytes` with one to three changes: a byte replaced, inserted or deleted,
// or a line (up to its CR LF) doubled or deleted. A change falls on the start
// of a line as often as anywhere else, and a new byte is most often one that
// matters to a file of lines (a line end, a blank, a quote, a comma, a
// digit, a keyword's letter), else any byte at all.
inline std::string mutated(std::mt19937& random, std::string bytes) {
  constexpr std::string_view kTelling = "\r\n \",*0123456789ACDEHLMNOSTY";
  std::uniform_int_distribution<int> changes(1, 3), kind(0, 4), coin(0, 1), anyByte(0, 255),
      telling(0, static_cast<int>(kTelling.size()) - 1);
  for (int n = changes(random); n > 0; --n) {
    size_t at = std::uniform_int_distribution<size_t>(0, bytes.size())(random);
    if (coin(random)) {
      size_t lineEnd = bytes.rfind('\n', at == 0 ? 0 : at - 1);
      at = lineEnd == std::string::npos || at == 0 ? 0 : lineEnd + 1;
    }
    size_t next = bytes.find("\r\n", at);
    std::string line = bytes.substr(at, next == std::string::npos ? next : next + 2 - at);
    char byte = coin(random) || coin(random) ? kTelling[telling(random)]
                                             : static_cast<char>(anyByte(random));
    switch (at == bytes.size() ? 1 : kind(random)) {
      case 0: bytes[at] = byte; break;
      case 1: bytes.insert(at, 1, byte); break;
      case 2: bytes.erase(at, 1); break;
      case 3: bytes.insert(at, line); break;
      default: bytes.erase(at, line.size()); break;
    }
  }
  return bytes;
}

}  // namespace vx
