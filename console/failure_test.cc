#include "console/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <set>

#include "console/output_files.h"
#include "console/program.h"
#include "console/testing/memory_console.h"
#include "generated/console/failure_tables.h"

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
    EXPECT_TRUE(listed(failureForDosError(DosError::system(code)))) << "system code " << code;
    EXPECT_TRUE(listed(failureForDosError(DosError::device(code)))) << "device code " << code;
  }
  EXPECT_TRUE(listed(failureForDosError(kDiskFull)));
  for (int failure : {5, 6, 11, 14, 54, 55, 64}) EXPECT_TRUE(listed(failure)) << failure;
}

// Every failure the code itself gives: the DOS tables' outputs for any code,
// running out of memory, the pending arithmetic failures, and the core's own
// refusals, each provoked.
std::set<int> failuresOfTheCode() {
  std::set<int> failures = {kFailureOutOfMemory, failureForDosError(kDiskFull)};
  for (int code = 0; code <= 255; ++code) {
    failures.insert(failureForDosError(DosError::system(code)));
    failures.insert(failureForDosError(DosError::device(code)));
  }
  for (int raised : {FE_OVERFLOW, FE_DIVBYZERO, FE_INVALID}) {
    std::feraiseexcept(raised);
    failures.insert(takePendingArithmeticFailure().value_or(0));
  }
  MemoryConsole host;
  OutputFiles& files = host.console.files;
  const struct {
    int named;
    std::function<void()> refusal;
  } refusals[] = {
      {kFailureInvalidOperation, [&] { host.console.screen.setTextColour(32); }},
      {kFailureEmptyFileName, [&] { files.openOutput(1, ""); }},
      {kFailureFileNotOpen, [&] { files.fileText(1, "x"); }},
      {kFailureFileOpenAlready,
       [&] {
         files.openOutput(1, "A");
         files.openOutput(1, "B");
       }},
      {kFailureOverflow, [&] { files.fileNumber(1, INFINITY); }},
  };
  for (const auto& [named, refusal] : refusals) {
    int failure = failureOf(refusal);
    EXPECT_EQ(failure, named);
    failures.insert(failure);
  }
  return failures;
}

// Both ways: no failure the code gives is missing from doc/failures.tsv, and
// no row there is one the code never gives; and each of the table's names
// stands for the number of its row.
TEST(FailureTable, HoldsExactlyTheFailuresTheCodeGives) {
  EXPECT_EQ(failuresOfTheCode(),
            std::set<int>(std::begin(kFailureNumbers), std::end(kFailureNumbers)));
  const struct {
    int named;
    int number;
  } names[] = {
      {kFailureInvalidOperation, 5}, {kFailureOverflow, 6},          {kFailureSystemOutOfMemory, 7},
      {kFailureDivisionByZero, 11},  {kFailureOutOfMemory, 14},      {kFailureOutOfPaper, 27},
      {kFailureOtherFileError, 51},  {kFailureNoSuchDrive, 53},      {kFailureFileNotOpen, 54},
      {kFailureFileOpenAlready, 55}, {kFailureDeviceError, 57},      {kFailureDiskFull, 61},
      {kFailureEmptyFileName, 64},   {kFailureTooManyOpenFiles, 67}, {kFailureWriteProtected, 70},
      {kFailureDeviceNotReady, 71},  {kFailureWriteFault, 72},       {kFailureNotSameDevice, 74},
      {kFailureAccessDenied, 75},    {kFailurePathNotFound, 76},
  };
  std::set<int> named;
  for (const auto& [constant, number] : names) {
    EXPECT_EQ(constant, number);
    named.insert(number);
  }
  EXPECT_EQ(named, std::set<int>(std::begin(kFailureNumbers), std::end(kFailureNumbers)))
      << "a failure without a name here";
}

}  // namespace
}  // namespace vx
