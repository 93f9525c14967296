// quildrop as a user sees it: run in a pseudo-terminal, its output read
// through a terminal emulator, BATCHFLE read from the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/testing/as_nobody.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

// Runs the built program in a scratch directory of its own for each test and compares the screen
// or piped output, the exit status and the files left behind. Terminal tests wait for a prompt
// before they type, and wait for the expected picture or the exit before they read rows, because
// the program runs alongside the test. Piped tests hand over the whole input at once and look at
// the result after the run. Limits, window size and arguments are set in the options before the
// start.
class QuildropTerminal : public ::testing::Test {
 protected:
  PtySession::Options options() {
    PtySession::Options o;
    o.workingDirectory = dir_.path();
    return o;
  }

  ScratchDirectory dir_;
};

TEST_F(QuildropTerminal, RunOfTwoWithACorrectionAndARefusal) {
  // The lower-case name makes the program find an existing entry that differs from BATCHFLE in
  // case.
  dir_.write("batchfle", "an old and longer list\r\n***\r\n");
  PtySession s(PROGRAM_PATH, options());
  ASSERT_TRUE(s.waitForText("(100 MAX): "));
  EXPECT_EQ(s.row(2), padded("        QUILDROP (Creates list of filenames to be uploaded)"));
  EXPECT_EQ(s.cell(2, 9).foreground, 11);
  // The x is no valid reply, so the question comes again. The N rejects name 2, which is then
  // asked for anew under the same number. The last question is left open so that the screen and
  // the old file can be examined before the list is written.
  s.type("2\rC:\\UP\\A.ZIP\rx\ry\rB\rN\rC:\\UP\\B.ZIP\r");
  // The question is 15 characters long, so a cursor at column 16 shows that it is waiting for its
  // answer.
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == std::make_pair(11, 16); })) << s.screenText();
  const char* rows[] = {
      "",
      "Enter full path and filename for filename # 1 : C:\\UP\\A.ZIP",
      "",
      "Entry OK(Y/N)? x",
      "Entry OK(Y/N)? y",
      "Enter full path and filename for filename # 2 : B",
      "",
      "Entry OK(Y/N)? N",
      "Enter full path and filename for filename # 2 : C:\\UP\\B.ZIP",
      "",
      "Entry OK(Y/N)? ",
  };
  for (int r = 1; r <= 11; ++r) EXPECT_EQ(s.row(r), padded(rows[r - 1])) << r;
  EXPECT_EQ(dir_.read("batchfle"), "an old and longer list\r\n***\r\n") << "not yet written";

  s.type("Y\r");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(s.row(11), padded("TASK COMPLETED"));
  EXPECT_EQ(s.cursor(), std::make_pair(12, 1));
  EXPECT_EQ(dir_.read("batchfle"), "C:\\UP\\A.ZIP\r\nC:\\UP\\B.ZIP\r\n***\r\n")
      << "the existing entry replaced whole, whatever its case";
  EXPECT_FALSE(dir_.exists("BATCHFLE"));
  // The program must give the terminal back in the mode it found, or the user's shell would
  // inherit the changed one.
  EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
  EXPECT_EQ(s.consoleDisagreement(), "");
}

// The directory the run stands in is moved away and a link to another put
// in its place while the last question waits, as whoever owns it may do
// (another user, as root runs the test): the list lands in the directory
// the run stood in, which -v names where it is now, with no drive named or
// with C: named for the directory above it.
TEST_F(QuildropTerminal, TheListLandsInTheDirectoryTheRunStoodInThoughItWasSwapped) {
  bool byNobody = geteuid() == 0;
  for (bool namedDrive : {false, true}) {
    SCOPED_TRACE(namedDrive ? "C: named for the directory above" : "no drive named");
    ScratchDirectory s;
    std::string shared = std::filesystem::canonical(s.path()).string() + "/shared";
    s.makeDirectory("shared/work");
    s.makeDirectory("elsewhere");
    if (byNobody) {
      ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
      ASSERT_EQ(chown((shared + "/work").c_str(), nobody().pw_uid, nobody().pw_gid), 0);
      ASSERT_EQ(chmod((s / "elsewhere").c_str(), 0700), 0);
    }
    PtySession::Options o;
    o.workingDirectory = shared + "/work";
    o.arguments = {"-v"};
    if (namedDrive) o.environment = {"VORTELIX_DRIVE_C=" + shared};
    PtySession run(PROGRAM_PATH, o);
    ASSERT_TRUE(run.waitForText("(100 MAX): "));
    run.type("1\rC:\\UP\\A.ZIP\r");
    ASSERT_TRUE(run.waitForText("Entry OK(Y/N)? ")) << run.screenText();
    ASSERT_EQ(swapAway(shared, "work", "work.old", s / "elsewhere", byNobody), 0);
    run.type("Y\r");
    EXPECT_EQ(run.waitExit(), 0);
    EXPECT_EQ(s.read("shared/work.old/BATCHFLE"), "C:\\UP\\A.ZIP\r\n***\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(s / "elsewhere"));
    EXPECT_EQ(run.errorOutput(),
              "quildrop: BATCHFLE written to " + shared + "/work.old/BATCHFLE\n");
  }
}

TEST_F(QuildropTerminal, TwelveRowsKeepTheQuestionOnTheLastRow) {
  PtySession::Options o = options();
  o.rows = 12;
  PtySession s(PROGRAM_PATH, o);
  ASSERT_TRUE(s.waitForText("(100 MAX): "));
  s.type("8\r");
  std::string list;
  for (int n = 1; n <= 8; ++n) {
    std::string name = "C:\\UP\\F" + std::to_string(n) + ".ZIP";
    s.type(name + "\r");
    // Three rows a name, from row 2; from the fourth the question is below
    // the window's top twelve.
    int question = std::min(12, 3 * n + 1);
    // The number in this row tells the rounds apart: from the fourth name on, the question itself
    // stands on row 12 each time and looks the same as the one before.
    std::string asked =
        padded("Enter full path and filename for filename # " + std::to_string(n) + " : " + name);
    // Both rows are tested in one condition, so a half-drawn screen is not taken for the finished
    // one. Names 1 to 3 put the question on rows 4, 7 and 10; name 4 would need row 13 and is held
    // at 12.
    ASSERT_TRUE(s.waitUntil([&] {
      return s.row(question - 2) == asked && s.row(question) == padded("Entry OK(Y/N)? ");
    })) << n
        << "\n"
        << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(question, 16));
    EXPECT_TRUE(s.cursorVisible());
    s.type("y\r");
    list += name + "\r\n";
  }
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(s.row(11), padded("TASK COMPLETED")) << "a cleared screen starts at the top";
  EXPECT_EQ(s.consoleDisagreement(), "");
  // The names must be complete and in the order typed, although the first ones have scrolled out
  // of the window by now.
  EXPECT_EQ(dir_.read("BATCHFLE"), list + "***\r\n");
}

// A crash, wherever the cursor stands, leaves the terminal as a normal end
// does: its modes back, the cursor shown at the start of the row below, no
// unfinished list. Each moment is the names typed and where the cursor then
// waits.
TEST_F(QuildropTerminal, ACrashGivesTheTerminalBackWhereverTheCursorStands) {
  struct Moment {
    int signal;
    int names;         // named and confirmed
    const char* keys;  // typed after them
    int row, column;   // where the cursor waits
  };
  const Moment moments[] = {
      {SIGABRT, 0, "", 5, 52},     // the count
      {SIGSEGV, 6, "", 19, 16},    // the sixth name's confirmation
      {SIGBUS, 6, "Y\r", 20, 49},  // the seventh name
      {SIGFPE, 6, "x\r", 20, 16},  // the sixth name's confirmation, asked again
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(strsignal(m.signal));
    PtySession s(PROGRAM_PATH, options());
    ASSERT_TRUE(s.waitForText("(100 MAX): "));
    if (m.names > 0) s.type("9\r");
    for (int n = 1; n <= m.names; ++n) {
      s.type("F" + std::to_string(n) + (n < m.names ? "\rY\r" : "\r"));
    }
    s.type(m.keys);
    ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == std::make_pair(m.row, m.column); }))
        << s.cursor().first << ',' << s.cursor().second << '\n'
        << s.screenText();
    kill(s.pid(), m.signal);
    EXPECT_EQ(s.waitExit(), 128 + m.signal);
    EXPECT_TRUE(s.endedBySignal());
    EXPECT_EQ(s.cursor(), std::make_pair(m.row + 1, 1)) << s.screenText();
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
    EXPECT_TRUE(dir_.names().empty());
  }
}

// Where the screen is not the terminal (standard output a file), a crash
// leaves the terminal that gives the keys as it was: nothing written to it,
// its modes untouched.
TEST_F(QuildropTerminal, ACrashWithTheScreenElsewhereLeavesTheTerminalAlone) {
  PtySession::Options o = options();
  o.outputPath = dir_.path() + "/shown";
  PtySession s(PROGRAM_PATH, o);
  ASSERT_TRUE(
      s.waitUntil([&] { return dir_.read("shown").find("(100 MAX): ") != std::string::npos; }));
  kill(s.pid(), SIGSEGV);
  EXPECT_EQ(s.waitExit(), 128 + SIGSEGV);
  EXPECT_EQ(s.output(), "");
  EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
}

TEST_F(QuildropTerminal, CountTooLargeForANumberIsFailure6) {
  PtySession s(PROGRAM_PATH, options());
  ASSERT_TRUE(s.waitForText("(100 MAX): "));
  // 1E39 is above the largest single-precision number, about 3.4E38, so the count fails as a
  // number before its range as a count matters.
  s.type("1E39\r");
  EXPECT_EQ(s.waitExit(), 1);
  // The 22 characters are just the length of the expected text; what follows on the row is not
  // compared.
  EXPECT_EQ(s.row(7).substr(0, 22), "Error 6  at pgm-ctr: 8");
  EXPECT_EQ(s.cell(7, 1).foreground, 7) << "light grey";
  EXPECT_EQ(s.cursor(), std::make_pair(8, 1));
  EXPECT_FALSE(dir_.exists("BATCHFLE"));
}

TEST_F(QuildropTerminal, FullDiskIsFailure61) {
  // Writes to /dev/full fail with the no-space error, which gives a full disk without filling one.
  ASSERT_EQ(symlink("/dev/full", (dir_ / "BATCHFLE").c_str()), 0);
  PipedRun run = runWithPipes(PROGRAM_PATH, "1\nNAME\ny\n", options());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.output.find("Error 61  at pgm-ctr: 8"), std::string::npos) << run.output;
  // The report on standard error begins with the program's name and has one space after the
  // number, where the screen's has two. A result of 0 from rfind at position 0 means that the text
  // starts so.
  EXPECT_EQ(run.errorOutput.rfind("quildrop: Error 61 at pgm-ctr: 8", 0), 0u) << run.errorOutput;
}

TEST_F(QuildropTerminal, FileSizeLimitIsAFullDiskAndTheOldListStays) {
  const std::string old = "C:\\OLD\\LIST.TXT\r\n***\r\n";
  dir_.write("BATCHFLE", old);
  PtySession::Options o = options();
  o.fileSizeLimit = 16;  // the first line exactly: the next write starts at the limit
  // The second name is needed: the first line, 14 characters and CR LF, just fits in 16 bytes, so
  // it takes more output to go over the limit.
  PipedRun run = runWithPipes(PROGRAM_PATH, "2\nC:\\A\\FIRST.ZIP\ny\nC:\\B.ZIP\ny\n", o);
  EXPECT_EQ(run.exitStatus, 1) << "a write failure, not a kill by SIGXFSZ";
  EXPECT_NE(run.output.find("Error 61  at pgm-ctr: 8"), std::string::npos) << run.output;
  EXPECT_EQ(dir_.read("BATCHFLE"), old);
  // A failed write must leave no partial or temporary file beside the old list.
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"BATCHFLE"});
}

TEST_F(QuildropTerminal, FifoWithoutReaderEndsAtOnceWith71) {
  // A plain open of a FIFO for writing blocks until some process opens it for reading, and none
  // does here.
  ASSERT_EQ(mkfifo((dir_ / "BATCHFLE").c_str(), 0644), 0);
  PtySession s(PROGRAM_PATH, options());
  ASSERT_TRUE(s.waitForText("(100 MAX): "));
  s.type("1\rNAME\ry\r");
  EXPECT_EQ(s.waitExit(), 1) << "not held in open() waiting for a reader";
  EXPECT_NE(s.screenText().find("Error 71  at pgm-ctr: 8"), std::string::npos) << s.screenText();
  // The FIFO is still the one entry: the failure neither removed it nor left another file.
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"BATCHFLE"});
}

TEST_F(QuildropTerminal, PipedHundredNames) {
  // The count ends in LF and the later lines in CR LF, so the run covers both line ends, at the
  // largest count the prompt allows.
  std::string input = "100\n", expected;
  for (int i = 1; i <= 100; ++i) {
    std::string name = "C:\\FILES\\NAME" + std::to_string(i) + ".TXT";
    input += name + "\r\ny\r\n";
    expected += name + "\r\n";
  }
  PipedRun run = runWithPipes(PROGRAM_PATH, input, options());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir_.read("BATCHFLE"), expected + "***\r\n");
  // Piped output must be plain text, without the escape sequences that a terminal would get.
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
}

TEST_F(QuildropTerminal, CommandLine) {
  PtySession::Options o = options();
  o.arguments = {"--version"};
  PipedRun version = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output.rfind("quildrop (VORTELIX set-up kit) ", 0), 0u);
  EXPECT_NE(version.output.find("\nCopyright 2026 the VORTELIX set-up kit contributors.\n"
                                "License MIT: see "),
            std::string::npos);
  o.arguments = {"-h"};
  EXPECT_EQ(runWithPipes(PROGRAM_PATH, "", o).output.rfind("Usage: quildrop", 0), 0u);
  o.arguments = {"list.txt"};
  PipedRun bad = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.errorOutput,
            "quildrop: extra operand 'list.txt'\nTry 'quildrop --help' for more information.\n");
}

// --help prints the text that the manual page and the README are checked
// against (cmake/help_agrees.cmake), byte for byte.
TEST_F(QuildropTerminal, HelpIsTheTextTheDocumentsAreCheckedAgainst) {
  // Binary mode keeps the bytes as they are for the exact comparison.
  std::ifstream file(HELP_TEXT, std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An unreadable file would give an empty text; this stops the test with the path before the
  // comparison.
  ASSERT_EQ(expected.rfind("Usage: quildrop ", 0), 0u) << HELP_TEXT;
  PtySession::Options o = options();
  o.arguments = {"--help"};
  PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, expected);
}

}  // namespace
}  // namespace vx
