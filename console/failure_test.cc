#include "failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <set>

#include "failure_tables.h"
#include "memory_console.h"
#include "output_files.h"
#include "program.h"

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

// Every failure the code itself gives: the DOS tables' outputs for any code,
// running out of memory, the pending arithmetic failures, and the core's own
// refusals, each provoked.
std::set<int> failuresOfTheCode() {
  std::set<int> failures = {kFailureOutOfMemory, failureForDosError({false, 0, true})};
  for (int code = 0; code <= 255; ++code) {
    failures.insert(failureForDosError({false, code}));
    failures.insert(failureForDosError({true, code}));
  }
  for (int raised : {FE_OVERFLOW, FE_DIVBYZERO, FE_INVALID}) {
    std::feraiseexcept(raised);
    failures.insert(takePendingArithmeticFailure().value_or(0));
  }
  MemoryHost host;
  OutputFiles& files = host.console.files;
  const std::function<void()> refusals[] = {
      [&] { host.console.screen.setTextColour(32); },
      [&] { files.openOutput(1, ""); },
      [&] { files.fileText(1, "x"); },
      [&] {
        files.openOutput(1, "A");
        files.openOutput(1, "B");
      },
      [&] { files.fileNumber(1, INFINITY); },
  };
  for (const std::function<void()>& refusal : refusals) failures.insert(failureOf(refusal));
  return failures;
}

// Both ways: no failure the code gives is missing from doc/failures.tsv, and
// no row there is one the code never gives.
TEST(FailureTable, HoldsExactlyTheFailuresTheCodeGives) {
  EXPECT_EQ(failuresOfTheCode(),
            std::set<int>(std::begin(kFailureNumbers), std::end(kFailureNumbers)));
}

}  // namespace
}  // namespace vx
