#include "console/replacement_name.h"

#include <string>

namespace vx {

std::string replacementFileName(std::string_view fileName, uint64_t randomBits) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".";
  name += fileName.substr(0, 200);
  name += '.';
  for (int i = 0; i < 8; ++i) {
    // sizeof counts the closing zero byte, hence the minus one: 36 characters. Bits of 37 give
    // "bbaaaaaa".
    name += kLetters[randomBits % (sizeof kLetters - 1)];
    randomBits /= sizeof kLetters - 1;
  }
  return name;
}

}  // namespace vx
