#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

struct Case {
  float value;
  const char* text;
};

TEST(NumberText, FormsOfTheTable) {
  const Case cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.0f, " 1 "},
      {4.0f, " 4 "},
      {26.0f, " 26 "},
      {100.0f, " 100 "},
      {-26.0f, "-26 "},
      {0.5f, " .5 "},
      {1.5f, " 1.5 "},
      {-2.25f, "-2.25 "},
      {0.0625f, " 6.25E-002 "},
      {16777216.0f, " 16777216 "},
      {1e20f, " 1.000000020040877E+020 "},
      {-std::numeric_limits<float>::max(), "-3.402823466385289E+038 "},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, ShowsTheExactValueToSixteenDigits) {
  // The Number nearest 0.1 is slightly above it.
  EXPECT_EQ(numberText(0.1f), " .1000000014901161 ");
  EXPECT_EQ(numberText(1.0f / 3), " .3333333432674408 ");
  EXPECT_EQ(numberText(-0.75f), "-.75 ");
}

TEST(NumberText, WholeNumbersBelowTenToTheSixteenInFull) {
  EXPECT_EQ(numberText(8388608.0f), " 8388608 ");
  // 2^53 as a Number is whole and below 10^16.
  EXPECT_EQ(numberText(9007199254740992.0f), " 9007199254740992 ");
  // The first Number at or above 10^16 takes the E-form.
  EXPECT_EQ(numberText(1e16f), " 1.000000027256422E+016 ");
}

TEST(NumberText, SubnormalsAndTheSmallest) {
  EXPECT_EQ(numberText(std::numeric_limits<float>::denorm_min()), " 1.401298464324817E-045 ");
  EXPECT_EQ(numberText(std::numeric_limits<float>::min()), " 1.175494350822288E-038 ");
  // 2^-24 has a seventeenth digit of exactly 5: the tie goes to the even digit.
  EXPECT_EQ(numberText(std::ldexp(1.0f, -24)), " 5.960464477539062E-008 ");
}

TEST(NumberText, LongestFormIsTwentyFourCharacters) {
  EXPECT_EQ(numberText(-std::numeric_limits<float>::max()).size(), 24u);
}

}  // namespace
}  // namespace vx
