// Letter case as DOS knows it: the ASCII letters only, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace vx {

inline char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperAscii(c);
  return result;
}
inline std::string lowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lowerAscii(c);
  return result;
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return upperAscii(a) == upperAscii(b);
}

}  // namespace vx
