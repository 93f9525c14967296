#include "console/safe_text.h"

#include <cstdint>

namespace vx {

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// not one (overlong forms, surrogates and code points beyond U+10FFFF
// included); the code point in `codePoint`.
size_t utf8Sequence(std::string_view text, uint32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (length == 0 || length > text.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i) & 0x3F);
  }
  constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kShortest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

bool isControl(uint32_t codePoint) {
  return codePoint < 32 || (codePoint >= 127 && codePoint <= 0x9F);
}

std::string hex(uint32_t value, int digits) {
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<size_t>(i)] = "0123456789abcdef"[value & 0xF];
  }
  return text;
}

std::string escapedControl(uint32_t codePoint) {
  switch (codePoint) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case 27: return "\\e";
    default: break;
  }
  // Two digits always, so that a hex digit after it is not taken in.
  return codePoint < 0x80 ? "\\x" + hex(codePoint, 2) : "\\u" + hex(codePoint, 4);
}

}  // namespace

std::string safeToShow(std::string_view text) {
  std::string quoted = "$'";
  bool plain = true;
  for (size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    size_t length = utf8Sequence(text.substr(i), codePoint);
    if (length == 0) {
      quoted += "\\x" + hex(static_cast<uint8_t>(text[i]), 2);
      plain = false;
      ++i;
      continue;
    }
    if (isControl(codePoint)) {
      quoted += escapedControl(codePoint);
      plain = false;
    } else if (codePoint == '\'' || codePoint == '\\') {
      quoted += '\\';
      quoted += text[i];
    } else {
      quoted.append(text.substr(i, length));
    }
    i += length;
  }
  if (plain) return std::string(text);
  return quoted + '\'';
}

std::string quoted(std::string_view text) {
  return '"' + std::string(text) + '"';
}

}  // namespace vx
