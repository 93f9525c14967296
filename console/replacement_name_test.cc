#include "console/replacement_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vx {
namespace {

TEST(ReplacementFileName, HiddenNameWithEightLettersOrDigitsOfTheRandomBits) {
  const struct {
    std::string name;
    uint64_t randomBits;
    std::string replacement;
  } cases[] = {
      {"VORTELIX.CFG", 0, ".VORTELIX.CFG.aaaaaaaa"},
      // The bits read in base 36, the lowest digit first: 1, 35, 26.
      {"B", 1 + 35 * 36 + 26 * 36 * 36, ".B.b90aaaaa"},
      {"B", 25 * 78364164096ull, ".B.aaaaaaaz"},  // 25 times 36 to the 7th
      {std::string(250, 'n'), 0, "." + std::string(200, 'n') + ".aaaaaaaa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replacementFileName(c.name, c.randomBits), c.replacement) << c.randomBits;
  }
}

}  // namespace
}  // namespace vx
