#include "console/ascii.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The neighbours of the letters and the bytes above 127 keep their case.
TEST(Ascii, FoldsTheLettersOnly) {
  const struct {
    std::string_view text, upper, lower;
  } cases[] = {
      {"Vortelix.Cfg 1", "VORTELIX.CFG 1", "vortelix.cfg 1"},
      {"@[`{az", "@[`{AZ", "@[`{az"},
      {"AZ\xe4\xc4", "AZ\xe4\xc4", "az\xe4\xc4"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upperAscii(c.text), c.upper) << c.text;
    EXPECT_EQ(lowerAscii(c.text), c.lower) << c.text;
  }
}

TEST(Ascii, SameIgnoringCaseComparesWholeTexts) {
  // The pairs "@" and "`", "[" and "{", and the two high bytes each differ by 32, just as a
  // capital and its small letter do, so folding by that one bit alone would wrongly call them the
  // same.
  const struct {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"VORTELIX.CFG", "vortelix.cfg", true},
      {"BatchFle", "BATCHFLE", true},
      {"A", "B", false},
      {"ab", "abc", false},
      {"@", "`", false},
      {"[", "{", false},
      {"\xe4", "\xc4", false},
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(sameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace vx
