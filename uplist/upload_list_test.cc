#include "uplist/upload_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/run_end.h"
#include "console/testing/memory_console.h"
#include "console/testing/mutation.h"

namespace vx {
namespace {

constexpr const char* kCountPrompt = "Enter number of filenames to be entered (100 MAX): ";

// Screen rows count from 1. Only the first text.size() characters are compared, so whatever was
// typed after a prompt does not matter.
int rowsStartingWith(const MemoryConsole& host, const std::string& text) {
  int count = 0;
  for (int r = 1; r <= 24; ++r) count += host.row(r).compare(0, text.size(), text) == 0;
  return count;
}

TEST(UploadList, CountsThatAreAskedAgain) {
  MemoryConsole host;
  host.keys.type("0\r-1\r101\r2.5\rnone\r\r");
  host.run(runUploadListDialogue);  // ends when the keys run out
  EXPECT_EQ(rowsStartingWith(host, kCountPrompt), 7);
  EXPECT_EQ(host.row(2),
            "        QUILDROP (Creates list of filenames to be uploaded)" + std::string(21, ' '));
  EXPECT_EQ(host.row(5).substr(0, 52), std::string(kCountPrompt) + "0");
  EXPECT_EQ(host.row(11), std::string(kCountPrompt) + std::string(29, ' '));
  EXPECT_TRUE(host.files.files().empty());
}

TEST(UploadList, CountsOf100AreAccepted) {
  for (const char* count : {"100", "1E2", "99.9999999"}) {
    MemoryConsole host;
    std::string keys = std::string(count) + "\r";
    std::string expected;
    for (int i = 1; i <= 100; ++i) {
      keys += "F" + std::to_string(i) + "\ry\r";
      expected += "F" + std::to_string(i) + "\r\n";
    }
    host.keys.type(keys);
    EXPECT_EQ(host.run(runUploadListDialogue).exitStatus, kExitCompleted) << count;
    EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), expected + "***\r\n") << count;
  }
}

TEST(UploadList, RunOfTwoWithACorrectionAndARefusal) {
  MemoryConsole host;
  host.keys.type("2\rC:\\A.TXT\ryes\rY\rB\rn\rC:\\B.TXT\ry\r");
  host.run(runUploadListDialogue);
  EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), "C:\\A.TXT\r\nC:\\B.TXT\r\n***\r\n");
  EXPECT_EQ(host.files.closed(), std::vector<std::string>{"BATCHFLE"});
  EXPECT_EQ(host.row(11).substr(0, 15), "TASK COMPLETED ");
  EXPECT_EQ(host.cursor(), std::make_pair(12, 1));
}

TEST(UploadList, ScreenAfterTheSecondClearing) {
  MemoryConsole host;
  host.keys.type("2\rC:\\A.TXT\ryes\rY\rB\rn\rC:\\B.TXT\r");  // ends at the last confirmation
  host.run(runUploadListDialogue);
  const char* rows[] = {
      "",
      "Enter full path and filename for filename # 1 : C:\\A.TXT",
      "",
      "Entry OK(Y/N)? yes",
      "Entry OK(Y/N)? Y",
      "Enter full path and filename for filename # 2 : B",
      "",
      "Entry OK(Y/N)? n",
      "Enter full path and filename for filename # 2 : C:\\B.TXT",
      "",
      "Entry OK(Y/N)? ",
  };
  for (int r = 1; r <= 11; ++r) {
    std::string expected = rows[r - 1];
    EXPECT_EQ(host.row(r), expected + std::string(80 - expected.size(), ' ')) << r;
  }
  EXPECT_EQ(host.cursor(), std::make_pair(11, 16));
  EXPECT_TRUE(host.files.files().empty()) << "opened only after the last confirmation";
}

TEST(UploadList, NamesAreWrittenAsAskTextGivesThem) {
  MemoryConsole host;
  host.keys.type("5\r  a,b\ry\r\"c,d\"\ry\r\ry\r***\ry\rtrail  \r Y\r");
  host.run(runUploadListDialogue);
  EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), "a\r\nc,d\r\n\r\n***\r\ntrail  \r\n***\r\n");
}

TEST(UploadList, ConfirmationsThatAreRefused) {
  MemoryConsole host;
  // The answers "yes", "Y " with a trailing blank and the empty one each repeat the confirmation.
  // With the N that makes four confirmation rows.
  host.keys.type("1\rX\ryes\rY \r\rN\r");
  host.run(runUploadListDialogue);  // "N" asks for name 1 again; then the keys run out
  EXPECT_EQ(rowsStartingWith(host, "Entry OK(Y/N)? "), 4);
  EXPECT_EQ(rowsStartingWith(host, "Enter full path and filename for filename # 1 : "), 2);
}

TEST(UploadList, CountOfOneAsksOneName) {
  MemoryConsole host;
  host.files.put("BATCHFLE", "a longer list\r\nthat was here\r\n***\r\n");
  host.keys.type("1\rONLY\ry\r");
  EXPECT_EQ(host.run(runUploadListDialogue).exitStatus, kExitCompleted);
  EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), "ONLY\r\n***\r\n");
}

TEST(UploadList, CountTooLargeForANumberIsFailure6AndWritesNothing) {
  MemoryConsole host;
  host.keys.type("1E39\r");
  EXPECT_EQ(host.run(runUploadListDialogue).exitStatus, kExitFailure);
  EXPECT_EQ(host.row(6), std::string(80, ' ')) << "the report starts on a fresh row";
  EXPECT_EQ(host.row(7).substr(0, 9), "Error 6  ");
  EXPECT_TRUE(host.files.files().empty());
}

TEST(UploadList, FullDiskLeavesTheOldListAsItWas) {
  MemoryConsole host;
  host.files.put("BATCHFLE", "OLD\r\n***\r\n");
  host.files.disk.spaceLeft = 12;
  host.keys.type("2\rFIRST\ry\rSECOND\ry\r");
  EXPECT_EQ(host.run(runUploadListDialogue).exitStatus, kExitFailure);
  EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), "OLD\r\n***\r\n");
  EXPECT_EQ(host.files.discarded(), std::vector<std::string>{"BATCHFLE"});
  EXPECT_EQ(host.row(9).substr(0, 9), "Error 61 ");
}

// A fault of the disk at each step of writing the list: the failure shown,
// at the list writer, and the old list as it was.
TEST(UploadList, DiskFaultsWhileWritingTheList) {
  using Op = MemoryHostFileSystem::Operation;
  const std::pair<MemoryHostFileSystem::Fault, int> cases[] = {
      {{Op::kCreate, 1, DosError::system(3)}, 76},
      {{Op::kCreate, 1, DosError::system(5)}, 75},
      {{Op::kCreate, 1, DosError::device(0)}, 70},
      {{Op::kCreate, 1, DosError::system(4)}, 67},
      {{Op::kWrite, 1, kDiskFull}, 61},
      {{Op::kWrite, 5, DosError::device(2)}, 71},
      {{Op::kClose, 1, kDiskFull}, 61},
      {{Op::kClose, 1, DosError::device(10)}, 72},
  };
  for (auto [fault, failure] : cases) {
    MemoryConsole host;
    host.files.put("BATCHFLE", "OLD\r\n***\r\n");
    host.files.disk.fault = fault;
    host.keys.type("2\rFIRST\ry\rSECOND\ry\r");
    RunEnd end = host.run(runUploadListDialogue);
    EXPECT_EQ(end.exitStatus, kExitFailure);
    std::string expected = "Error " + std::to_string(failure) + " at pgm-ctr: 8";
    EXPECT_EQ(end.report.substr(0, expected.size()), expected) << end.report;
    EXPECT_EQ(host.files.files(),
              (std::map<std::string, std::string>{{"BATCHFLE", "OLD\r\n***\r\n"}}))
        << expected;
    EXPECT_EQ(host.files.disk.openCount(), 0u);
  }
}

TEST(UploadList, BreakBeforeTheLastConfirmationLeavesTheOldListUntouched) {
  MemoryConsole host;
  host.files.put("BATCHFLE", "old");
  host.keys.type("1\rNEW\r").pressBreak().type("y\r");
  EXPECT_EQ(host.run(runUploadListDialogue).exitStatus, kExitBreak);
  EXPECT_EQ(readDosFile(host.files.dos, "BATCHFLE"), "old");
}

// BATCHFLE as a run writes it from these keys; nothing when the run fails.
std::optional<std::string> listOfRun(const std::string& keys) {
  MemoryConsole host;
  host.keys.type(keys);
  if (host.run(runUploadListDialogue).exitStatus != kExitCompleted) return std::nullopt;
  return readDosFile(host.files.dos, "BATCHFLE");
}

// A damaged BATCHFLE is refused, naming why, unless the answers read back
// from it make a run write exactly those bytes.
TEST(AnswersForListFile, ADamagedListIsRefusedUnlessARunWritesItExactly) {
  // The fixed seed makes a failing round repeatable with the same standard library. Distributions
  // may differ between libraries, so the totals at the end are compared only with 0.
  std::mt19937 random(20270116);
  // Blank, comma and quote change how a typed answer is read, and asterisks can form a name that
  // looks like the marker.
  const std::string letters = " ,\"*aZ09\\:.";
  int refused = 0, accepted = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string list;
    for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n) {
      for (int i = std::uniform_int_distribution<int>(0, 8)(random); i > 0; --i) {
        list += letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
      }
      list += "\r\n";
    }
    std::string damaged = mutated(random, list + "***\r\n");
    std::string answers, error;
    if (!answersForListFile(damaged, answers, error)) {
      ++refused;
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++accepted;
    std::string keys;
    // Answers end in a line feed, but the console takes a carriage return as Enter.
    for (char c : answers) keys += c == '\n' ? '\r' : c;
    EXPECT_EQ(listOfRun(keys), damaged) << "read back: " << answers;
  }
  // Without both checks the loop could pass while testing one side only; if every list were
  // refused, no run would be compared at all.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0) << "a damaged name is another name";
}

}  // namespace
}  // namespace vx
