// An independent, slow conversion of a decimal answer to a Number, for the
// number field fuzzer to hold the real one against: exact integer arithmetic
// on the mantissa and the power of ten, then rounding to single precision
// with ties to even.
#pragma once

#include <optional>
#include <string_view>

namespace vx {

struct ReferenceNumber {
  bool overflow = false;
  float value = 0;
};

// The value of a line holding, after blanks, a decimal number of at most 18
// mantissa digits and, when it has an exponent, an effective exponent from
// -306 to 306. Nothing for every other line.
std::optional<ReferenceNumber> referenceDecimal(std::string_view line);

}  // namespace vx
