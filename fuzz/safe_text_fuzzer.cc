// safeToShow for any bytes: UTF-8 free of control characters comes out as it
// is; anything else in the $'...' form, which bash reads back to the same
// bytes; and what comes out is UTF-8 that holds no control character.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/safe_text.h"

namespace {

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629's table),
// or 0; the code point in `codePoint`.
size_t sequenceAt(std::string_view text, size_t at, uint32_t& codePoint) {
  auto byte = [&](size_t i) {
    return at + i < text.size() ? static_cast<uint8_t>(text[at + i]) : 0;
  };
  uint8_t lead = byte(0);
  auto in = [](uint8_t b, uint8_t low, uint8_t high) { return b >= low && b <= high; };
  size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (in(lead, 0xC2, 0xDF)) {
    length = in(byte(1), 0x80, 0xBF) ? 2 : 0;
  } else if (in(lead, 0xE0, 0xEF)) {
    uint8_t low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    length = in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
  } else if (in(lead, 0xF0, 0xF4)) {
    uint8_t low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    length = in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
  }
  if (length == 0) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) codePoint = codePoint << 6 | (byte(i) & 0x3F);
  return length;
}

// Whether `text` is UTF-8 throughout, and free of control characters.
bool plain(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    uint32_t codePoint = 0;
    size_t length = sequenceAt(text, at, codePoint);
    if (length == 0 || codePoint < 32 || (codePoint >= 127 && codePoint <= 0x9F)) return false;
    at += length;
  }
  return true;
}

void appendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// At most `most` hex digits from `at`, as bash takes them after \x and \u.
std::optional<uint32_t> hexDigits(std::string_view text, size_t& at, int most) {
  uint32_t value = 0;
  int taken = 0;
  for (; taken < most && at < text.size(); ++taken, ++at) {
    char c = text[at];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) break;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  if (taken == 0) return std::nullopt;
  return value;
}

// The bytes bash reads from $'...' in a UTF-8 locale, for the escapes it
// knows; nothing when `shown` is not that form or holds an escape bash would
// read otherwise.
std::optional<std::string> bashReads(std::string_view shown) {
  if (shown.size() < 3 || !shown.starts_with("$'") || !shown.ends_with('\'')) return std::nullopt;
  std::string_view body = shown.substr(2, shown.size() - 3);
  std::string bytes;
  for (size_t at = 0; at < body.size();) {
    char c = body[at++];
    if (c == '\'') return std::nullopt;  // the quoting would end here
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (at == body.size()) return std::nullopt;
    char escape = body[at++];
    std::optional<uint32_t> value;
    switch (escape) {
      case 'a': bytes += '\a'; break;
      case 'b': bytes += '\b'; break;
      case 'e': bytes += '\x1b'; break;
      case 'f': bytes += '\f'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'v': bytes += '\v'; break;
      case '\\':
      case '\'':
      case '"': bytes += escape; break;
      case 'x':
        if (!(value = hexDigits(body, at, 2))) return std::nullopt;
        bytes += static_cast<char>(*value);
        break;
      case 'u':
        if (!(value = hexDigits(body, at, 4))) return std::nullopt;
        appendUtf8(bytes, *value);
        break;
      default: return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string shown = vx::safeToShow(text);
  if (!plain(shown)) std::abort();
  if (plain(text)) {
    if (shown != text) std::abort();
  } else if (bashReads(shown) != text) {
    std::abort();
  }
  return 0;
}
