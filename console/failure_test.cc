#include "failure.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "failure_tables.h"
#include "output_files.h"

namespace vx {
namespace {

bool listed(int failure) {
  return std::find(std::begin(kFailureNumbers), std::end(kFailureNumbers), failure) !=
         std::end(kFailureNumbers);
}

TEST(ProgramLocation, FileNumberTimesAThousandPlusTheLineWithEitherSeparator) {
  EXPECT_EQ(programLocation({"/src/kit/config/config_dialogue.cc", 12}), 4012);
  EXPECT_EQ(programLocation({"C:\\src\\kit\\uplist\\upload_list.cc", 51}), 8051);
  EXPECT_EQ(programLocation({"screen.cc", 7}), 1007);
  EXPECT_EQ(programLocation({"elsewhere.cc", 7}), 7) << "a file without a number";
}

// Whichever directory the tree was built in, so that a program holds no
// path of the build machine.
TEST(CallSite, NamesTheFileByItsPathInTheSourceTree) {
  EXPECT_STREQ(CallSite{}.file, "console/failure_test.cc");
}

TEST(FailureTable, EveryFailureTheDosTablesGiveIsListed) {
  for (int code = 0; code <= 20; ++code) {
    EXPECT_TRUE(listed(failureForDosError({false, code}))) << "system code " << code;
    EXPECT_TRUE(listed(failureForDosError({true, code}))) << "device code " << code;
  }
  EXPECT_TRUE(listed(failureForDosError({false, 0, true})));
  for (int failure : {5, 6, 11, 14, 54, 55, 64}) EXPECT_TRUE(listed(failure)) << failure;
}

}  // namespace
}  // namespace vx
