// The number text form: how a Number becomes text on the screen, in files and
// in the failure report.
#pragma once

#include <string>

namespace vx {

// The text form of a finite x: a sign position ("-" or a blank), the digits
// of its exact value rounded to 16 significant digits (whole numbers below
// 10^16 in full, a leading point below 1, an E-form with a signed three-digit
// exponent below 0.1 and from 10^16 on), trailing zeros dropped, one blank.
// x must be finite.
std::string numberText(float x);

}  // namespace vx
