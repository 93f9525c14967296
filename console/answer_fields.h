// The fields an answer line yields: the text field of askText and the number
// field of askNumber. Any line of codes 32 to 126 is valid input to both.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

constexpr size_t kMaxAnswerLength = 255;

// Blanks skipped; then either the characters between a double quote and the
// next one (or the end), or everything up to the first comma (or the end),
// trailing blanks kept.
std::string textField(std::string_view line);

// Blanks skipped; then "&H", "&O"/"&Q", "&B" or "&" digits as a 16-bit
// two's-complement whole number, or a decimal number with an optional
// exponent ("E" or "D"), as the nearest Number (ties to even). A line holding
// no number, or one outside the limits of the form, gives 0. Nothing means
// the value is too large for a Number.
std::optional<float> numberField(std::string_view line);

// The largest whole Number not greater than x; exact for every Number.
float wholePart(float x);

// An answer line whose text field is `text`: the text itself, or in double
// quotes where it needs them (a comma, a leading blank), the closing quote
// left out where it would not fit. Nothing when no line gives it: a
// character that cannot be typed, a leading double quote, one inside a text
// that needs the quotes, or too long a text.
std::optional<std::string> answerLineFor(std::string_view text);

}  // namespace vx
