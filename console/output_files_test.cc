#include "console/output_files.h"

#include <gtest/gtest.h>

#include <string>

#include "console/failure.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

class OutputFilesTest : public ::testing::Test {
 protected:
  // The vx:: is needed because this member hides the free function of the same name. An action is
  // a plain function pointer, so its lambda can capture nothing and gets the files as its
  // argument.
  int failureOf(void (*action)(OutputFiles&)) {
    return vx::failureOf([&] { action(files_); });
  }

  MemoryDrives disk_;
  OutputFiles files_{disk_.dos};
};

TEST_F(OutputFilesTest, ItemsWriteExactlyTheirBytesOneHostWriteEach) {
  files_.openOutput(1, "out");
  files_.fileNumber(1, 0);
  files_.fileText(1, "");
  files_.fileNewLine(1);
  files_.fileNumber(1, 1);
  files_.fileText(1, "\r\n");
  files_.fileText(1, "***");
  files_.closeFile(1);
  EXPECT_EQ(disk_.file("OUT"), std::string("\x20\x30\x20\r\n\x20\x31\x20\r\n***"));
}

TEST_F(OutputFilesTest, PathIsCutTo255BytesAndRaisedToUpperCase) {
  std::string path(300, 'b');
  files_.openOutput(1, path);
  files_.closeFile(1);
  EXPECT_EQ(disk_.files().begin()->first, std::string(255, 'B'));
  files_.openOutput(1, "c:\\comm\\x.bat");
  files_.closeFile(1);
  EXPECT_TRUE(disk_.files().count("C:\\COMM\\X.BAT"));
}

TEST_F(OutputFilesTest, FailuresOfTheTable) {
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.openOutput(1, ""); }), 64);
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.fileText(2, "x"); }), 54);
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.fileText(2, ""); }), 54) << "looked up first";
  // The division gives infinity. Number 1 is not open here, so a lookup made first would give 54
  // instead.
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.fileNumber(1, 1.0f / 0.0f); }), 6)
      << "before the file is looked up";
  EXPECT_EQ(failureOf([](OutputFiles& f) {
              f.openOutput(1, "A");
              f.openOutput(1, "B");
            }),
            55);
}

TEST_F(OutputFilesTest, CloseOfANumberNotOpenDoesNothing) {
  files_.closeFile(7);
  EXPECT_TRUE(disk_.closed().empty());
}

TEST_F(OutputFilesTest, ShortWriteIsFailure61AndTheOldFileStays) {
  disk_.put("LIST", "old");
  disk_.disk.spaceLeft = 5;
  files_.openOutput(1, "LIST");
  files_.fileText(1, "abc");
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.fileText(1, "defg"); }), 61);
  files_.closeAllFiles();
  EXPECT_EQ(disk_.file("LIST"), "old");
  EXPECT_EQ(disk_.discarded(), std::vector<std::string>{"LIST"});
}

TEST_F(OutputFilesTest, CreateRefusedIsTheMappedFailure) {
  disk_.disk.fault = {MemoryHostFileSystem::Operation::kCreate, 1, DosError::system(3)};
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.openOutput(1, "X"); }), 76);
  files_.openOutput(1, "X");  // the number was not taken by the refused open
}

// A host error without words (a message the system could not give) leaves
// what was being done, to which file, without a reason after it.
TEST(OutputFilesExplained, TheHostsReasonFollowsWhenThereIsOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"the test's fault", "cannot create X (M:\\WORK\\X): the test's fault"},
      {"", "cannot create X (M:\\WORK\\X)"},
  };
  for (const auto& [reason, explanation] : cases) {
    MemoryDrives disk;
    OutputFiles files{disk.dos};
    disk.disk.reason = reason;
    disk.disk.fault = {MemoryHostFileSystem::Operation::kCreate, 1, DosError::system(3)};
    try {
      files.openOutput(1, "X");
      ADD_FAILURE() << "created";
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.explanation, explanation);
    }
  }
}

TEST_F(OutputFilesTest, RefusedCloseIsItsFailureAndTheNumberIsFreeAgain) {
  disk_.disk.fault = {MemoryHostFileSystem::Operation::kClose, 1, kDiskFull};
  files_.openOutput(1, "X");
  files_.fileText(1, "x");
  EXPECT_EQ(failureOf([](OutputFiles& f) { f.closeFile(1); }), 61);
  EXPECT_FALSE(disk_.files().count("X"));
  files_.openOutput(1, "X");
  files_.closeFile(1);
  EXPECT_EQ(disk_.file("X"), "");
}

TEST_F(OutputFilesTest, CloseAllDropsInTheOrderOfOpening) {
  files_.openOutput(2, "TWO");
  files_.openOutput(1, "ONE");
  files_.closeAllFiles();
  EXPECT_EQ(disk_.discarded(), (std::vector<std::string>{"TWO", "ONE"}));
  EXPECT_TRUE(disk_.files().empty());
  files_.openOutput(2, "AGAIN");  // free again
}

TEST(OutputFilesOnAScreen, TheScreenIsSettledBeforeAFileIsBegun) {
  MemoryDisplay display;
  MemoryInput input;
  HostKeys keys(input, {}, nullptr);
  Screen screen(display, keys);
  MemoryDrives disk;
  OutputFiles files(disk.dos, &screen);
  files.openOutput(1, "X");
  EXPECT_EQ(display.settles, 1) << "the cursor's state is sent before the slow work";
  files.closeFile(1);
}

TEST(FailureForDosError, SystemAndDeviceTables) {
  const std::pair<int, int> system[] = {{0, 51},  {1, 51},  {2, 53},  {3, 76},  {4, 67},  {5, 75},
                                        {6, 51},  {7, 51},  {8, 7},   {9, 51},  {14, 51}, {15, 53},
                                        {16, 75}, {17, 74}, {18, 53}, {19, 51}, {200, 51}};
  for (auto [code, failure] : system)
    EXPECT_EQ(failureForDosError(DosError::system(code)), failure) << code;
  const std::pair<int, int> device[] = {{0, 70},  {1, 57},  {2, 71},  {3, 51},  {4, 72},
                                        {5, 51},  {6, 72},  {7, 72},  {8, 72},  {9, 27},
                                        {10, 72}, {11, 72}, {12, 57}, {13, 51}, {15, 51}};
  for (auto [code, failure] : device)
    EXPECT_EQ(failureForDosError(DosError::device(code)), failure) << code;
  EXPECT_EQ(failureForDosError(kDiskFull), 61) << "a full disk";
}

}  // namespace
}  // namespace vx
