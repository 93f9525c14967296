#include "console/answer_fields.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vx {
namespace {

// A double quote delimits only as the first character after the blanks; in "ab\"" it is ordinary
// text. Text after a closing quote is dropped.
TEST(TextField, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"  M  ", "M  "},
      {"   ", ""},
      {"", ""},
      {"Y,N", "Y"},
      {",Y", ""},
      {"a b c", "a b c"},
      {"\"a,b\"", "a,b"},
      {"\"abc", "abc"},
      {"\"\"", ""},
      {"ab\"", "ab\""},
      {" \" x \"tail", " x "},
      {"Y ", "Y "},
      {"C:\\COMM, rest", "C:\\COMM"},
  };
  // The brackets make leading and trailing blanks visible in a failure message.
  for (auto [line, field] : cases) EXPECT_EQ(textField(line), field) << '[' << line << ']';
}

TEST(NumberField, DecimalAndRadixCases) {
  const std::pair<const char*, float> cases[] = {
      {"26", 26},         {"  26  ", 26},      {"26abc", 26},   {"2,6", 2},
      {"1 000", 1},       {"abc", 0},          {"", 0},         {"-", 0},
      {"+ 5", 0},         {"- 5", 0},          {"1E", 0},       {"1E+", 0},
      {"1Ex", 0},         {"1E2", 100},        {"1.5D1", 15},   {"2.6E1", 26},
      {"260e-1", 26},     {"0026", 26},        {"+26.0", 26},   {"-.5", -0.5},
      {".", 0},           {"12.", 12},         {"\"5", 0},      {"1e-50", 0},
      {"1E307", 0},       {"1E325", 0},        {"1E-307", 0},   {"1E0000000000002", 100},
      {"1E3241", 0},      {"&H1A", 26},        {"&h1a", 26},    {"&HFFFF", -1},
      {"&H8000", -32768}, {"&H10000", 0},      {"&O9", 0},      {"&12", 10},
      {"&32", 26},        {"&B11010", 26},     {"&q17", 15},    {"&", 0},
      {"&HG", 0},         {"&H7FFF", 32767},   {"&177777", -1}, {"&B", 0},
      {"0.99999999", 1},  {"99.9999999", 100}, {"&H1:", 1},     {"&H1G", 1},
      {"&hff", 255},      {"&O17", 15},        {"&o17", 15},    {"&b101", 5},
      {"&18", 1},         {"&H10001", 0},      {"1.5d1", 15},   {"1E+2", 100},
      {"1E2x", 100},      {"1E4294967298", 0}, {"1.5.5", 1.5},  {"&Q17", 15},
      {"&R17", 0},
  };
  for (auto [line, value] : cases) {
    auto field = numberField(line);
    ASSERT_TRUE(field) << line;
    EXPECT_EQ(*field, value) << '[' << line << ']';
  }
}

TEST(NumberField, MantissaOfAtMost18Digits) {
  EXPECT_EQ(*numberField("123456789012345678"), 123456789012345678.0f);
  EXPECT_EQ(*numberField("1234567890123456789"), 0);
  EXPECT_EQ(*numberField("0000000000000000001"), 0) << "leading zeros count";
  EXPECT_EQ(*numberField("1.23456789012345678"), 1.23456789012345678f);
  EXPECT_EQ(*numberField("1.234567890123456789"), 0);
}

TEST(NumberField, CorrectlyRoundedToSinglePrecision) {
  // 16777217 lies halfway between two Numbers: ties go to the even one.
  EXPECT_EQ(*numberField("16777217"), 16777216.0f);
  // Also a tie, between 16777218 and 16777220, but here the even significand is the upper one.
  // Together with the case above it rules out ties that go in one fixed direction.
  EXPECT_EQ(*numberField("16777219"), 16777220.0f);
  // Just above the halfway point rounds up, which float arithmetic on a
  // double would miss.
  EXPECT_EQ(*numberField("16777217.000000001"), 16777218.0f);
  // This and the next value are below the smallest normal float and must survive as subnormals
  // instead of becoming 0.
  EXPECT_EQ(*numberField("1e-40"), 1e-40f);
  EXPECT_EQ(*numberField("1.4e-45"), std::numeric_limits<float>::denorm_min());
}

TEST(NumberField, OverflowBeyondTheLargestNumber) {
  EXPECT_FALSE(numberField("1E306"));
  EXPECT_FALSE(numberField("3.5E38"));
  EXPECT_FALSE(numberField("-3.5E38"));
  EXPECT_FALSE(numberField("1E39"));
  EXPECT_FALSE(numberField(".000000000000000001E324")) << "exponent digits at their limit";
  EXPECT_EQ(*numberField("340282356779733661637539395458142568448"), 0) << "mantissa too long";
  EXPECT_EQ(*numberField("3.4E38"), 3.4e38f);
  EXPECT_EQ(*numberField("3.40282356E38"), std::numeric_limits<float>::max());
  EXPECT_FALSE(numberField("3.40282357E38")) << "past half an ulp above the largest";
}

// A conversion leaves the floating-point state as it found it: the flags,
// and the trap masks, so that later inexact arithmetic does not trap.
TEST(NumberField, LeavesTheFloatingPointStateAsItWas) {
  // Starting with no flag raised makes any flag seen after a call one that the conversion left
  // behind.
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const char* text : {"0.1", "1E-50", "3.4E39", "123456789012345678"}) {
    numberField(text);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << text;
    // Volatile keeps the division from being folded at compile time, so it really runs under the
    // current masks.
    volatile float third = 1.0f;
    third = third / 3.0f;  // inexact: would trap with the masks changed
    EXPECT_GT(third, 0.3f);
    // The division itself raises the inexact flag, which would fail the check for the next text.
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

// The negative fractions tell this from truncation, which would give 0 and -2 for -0.5 and -2.5.
// The float just below 26 must give 25, so no tolerance is allowed.
TEST(WholePart, RoundsTowardMinusInfinity) {
  const std::pair<float, float> cases[] = {
      {-0.5f, -1},
      {26, 26},
      {2.5f, 2},
      {-2.5f, -3},
      {std::nextafter(26.0f, 0.0f), 25},
      {16777216.0f, 16777216.0f},
      {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()},
  };
  for (auto [x, whole] : cases) EXPECT_EQ(wholePart(x), whole) << x;
}

TEST(AnswerLineFor, Cases) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"COM1", "COM1"},        {"", ""},
      {"a,b", "\"a,b\""},      {" a", "\" a\""},
      {"\"a", std::nullopt},   {"a\x1f", std::nullopt},
      {"a\x7f", std::nullopt},
  };
  for (auto [text, line] : cases) EXPECT_EQ(answerLineFor(text), line) << '[' << text << ']';
}

}  // namespace
}  // namespace vx
