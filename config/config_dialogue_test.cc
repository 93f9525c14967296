#include "config/config_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output_files.h"
#include "console/run_end.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

// In the order asked, so that an index here also selects the typical answer to replace. The third
// has the wording for MODEM; the refusal test counts on the typical mode being that one.
constexpr const char* kPrompts[] = {
    "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ",
    "Enter Communications Mode (M)ODEM or (D)DIRECT: ",
    "Enter actual modem speed: ",
    "Enter path (including drive) to where DOWNLOADS will go to: ",
    "Enter path (including drive) to where protocol files reside: ",
    "Enter path (including drive) to where VORTELIX resides: ",
    "Alarm on (Y/N)? ",
    "Batch U/L filenames will be entered (M)anually, from a (T)extfile, or (B)oth: ",
    "The monitor is (C)olor/(M)onochrome: ",
    "Use hotkeys (Y/N)? ",
    "Fixed protocol (Y/N)? ",
};

// 75 characters long; the test adds 5 spaces to fill the row of 80.
const std::string kMenuRow1 = std::string(15, ' ') + "(1)  Xmodem/Checksum" + std::string(9, ' ') +
                              "(14) K9Xmodem" + std::string(18, ' ');

// Compares only the start of each row, so the answer echoed after a prompt does not matter.
int rowsStartingWith(const MemoryConsole& host, const std::string& text) {
  int count = 0;
  for (int r = 1; r <= 24; ++r) count += host.row(r).compare(0, text.size(), text) == 0;
  return count;
}

struct QuestionCase {
  int question;                    // index into kPrompts
  std::vector<std::string> typed;  // all but the last refused
  int fileLine;                    // 1-based line of VORTELIX.CFG
  const char* written;
};

// Some cases turn on how an answer is read: leading spaces are dropped but trailing ones count, so
// " 300" passes and "9600 " does not. An unquoted comma ends the text, as "  a,b" gives a, while
// quotes keep it. Near 4, single precision cannot tell 3.9999999999 from 4.
const QuestionCase kQuestionCases[] = {
    {0, {"0", "5", "-1", "2.5", "abc", "", "4"}, 1, " 4 "},
    {0, {"1"}, 1, " 1 "},
    {0, {"3.9999999999"}, 1, " 4 "},  // whole once held in single precision
    {1, {"modem", "Modem", "Direct", "", "MODEM"}, 2, "MODEM"},
    {1, {"D"}, 2, "DIRECT"},
    {2, {"110", "09600", "9600.0", "9600 ", "", "115200"}, 3, "115200"},
    {2, {" 300"}, 3, "300"},
    {3, {""}, 4, ""},
    {3, {"  a,b"}, 4, "a"},
    {4, {"\"x, y\""}, 7, "x, y"},
    {5, {"D:\\ "}, 8, "D:\\ "},
    {6, {"Yes", "ALARM", "y ", "", " y"}, 6, "ALARM"},
    {6, {"N"}, 6, "NOALARM"},
    {7, {"F", "file", "FILE"}, 5, "FILE"},
    {7, {"t"}, 5, "FILE"},
    {7, {"b"}, 5, "BOTH"},
    {7, {"MANUAL"}, 5, "MANUAL"},
    {8, {"Mono", "", "m"}, 9, "MONO"},
    {8, {"COLOR"}, 9, "COLOR"},
    {9, {"HOTKEYS", "REGKEYS", "n"}, 10, "REGKEYS"},
    {9, {"Y"}, 10, "HOTKEYS"},
    {10, {"yes", "", "n"}, 11, " 0 "},
};

TEST(ConfigDialogue, EachQuestionRefusesAndAcceptsExactly) {
  for (const QuestionCase& c : kQuestionCases) {
    std::vector<std::string> answers = typicalAnswers();
    answers[c.question] = c.typed.back();
    answers.insert(answers.begin() + c.question, c.typed.begin(), c.typed.end() - 1);
    if (c.question == 10 && c.typed.back() == "n") answers.pop_back();  // no protocol number

    MemoryConsole host;
    host.keys.type(typed(answers));
    RunEnd result = host.run(runConfigDialogue);
    std::string label = std::string(kPrompts[c.question]) + " answered " + c.typed.back();
    EXPECT_EQ(result.exitStatus, kExitCompleted) << label;
    std::vector<std::string> file = fileLines(host.files.file("VORTELIX.CFG")).value();
    ASSERT_EQ(file.size(), 12u) << label;
    EXPECT_EQ(file[c.fileLine - 1], c.written) << label;
  }
}

TEST(ConfigDialogue, RefusedAnswerAsksTheSameQuestionOnTheNextRow) {
  for (const QuestionCase& c : kQuestionCases) {
    if (c.typed.size() < 2) continue;
    std::vector<std::string> answers = typicalAnswers();
    answers.resize(c.question);
    answers.insert(answers.end(), c.typed.begin(), c.typed.end() - 1);
    MemoryConsole host;
    host.keys.type(typed(answers));
    host.run(runConfigDialogue);  // ends when the keys run out, at the last refusal's retry
    std::string prompt = kPrompts[c.question];
    EXPECT_EQ(rowsStartingWith(host, prompt), static_cast<int>(c.typed.size())) << prompt;
    int row = host.cursor().first;
    EXPECT_EQ(host.row(row).substr(0, prompt.size()), prompt) << "the last row asks again";
    EXPECT_TRUE(host.files.files().empty()) << "nothing written before the last answer";
  }
}

TEST(ConfigDialogue, DirectSpeedRetryAsksForTheModemSpeed) {
  std::vector<std::string> answers = typicalAnswers();
  answers[1] = "d";
  answers[2] = "14400";
  answers.insert(answers.begin() + 3, "19200");
  MemoryConsole host;
  host.keys.type(typed({answers.begin(), answers.begin() + 4}));
  host.run(runConfigDialogue);
  EXPECT_EQ(host.row(7).substr(0, 33), "Enter communications speed: 14400");
  EXPECT_EQ(host.row(8).substr(0, 31), "Enter actual modem speed: 19200");

  MemoryConsole whole;
  whole.keys.type(typed(answers));
  whole.run(runConfigDialogue);
  std::vector<std::string> file = fileLines(whole.files.file("VORTELIX.CFG")).value();
  EXPECT_EQ(file[1], "DIRECT");
  EXPECT_EQ(file[2], "19200");
}

TEST(ConfigDialogue, TypicalRunWritesBothFilesAndCompletes) {
  MemoryConsole host;
  host.keys.type(typed(typicalAnswers()));
  RunEnd result = host.run(runConfigDialogue);
  EXPECT_EQ(result.exitStatus, kExitCompleted);
  EXPECT_EQ(host.files.file("VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(host.files.file("VORTELIX.CFG").size(), 89u);
  EXPECT_EQ(host.files.file("C:\\VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_EQ(host.files.file("C:\\VORTELIX.BAT").size(), 39u);
  EXPECT_EQ(host.files.closed(), (std::vector<std::string>{"VORTELIX.CFG", "C:\\VORTELIX.BAT"}));
  EXPECT_EQ(host.row(11).substr(0, 24), "CONFIGURATION COMPLETED ");
  EXPECT_EQ(host.console.screen.state().cell(11, 1).attribute, 14);
  EXPECT_EQ(host.cursor(), std::make_pair(12, 1));
}

TEST(ConfigDialogue, ProtocolMenuAndItsQuestion) {
  std::vector<std::string> answers = typicalAnswers();
  answers.pop_back();
  for (const char* refused : {"0", "27", "-3", "12.5", "abc"}) answers.push_back(refused);
  MemoryConsole host;
  host.keys.type(typed(answers));
  host.run(runConfigDialogue);
  EXPECT_EQ(host.row(1), kMenuRow1 + "     ");
  EXPECT_EQ(host.row(13).substr(0, 20), std::string(15, ' ') + "(13) ");
  EXPECT_EQ(host.row(14).substr(0, 27), "Enter number of protocol: 0");
  EXPECT_EQ(host.row(15).substr(0, 28), "Enter number of protocol: 27") << "menu not repeated";
  EXPECT_EQ(host.row(19).substr(0, 26), "Enter number of protocol: ");
  EXPECT_EQ(host.display.clears, 2) << "start-up and menu only";

  answers.push_back("26");
  MemoryConsole whole;
  whole.keys.type(typed(answers));
  whole.run(runConfigDialogue);
  EXPECT_EQ(fileLines(whole.files.file("VORTELIX.CFG")).value()[10], " 26 ");
}

// A fault of the disk at each step of writing the two files: the failure
// shown, where (6 is the configuration file's writer, 7 the batch file's),
// and what each file holds afterwards.
TEST(ConfigDialogue, DiskFaultsWhileWritingTheFiles) {
  using Op = MemoryHostFileSystem::Operation;
  struct Case {
    MemoryHostFileSystem::Fault fault;
    int failure;
    char fileNumber;
    bool newConfig;
  } cases[] = {
      {{Op::kCreate, 1, DosError::system(3)}, 76, '6', false},
      {{Op::kCreate, 1, DosError::system(5)}, 75, '6', false},
      {{Op::kCreate, 1, DosError::device(0)}, 70, '6', false},
      {{Op::kCreate, 1, DosError::system(4)}, 67, '6', false},
      {{Op::kWrite, 4, kDiskFull}, 61, '6', false},
      {{Op::kWrite, 4, DosError::device(10)}, 72, '6', false},
      {{Op::kClose, 1, kDiskFull}, 61, '6', false},
      {{Op::kClose, 1, DosError::device(10)}, 72, '6', false},
      // The configuration file is in place before the batch file is begun.
      {{Op::kCreate, 2, DosError::system(3)}, 76, '7', true},
      {{Op::kWrite, 30, kDiskFull}, 61, '7', true},
      {{Op::kClose, 2, DosError::device(10)}, 72, '7', true},
  };
  for (const Case& c : cases) {
    MemoryConsole host;
    host.files.put("VORTELIX.CFG", "old cfg");
    host.files.put("C:\\VORTELIX.BAT", "old bat");
    host.files.disk.fault = c.fault;
    host.keys.type(typed(typicalAnswers()));
    RunEnd end = host.run(runConfigDialogue);
    EXPECT_EQ(end.exitStatus, kExitFailure);
    std::string expected = "Error " + std::to_string(c.failure) + " at pgm-ctr: " + c.fileNumber;
    EXPECT_EQ(end.report.substr(0, expected.size()), expected) << end.report;
    EXPECT_EQ(host.files.file("VORTELIX.CFG"), c.newConfig ? kTypicalConfigFile : "old cfg")
        << expected;
    EXPECT_EQ(host.files.file("C:\\VORTELIX.BAT"), "old bat") << expected;
    EXPECT_EQ(host.files.files().size(), 2u);
    EXPECT_EQ(host.files.disk.openCount(), 0u);
  }
}

TEST(ConfigDialogue, BreakBeforeTheLastAnswerLeavesTheOldFileUntouched) {
  MemoryConsole host;
  host.files.put("VORTELIX.CFG", "old");
  std::vector<std::string> answers = typicalAnswers();
  answers.pop_back();
  host.keys.type(typed(answers) + "9").pressBreak().type("\r");
  RunEnd result = host.run(runConfigDialogue);
  EXPECT_EQ(result.exitStatus, kExitBreak);
  EXPECT_EQ(host.files.file("VORTELIX.CFG"), "old");
  EXPECT_EQ(host.files.files().size(), 1u);
}

TEST(ConfigDialogue, BreakAfterTheLastAnswerEndsAtTheCompletionText) {
  MemoryConsole host;
  host.keys.type(typed(typicalAnswers())).pressBreak();
  RunEnd result = host.run(runConfigDialogue);
  EXPECT_EQ(result.exitStatus, kExitBreak);
  EXPECT_EQ(host.files.file("VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(host.files.file("C:\\VORTELIX.BAT"), kTypicalBatchFile);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(host.row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(host.cursor(), std::make_pair(11, 1));
}

}  // namespace
}  // namespace vx
