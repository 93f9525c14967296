#include "console/answer_fields.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vx {

namespace {

constexpr size_t kMaxMantissaDigits = 18;
constexpr int kMaxExponentDigitsValue = 324;
constexpr int kMaxEffectiveExponent = 306;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// 99 lies above every base used here, so one comparison with the base ends the digit loop at a
// foreign character as well as at a digit too high, such as the 9 in "&O9".
int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The digits after "&", in the base their first character chooses.
float radixNumber(std::string_view s) {
  int base = 8;
  size_t i = 0;
  if (!s.empty()) {
    switch (s[0]) {
      case 'H':
      case 'h':
        base = 16;
        i = 1;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q': i = 1; break;
      case 'B':
      case 'b':
        base = 2;
        i = 1;
        break;
      default: break;  // base 8, and the character is not consumed
    }
  }
  uint32_t value = 0;
  bool anyDigit = false, tooLarge = false;
  for (; i < s.size() && digitValue(s[i]) < base; ++i) {
    anyDigit = true;
    // Once past 65535 the value is frozen while the digits are still consumed, so a long run of
    // them cannot wrap round to a small number.
    if (!tooLarge) value = value * base + digitValue(s[i]);
    if (value > 65535) tooLarge = true;
  }
  if (!anyDigit || tooLarge) return 0;
  int whole = static_cast<int>(value);
  // The upper half of the 16-bit range is negative: FFFF is 65535, less 65536 gives -1.
  return static_cast<float>(whole >= 32768 ? whole - 65536 : whole);
}

// M times ten to the power `exponent`, nearest Number; nothing on overflow.
std::optional<float> scaled(std::string_view mantissaDigits, int exponent) {
  size_t first = mantissaDigits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0f;
  std::string normalised(mantissaDigits.substr(first));
  // Power of ten of the first nonzero digit. It tells the two range errors apart: "3.5E38" has
  // digits 35 and exponent 37, so 38, an overflow; "1E-50" has -50, an underflow.
  int leadingExponent = static_cast<int>(normalised.size()) - 1 + exponent;
  normalised += 'e';
  normalised += std::to_string(exponent);

  // The conversion may raise floating-point flags; those are not the
  // program's arithmetic failures, so clear the ones it raised. Only flags
  // are touched: some C libraries' fesetexceptflag and fesetenv write the
  // trap masks too, or miss the SSE flags, and the next inexact operation traps.
  int raisedBefore = std::fetestexcept(FE_ALL_EXCEPT);
  float value = 0;
  auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
  std::feclearexcept(FE_ALL_EXCEPT & ~raisedBefore);

  if (result.ec == std::errc::result_out_of_range) {
    if (leadingExponent >= 0) return std::nullopt;
    return 0.0f;  // nearer to zero than to the smallest Number
  }
  return value;
}

std::optional<float> decimalNumber(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  std::string digits;
  int fractionDigits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      // Leading zeros count towards the limit too. This test bounds the string while scanning; the
      // one after the loop catches exactly 19 digits.
      if (digits.size() > kMaxMantissaDigits) return 0.0f;
      digits += s[i];
      if (point) ++fractionDigits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty() || digits.size() > kMaxMantissaDigits) return 0.0f;

  int exponent = 0;
  bool hasExponent = false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    hasExponent = true;
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i == s.size() || !isDigit(s[i])) return 0.0f;
    for (; i < s.size() && isDigit(s[i]); ++i) {
      exponent = exponent * 10 + (s[i] - '0');
      // Leaving here also keeps the exponent from overflowing an int, however many digits follow.
      if (exponent > kMaxExponentDigitsValue) return 0.0f;
    }
    if (negativeExponent) exponent = -exponent;
  }
  // The point is dropped from the digits and paid for here: "2.6E1" becomes 26 with exponent 1 - 1
  // = 0.
  int effective = exponent - fractionDigits;
  if (hasExponent && (effective < -kMaxEffectiveExponent || effective > kMaxEffectiveExponent)) {
    return 0.0f;
  }
  auto value = scaled(digits, effective);
  // Zero keeps its plus sign, so "-0" does not give a negative zero.
  if (value && negative && *value != 0) *value = -*value;
  return value;
}

}  // namespace

std::string textField(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view rest = line.substr(start);
  if (rest[0] == '"') {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

std::optional<float> numberField(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0f;
  if (line[start] == '&') return radixNumber(line.substr(start + 1));
  return decimalNumber(line.substr(start));
}

float wholePart(float x) {
  return std::floor(x);
}

std::optional<std::string> answerLineFor(std::string_view text) {
  for (char c : text) {
    if (c < 32 || c > 126) return std::nullopt;
  }
  if (!text.empty() && text.front() == '"') return std::nullopt;
  bool needsQuotes = (!text.empty() && text.front() == ' ') || text.find(',') != text.npos;
  if (!needsQuotes) {
    if (text.size() > kMaxAnswerLength) return std::nullopt;
    return std::string(text);
  }
  if (text.find('"') != text.npos || text.size() + 1 > kMaxAnswerLength) return std::nullopt;
  std::string line = '"' + std::string(text);
  // A text of 254 characters fills the line with its opening quote alone; textField then reads to
  // the end of the line and still finds the whole text.
  if (line.size() < kMaxAnswerLength) line += '"';
  return line;
}

}  // namespace vx
