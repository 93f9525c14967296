#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vx {

namespace {

void dropTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// |x| not whole, or not below 10^16: its 16 significant digits laid out by
// their decimal exponent.
std::string roundedForm(double magnitude) {
  char buffer[32];
  // Scientific with 15 digits after the point is exactly 16 significant
  // digits of the exact binary value, rounded to nearest with ties to even.
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15)
          .ptr;
  std::string_view text(buffer, end - buffer);  // d.ddddddddddddddde±XX
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, 15));
  int exponent = std::atoi(std::string(text.substr(18)).c_str());

  std::string out;
  if (exponent >= 0 && exponent <= 15) {
    std::string fraction = digits.substr(exponent + 1);
    dropTrailingZeros(fraction);
    out = digits.substr(0, exponent + 1);
    if (!fraction.empty()) out += "." + fraction;
  } else if (exponent == -1) {
    dropTrailingZeros(digits);
    out = "." + digits;
  } else {
    std::string fraction = digits.substr(1);
    dropTrailingZeros(fraction);
    out = digits.substr(0, 1);
    if (!fraction.empty()) out += "." + fraction;
    char power[8];
    int magnitudeOfExponent = std::abs(exponent);
    power[0] = 'E';
    power[1] = exponent < 0 ? '-' : '+';
    power[2] = static_cast<char>('0' + magnitudeOfExponent / 100);
    power[3] = static_cast<char>('0' + magnitudeOfExponent / 10 % 10);
    power[4] = static_cast<char>('0' + magnitudeOfExponent % 10);
    out.append(power, 5);
  }
  return out;
}

}  // namespace

std::string numberText(float x) {
  std::string text(1, std::signbit(x) && x != 0 ? '-' : ' ');
  double magnitude = std::fabs(static_cast<double>(x));  // exact
  if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(magnitude)).ptr;
    text.append(buffer, end);
  } else {
    text += roundedForm(magnitude);
  }
  text += ' ';
  return text;
}

}  // namespace vx
