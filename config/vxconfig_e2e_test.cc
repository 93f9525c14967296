// vxconfig as a user sees it: run in a pseudo-terminal, its output read
// through a terminal emulator, its files read from the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "console/testing/as_nobody.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"
#include "generated/console/version.h"

namespace vx {
namespace {

constexpr int kYellow = 11;  // ANSI bright yellow, the PC's colour 14
// The prompt is 70 characters long, so an answer to it starts at column 71, the column the cursor
// checks below expect.
constexpr const char* kComPrompt =
    "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ";

// Gives each test a scratch directory as the program's working directory, so the files it writes
// can be read back from there and do not mix with those of other tests.
class VxconfigTerminal : public ::testing::Test {
 protected:
  PtySession::Options options(int rows = 25, int columns = 80) {
    PtySession::Options o;
    o.rows = rows;
    o.columns = columns;
    o.workingDirectory = dir_.path();
    return o;
  }
  // Waits for the first question, so that a test types or sends signals only once the program has
  // set up the terminal. The check is an EXPECT because an ASSERT cannot be used in a function
  // that returns a value.
  std::unique_ptr<PtySession> start(const PtySession::Options& o) {
    auto session = std::make_unique<PtySession>(PROGRAM_PATH, o);
    EXPECT_TRUE(session->waitForText("Enter COM port")) << session->screenText();
    return session;
  }

  ScratchDirectory dir_;
};

class VxconfigSizes : public VxconfigTerminal,
                      public ::testing::WithParamInterface<std::pair<int, int>> {};

// Follows one run from the title to the shell getting its terminal back, at several window sizes.
// The expected rows are padded to the window's width, so stray characters to the right of the text
// count as errors too.
TEST_P(VxconfigSizes, TypicalRunScreensFilesAndTerminalGivenBack) {
  auto [rows, columns] = GetParam();
  auto s = start(options(rows, columns));
  EXPECT_EQ(s->row(1), padded("", columns));
  EXPECT_EQ(s->row(2), padded(std::string(20, ' ') + "VORTELIX Configuration program", columns));
  EXPECT_EQ(s->row(3), padded(std::string(32, ' ') + VX_RELEASE, columns));
  EXPECT_EQ(s->row(4), padded("", columns));
  EXPECT_EQ(s->row(5), padded(kComPrompt, columns));
  EXPECT_EQ(s->cell(2, 21).foreground, kYellow);
  EXPECT_EQ(s->cell(2, 21).background, 0);
  EXPECT_EQ(s->cursor(), std::make_pair(5, 71));
  EXPECT_TRUE(s->cursorVisible());

  std::vector<std::string> answers = typicalAnswers();
  // The protocol number is held back, so the run stops at the menu and its screen can be examined
  // before the final one replaces it.
  answers.pop_back();
  s->type(typed(answers));
  ASSERT_TRUE(s->waitForText("Enter number of protocol: ")) << s->screenText();
  EXPECT_EQ(s->row(1), padded(std::string(15, ' ') + "(1)  Xmodem/Checksum" + std::string(9, ' ') +
                                  "(14) K9Xmodem",
                              columns));
  // The first 44 characters are the indent of 15, the label of 5 and the left name column of 24;
  // the right column starts after them.
  EXPECT_EQ(s->row(13).substr(0, 44), std::string(15, ' ') + "(13) Super8K-G/Batch         ");
  EXPECT_EQ(s->row(14), padded("Enter number of protocol: ", columns));
  EXPECT_EQ(s->cursor(), std::make_pair(14, 27));

  s->type("9\r");
  EXPECT_EQ(s->waitExit(), 0);
  // Going through the whole window shows that nothing of the menu is left around the closing
  // message on row 11.
  for (int r = 1; r <= rows; ++r) {
    EXPECT_EQ(s->row(r), padded(r == 11 ? "CONFIGURATION COMPLETED" : "", columns)) << r;
  }
  EXPECT_EQ(s->cell(11, 1).foreground, kYellow);
  EXPECT_EQ(s->cursor(), std::make_pair(12, 1));
  EXPECT_TRUE(s->cursorVisible());
  EXPECT_TRUE(sameMode(s->terminalMode(), s->initialMode()));
  EXPECT_EQ(s->consoleDisagreement(), "");
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(dir_.read("VORTELIX.BAT"), kTypicalBatchFile) << "drive C is the working directory";
}

INSTANTIATE_TEST_SUITE_P(Terminals, VxconfigSizes,
                         ::testing::Values(std::make_pair(25, 80), std::make_pair(24, 80),
                                           std::make_pair(30, 100)));

// The title is 20 blanks and 30 letters, 50 characters in all. On a row of 40 the blanks and the
// first 20 letters fit, and the other 10 go to the next row. The prompt of 70 characters fills one
// row and 30 columns of the next, which puts the cursor at column 31.
TEST_F(VxconfigTerminal, FortyColumnsWrapTheTitle) {
  auto s = start(options(25, 40));
  EXPECT_EQ(s->row(1), padded("", 40));
  EXPECT_EQ(s->row(2), padded("", 40)) << "the title does not fit: a new row first";
  EXPECT_EQ(s->row(3), padded(std::string(20, ' ') + "VORTELIX Configurati", 40));
  EXPECT_EQ(s->row(4), padded("on program", 40));
  EXPECT_EQ(s->row(5), padded(std::string(32, ' ') + VX_RELEASE, 40));
  EXPECT_EQ(s->row(7), "Enter COM port [1-4] (Some protocols may");
  EXPECT_EQ(s->cursor(), std::make_pair(8, 31));
}

TEST_F(VxconfigTerminal, RefusedAnswersScrollTheTextAreaAndKeepRow25) {
  for (int rows : {25, 24}) {
    auto s = start(options(rows));
    std::string refusals;
    // The answers run from 5 to 34, all outside the accepted 1 to 4, so each one uses up a row and
    // brings the question back on the next.
    for (int i = 0; i < 30; ++i) refusals += std::to_string(5 + i) + "\r";
    s->type(refusals);
    // The last refusal's row and the question asked again below it can come
    // in more than one read: wait for both.
    ASSERT_TRUE(s->waitUntil([&] {
      return s->row(23).find(": 34") != std::string::npos && s->cursor() == std::make_pair(24, 71);
    })) << s->screenText();
    EXPECT_EQ(s->row(24), padded(kComPrompt));
    // With 34 on row 23, row n holds answer n + 11, so row 1 holds 12. Row 25 lies outside the
    // scrolling area and must stay blank where the window has one.
    EXPECT_EQ(s->row(1), padded(std::string(kComPrompt) + "12")) << "title scrolled away";
    if (rows == 25) {
      EXPECT_EQ(s->row(25), padded(""));
    }
    EXPECT_EQ(s->cursor(), std::make_pair(24, 71));
  }
}

// A window shorter than the text area shows the rows down to the cursor's,
// the question on its last row; resizing shows the same rule's view.
TEST_F(VxconfigTerminal, ShortTerminalShowsTheRowsDownToTheCursor) {
  auto s = start(options(20));
  // Row n of the grid holds the refused answer n, until the text area scrolls.
  auto refuse = [&](int first, int last) {
    std::string refusals;
    for (int n = first; n <= last; ++n) refusals += std::to_string(n) + "\r";
    s->type(refusals);
    std::string lastRow = std::string(kComPrompt) + std::to_string(last);
    // The whole view is waited for: a read may end inside a redraw.
    ASSERT_TRUE(s->waitUntil([&] {
      return s->cursor() == std::make_pair(20, 71) && s->row(19) == padded(lastRow) &&
             s->row(20) == padded(kComPrompt);
    })) << s->screenText();
    for (int r = 1; r <= 19; ++r) {
      EXPECT_EQ(s->row(r), padded(std::string(kComPrompt) + std::to_string(last - 19 + r))) << r;
    }
    EXPECT_EQ(s->row(20), padded(kComPrompt));
    EXPECT_TRUE(s->cursorVisible()) << "the question in sight";
  };
  refuse(5, 26);  // 22 answers: the view moves down, then the grid scrolls
  refuse(27, 34);

  s->resize(12, 80);
  ASSERT_TRUE(s->waitUntil([&] {
    return s->cursor() == std::make_pair(12, 71) &&
           s->row(11) == padded(std::string(kComPrompt) + "34");
  })) << s->screenText();
  for (int r = 1; r <= 11; ++r) {
    EXPECT_EQ(s->row(r), padded(std::string(kComPrompt) + std::to_string(23 + r))) << r;
  }
  s->resize(25, 80);
  ASSERT_TRUE(s->waitUntil([&] {
    return s->cursor() == std::make_pair(24, 71) &&
           s->row(1) == padded(std::string(kComPrompt) + "12");
  })) << s->screenText();
  EXPECT_EQ(s->row(1), padded(std::string(kComPrompt) + "12")) << "the whole text area";
  EXPECT_EQ(s->consoleDisagreement(), "");
  s->type("\x03");
  EXPECT_EQ(s->waitExit(), 130);
  EXPECT_TRUE(s->cursorVisible());
}

TEST_F(VxconfigTerminal, EditingKeysOnALongAnswer) {
  auto s = start(options());
  s->type("2\rm\r9600\r");
  ASSERT_TRUE(s->waitForText("DOWNLOADS will go to: "));
  const int row = 8, start = 61;  // the prompt is 60 characters
  s->type(std::string(25, 'x'));
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(row + 1, 6); }));
  EXPECT_EQ(s->row(row).substr(start - 1), std::string(20, 'x'));
  EXPECT_EQ(s->row(row + 1), padded(std::string(5, 'x')));

  s->type(std::string(6, '\x7f'));  // Backspace, across the row boundary
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(row, 80); }));
  EXPECT_EQ(s->row(row + 1), padded(""));
  EXPECT_EQ(s->row(row).substr(start - 1), std::string(19, 'x') + " ");

  s->type("\x1b[D\x1bOD");  // Left arrow, both forms
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(row, 78); }));

  s->type("\x1b");  // a lone Esc erases the whole answer
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(row, start); }));
  EXPECT_EQ(s->row(row).substr(start - 1), std::string(20, ' '));

  // Tab, F1, Right, Home, Delete, F5, a UTF-8 character, Ctrl-S: nothing,
  // and the output goes on.
  s->type("\t\x1bOP\x1b[C\x1b[H\x1b[3~\x1b[15~\xc3\xa9\x13");
  s->type("DL");
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(row, start + 2); }));
  EXPECT_EQ(s->row(row).substr(start - 1), padded("DL", 20));

  std::vector<std::string> rest = typicalAnswers();
  s->type("\r" + typed({rest.begin() + 4, rest.end()}));
  EXPECT_EQ(s->waitExit(), 0);
  EXPECT_NE(dir_.read("VORTELIX.CFG").find("\r\nDL\r\n"), std::string::npos);
}

// The erase character is the terminal's own, whatever stty made it.
TEST_F(VxconfigTerminal, TheTerminalsEraseCharacterErases) {
  PtySession::Options o = options();
  o.arguments = {"-c", "stty erase ^X && exec '" + std::string(PROGRAM_PATH) + "'"};
  PtySession s("/bin/sh", o);
  ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
  s.type("12\x18\r");
  ASSERT_TRUE(s.waitForText("Enter Communications Mode")) << s.screenText();
  EXPECT_EQ(s.row(5), padded(std::string(kComPrompt) + "1"));
  std::vector<std::string> rest = typicalAnswers();
  s.type(typed({rest.begin() + 1, rest.end()}));
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(dir_.read("VORTELIX.CFG").substr(0, 5), " 1 \r\n");
}

TEST_F(VxconfigTerminal, InterruptInTheMiddleOfAnAnswer) {
  dir_.write("VORTELIX.CFG", "old");
  auto s = start(options());
  s->type("ab");
  // Column 73 means that both letters have been shown, so the interrupt arrives in the middle of
  // the answer and not before it.
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(5, 73); }));
  s->type("\x03");
  EXPECT_EQ(s->waitExit(), 130);
  EXPECT_EQ(s->row(5), padded(std::string(kComPrompt) + "ab"));
  EXPECT_EQ(s->cursor(), std::make_pair(6, 1)) << "the shell's prompt starts a fresh row";
  EXPECT_TRUE(s->cursorVisible());
  EXPECT_TRUE(sameMode(s->terminalMode(), s->initialMode()));
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), "old");
  EXPECT_FALSE(dir_.exists("VORTELIX.BAT"));
  EXPECT_EQ(s->errorOutput(), "");
}

TEST_F(VxconfigTerminal, TerminationSignalsGiveTheTerminalBack) {
  for (int signal : {SIGTERM, SIGHUP}) {
    auto s = start(options());
    kill(s->pid(), signal);
    // The exit status follows the shell's custom of 128 plus the signal number: 143 for SIGTERM
    // and 129 for SIGHUP.
    EXPECT_EQ(s->waitExit(), 128 + signal);
    EXPECT_TRUE(sameMode(s->terminalMode(), s->initialMode()));
    EXPECT_TRUE(s->cursorVisible());
  }
}

TEST_F(VxconfigTerminal, ResizeRepaintsFromTheGrid) {
  auto s = start(options());
  // Remembering the length of the output so far keeps a clear-screen sequence sent at the start
  // from being taken for the one that the resize causes.
  size_t before = s->output().size();
  s->resize(30, 100);
  ASSERT_TRUE(
      s->waitUntil([&] { return s->output().find("\x1b[2J", before) != std::string::npos; }));
  // The clear-screen sequence comes before the repainted text, so seeing it is not enough; the
  // cursor back at the question shows that the repaint is complete.
  ASSERT_TRUE(s->waitUntil([&] { return s->cursor() == std::make_pair(5, 71); }));
  EXPECT_EQ(s->row(2).substr(0, 50), std::string(20, ' ') + "VORTELIX Configuration program");
  s->type("1\r");
  ASSERT_TRUE(s->waitForText("Communications Mode"));
  EXPECT_EQ(s->cursor(), std::make_pair(6, 49)) << "the grid is still 80 columns wide";
}

TEST_F(VxconfigTerminal, NoColorSendsNoColour) {
  PtySession::Options o = options();
  o.environment = {"NO_COLOR=1"};
  auto s = start(o);
  // This cell holds the first letter of the title, which is yellow in an ordinary run.
  EXPECT_EQ(s->cell(2, 21).foreground, -1);
  EXPECT_EQ(s->output().find("\x1b[0;"), std::string::npos);
}

TEST_F(VxconfigTerminal, BatchFileDirectoryMissingIsAFailureAfterTheConfigFile) {
  auto s = start(options());
  std::vector<std::string> answers = typicalAnswers();
  // The first two characters of this answer, a backslash and a C, are taken as the drive. The
  // batch file's path becomes \C\VORTELIX.BAT, whose directory does not exist, hence error 76.
  answers[5] = "\\COMM";
  s->type(typed(answers));
  EXPECT_EQ(s->waitExit(), 1);
  std::string screen = s->screenText();
  EXPECT_NE(screen.find("Error 76  at pgm-ctr: 7"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("CONFIGURATION COMPLETED"), std::string::npos);
  std::string expected = kTypicalConfigFile;
  // The 11 characters replaced are the seven of C:\COMM and the line ends on both sides, which
  // make sure that a whole line is matched.
  expected.replace(expected.find("\r\nC:\\COMM\r\n"), 11, "\r\n\\COMM\r\n");
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), expected) << "complete before the batch file failed";
  EXPECT_EQ(s->cursor().second, 1) << "the shell's prompt starts a fresh row";
}

TEST_F(VxconfigTerminal, FailureReportAfterTheYellowDialogueIsGreyOnTheLinuxConsoleToo) {
  auto s = start(options());
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "\\COMM";
  s->type(typed(answers));
  EXPECT_EQ(s->waitExit(), 1);
  int report = 0;
  for (int r = 1; r <= 25 && report == 0; ++r) {
    if (s->row(r).rfind("Error 76  at pgm-ctr: 7", 0) == 0) report = r;
  }
  // The search below starts on the row above the report, so the report must have been found, and
  // not on row 1.
  ASSERT_GT(report, 1) << s->screenText();
  const LinuxConsoleReader& console = s->console();
  // The report is 23 characters long; two more columns are checked so that the colour behind its
  // end is covered as well.
  for (int c = 1; c <= 25; ++c) {
    EXPECT_EQ(s->cell(report, c).foreground, 7) << c;
    EXPECT_EQ(s->cell(report, c).background, 0) << c;
    EXPECT_EQ(console.cell(report, c).foreground, 7) << "light grey, not bright white: " << c;
    EXPECT_EQ(console.cell(report, c).background, 0) << c;
  }
  int question = report - 1;
  while (question > 1 && s->row(question).find("protocol") == std::string::npos) --question;
  EXPECT_EQ(s->cell(question, 1).foreground, kYellow) << "the dialogue's last question";
  // The two readers number colours differently: the same yellow is 11 in the terminal emulator and
  // 14 on the Linux console.
  EXPECT_EQ(console.cell(question, 1).foreground, 14);
  EXPECT_EQ(s->consoleDisagreement(), "");
  EXPECT_TRUE(console.unknown().empty());
}

TEST_F(VxconfigTerminal, MappedDriveTakesTheBatchFile) {
  dir_.makeDirectory("d");
  PtySession::Options o = options();
  // The variable makes the directory d the root of drive D. Only the batch file follows the drive;
  // VORTELIX.CFG stays in the working directory.
  o.environment = {"VORTELIX_DRIVE_D=" + dir_.path() + "/d"};
  auto s = start(o);
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "D:\\NET\\COMM";
  s->type(typed(answers));
  EXPECT_EQ(s->waitExit(), 0);
  EXPECT_EQ(dir_.read("d/VORTELIX.BAT"), "echo off\r\nD:\r\ncd\\NET\\COMM\r\nvortelix.exe\r\n\r\n");
  EXPECT_TRUE(dir_.exists("VORTELIX.CFG"));
}

// The drive's directory is moved away and another user's link put in its
// place while the last question waits, as whoever owns it may do (another
// user in a sticky directory open to all, as root runs the test): the files
// of the drive that holds the working directory land in the directory moved,
// which -v names where it is now, whether the drive is named absolute, as
// ".", or by a mount line, absolute or relative; another drive first used
// after the swap is refused.
TEST_F(VxconfigTerminal, TheFilesLandInTheDriveAsItWasThoughItWasSwapped) {
  bool byNobody = geteuid() == 0;
  struct Case {
    const char* what;
    const char* work;   // the working directory, below the shared one
    const char* drive;  // C: or D:, below the shared one unless ".", or a mount line's
    bool mount;
    const char* programDirectory;
    const char* configFile;  // where they land, below the shared one
    const char* batchFile;
  };
  const Case cases[] = {
      {"C: named", "drive/COMM", "C=/drive", false, "C:\\COMM", "drive.moved/COMM/VORTELIX.CFG",
       "drive.moved/VORTELIX.BAT"},
      {"C: named \".\"", "drive", "C=.", false, "C:\\COMM", "drive.moved/VORTELIX.CFG",
       "drive.moved/VORTELIX.BAT"},
      {"C: mounted", "drive/COMM", "/drive", true, "C:\\COMM", "drive.moved/COMM/VORTELIX.CFG",
       "drive.moved/VORTELIX.BAT"},
      {"C: mounted, relative", "drive/COMM", "drive", true, "C:\\COMM",
       "drive.moved/COMM/VORTELIX.CFG", "drive.moved/VORTELIX.BAT"},
      {"D: named, first used after", "work", "D=/drive", false, "D:\\COMM", "work/VORTELIX.CFG",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.batchFile && !byNobody) continue;  // one's own link would be followed
    ScratchDirectory s;
    std::string shared = std::filesystem::canonical(s.path()).string() + "/shared";
    s.makeDirectory("shared/drive/COMM");
    s.makeDirectory("shared/work");
    s.makeDirectory("elsewhere");
    if (byNobody) {
      ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
      ASSERT_EQ(chown((shared + "/drive").c_str(), nobody().pw_uid, nobody().pw_gid), 0);
    }
    PtySession::Options o = options();
    o.workingDirectory = shared + "/" + c.work;
    o.arguments = {"-v"};
    std::string drive = c.drive;
    if (c.mount) {
      // A relative directory is taken from the configuration's, which is
      // named from the working directory.
      s.write("shared/dosbox.conf",
              "[autoexec]\nmount c " + (drive[0] == '/' ? shared + drive : drive) + "\n");
      o.arguments.push_back(std::string("--dosbox=") + (drive[0] == '/' ? shared : "../..") +
                            "/dosbox.conf");
    } else {
      std::string value = drive.substr(2);
      o.environment = {"VORTELIX_DRIVE_" + drive.substr(0, 1) + "=" +
                       (value[0] == '/' ? shared + value : value)};
    }
    auto run = start(o);
    std::vector<std::string> answers = typicalAnswers();
    answers[5] = c.programDirectory;
    std::string last = answers.back();
    answers.pop_back();
    run->type(typed(answers));
    ASSERT_TRUE(run->waitForText("Enter number of protocol: ")) << run->screenText();
    ASSERT_EQ(swapAway(shared, "drive", "drive.moved", s / "elsewhere", byNobody), 0);
    run->type(last + "\r");
    EXPECT_EQ(run->waitExit(), c.batchFile ? 0 : 1);
    std::string said = run->errorOutput();
    EXPECT_TRUE(std::filesystem::is_empty(s / "elsewhere")) << said;
    EXPECT_TRUE(s.exists(std::string("shared/") + c.configFile)) << said;
    EXPECT_NE(said.find("VORTELIX.CFG written to " + shared + "/" + c.configFile + "\n"),
              std::string::npos)
        << said;
    if (c.batchFile) {
      EXPECT_TRUE(s.exists(std::string("shared/") + c.batchFile)) << said;
      EXPECT_NE(said.find("VORTELIX.BAT written to " + shared + "/" + c.batchFile + "\n"),
                std::string::npos)
          << said;
    } else {
      EXPECT_NE(said.find("Error 75 "), std::string::npos) << said;
      EXPECT_NE(
          said.find(
              ": the symbolic link " + shared +
              "/drive was not followed: another user owns it in a sticky directory that anyone may write\n"),
          std::string::npos)
          << said;
    }
  }
}

TEST_F(VxconfigTerminal, PipedAnswersGiveTheSameFilesAndPlainText) {
  PipedRun run = runWithPipes(PROGRAM_PATH, typed(typicalAnswers()), options());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(dir_.read("VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_NE(run.output.find(std::string(kComPrompt) + "2\n"), std::string::npos);
  EXPECT_NE(run.output.find("\n\n\n\n\n\n\n\n\n\nCONFIGURATION COMPLETED\n"), std::string::npos);

  std::string lineFeeds;
  for (const std::string& a : typicalAnswers()) lineFeeds += a + "\n";
  // The second run gets a directory of its own, since the files of the first would otherwise
  // satisfy the check.
  ScratchDirectory other;
  PtySession::Options o = options();
  o.workingDirectory = other.path();
  EXPECT_EQ(runWithPipes(PROGRAM_PATH, lineFeeds, o).exitStatus, 0);
  EXPECT_EQ(other.read("VORTELIX.CFG"), kTypicalConfigFile) << "line feeds end answers too";
}

TEST_F(VxconfigTerminal, PipedErasingShowsBackspaceBlankBackspace) {
  std::vector<std::string> answers = typicalAnswers();
  // The 3 is typed and erased again, so the answer is a valid 2 and the files match those of the
  // typical run.
  answers[0] = "23\x7f";
  PipedRun run = runWithPipes(PROGRAM_PATH, typed(answers), options());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find(std::string(kComPrompt) + "23\b \b\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), kTypicalConfigFile);
}

// With nobody to read the screen, the run still answers and writes its files.
TEST_F(VxconfigTerminal, OutputPipeWithoutAReaderIsNoSignal) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  // With the reading end closed before the program starts, its first write to standard output
  // meets a broken pipe. The default action of SIGPIPE would kill it, which the WIFEXITED check
  // would show.
  close(output[0]);
  std::string answers;
  for (const std::string& a : typicalAnswers()) answers += a + "\n";
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  // Nobody reads yet, so all the answers must fit in the pipe's buffer or this write would block.
  // Closing the writing end then lets the program see the end of its input after the last answer.
  ASSERT_EQ(write(input[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(input[1]);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    // The child leaves with _exit so that it neither flushes output buffered by the test program
    // nor goes on running tests. Status 126 or 127 tells a failed start from a failure of the
    // program itself.
    if (chdir(dir_.path().c_str()) != 0) _exit(126);
    execl(PROGRAM_PATH, PROGRAM_PATH, nullptr);
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), kTypicalConfigFile);
}

// The plain text of the typical run, as a pipe gets it.
std::string typicalLog() {
  // The run for the log writes its files in a directory of its own, so they cannot be mistaken for
  // the files of the test that asks for it.
  ScratchDirectory elsewhere;
  PtySession::Options o;
  o.workingDirectory = elsewhere.path();
  return runWithPipes(PROGRAM_PATH, typed(typicalAnswers()), o).output;
}

TEST_F(VxconfigTerminal, ThroughTeeEveryLineStartsAtTheLeftAndTheLogIsPlain) {
  PtySession::Options o = options(60);  // the whole log in sight
  o.arguments = {"-c", std::string("'") + PROGRAM_PATH + "' | tee log"};
  // Keys come from the terminal while the output goes through tee to that same terminal. The
  // program must therefore leave the terminal's translation of line feeds working, or each line
  // would start where the last one ended.
  PtySession s("/bin/sh", o);
  ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
  s.type(typed(typicalAnswers()));
  // The status of a pipeline is that of its last command, here tee, so the log and VORTELIX.CFG
  // have to show that the program itself succeeded.
  EXPECT_EQ(s.waitExit(), 0);
  int questions = 0;
  for (int r = 1; r <= 60; ++r) {
    std::string row = s.row(r);
    if (row.find("Enter") == std::string::npos && row.find("(Y/N)") == std::string::npos) continue;
    ++questions;
    EXPECT_NE(row[0], ' ') << "a line at column 1: " << r << "\n" << s.screenText();
  }
  EXPECT_EQ(questions, 10) << s.screenText();
  EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
  EXPECT_EQ(dir_.read("log"), typicalLog());
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), kTypicalConfigFile);
}

// TERM=dumb, and no TERM or an empty one: a terminal that cannot move the
// cursor gets the plain text, the keys shown as they are taken.
TEST_F(VxconfigTerminal, DumbTerminalGetsThePlainText) {
  std::string log = typicalLog();
  std::string expected;
  // The terminal turns each line feed into a carriage return and a line feed, so the log from the
  // pipe is converted before it is compared.
  for (char c : log) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const char* term : {"TERM=dumb", "TERM", "TERM="}) {
    ScratchDirectory dir;
    PtySession::Options o = options();
    o.workingDirectory = dir.path();
    o.environment = {term};
    PtySession s(PROGRAM_PATH, o);
    ASSERT_TRUE(s.waitForText("Enter COM port")) << term;
    s.type("12");
    ASSERT_TRUE(s.waitForText(std::string(kComPrompt) + "12")) << term << s.screenText();
    s.type("\x7f\x7f");
    s.type(typed(typicalAnswers()));
    EXPECT_EQ(s.waitExit(), 0) << term;
    std::string shown = s.output();
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << term;
    // Two wrong characters are erased one at a time, each by backspace, blank, backspace, before
    // the valid 2 follows. Once this stretch is replaced by a plain 2, the whole output must equal
    // the log.
    std::string erased = std::string(kComPrompt) + "12\b \b\b \b2\r\n";
    EXPECT_NE(shown.find(erased), std::string::npos) << term << ": " << shown.substr(0, 300);
    shown.replace(shown.find(erased), erased.size(), std::string(kComPrompt) + "2\r\n");
    EXPECT_EQ(shown, expected) << term;
    EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode())) << term;
    EXPECT_EQ(dir.read("VORTELIX.CFG"), kTypicalConfigFile) << term;
    EXPECT_EQ(dir.read("VORTELIX.BAT"), kTypicalBatchFile) << term;
  }
}

TEST_F(VxconfigTerminal, PipedInputThatEndsEarlyChangesNothing) {
  dir_.write("VORTELIX.CFG", "old");
  PipedRun run = runWithPipes(PROGRAM_PATH, "2\nm\n9600\n", options());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(
      run.errorOutput,
      "vxconfig: the input ended before the last answer, at \"Enter path (including drive) to where DOWNLOADS will go to:\"\n");
  EXPECT_EQ(dir_.read("VORTELIX.CFG"), "old");
  EXPECT_FALSE(dir_.exists("VORTELIX.BAT"));
}

TEST_F(VxconfigTerminal, CommandLine) {
  PtySession::Options o = options();
  o.arguments = {"--version"};
  PipedRun version = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "vxconfig (VORTELIX set-up kit) " VX_VERSION
                            "\nCopyright 2026 the VORTELIX set-up kit contributors.\n"
                            "License MIT: see " VX_LICENCE_FILE
                            ".\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n");
  for (const char* help : {"--help", "-h", "--he", "-vh"}) {
    o.arguments = {help};
    PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
    EXPECT_EQ(run.exitStatus, 0) << help;
    EXPECT_EQ(run.output.rfind("Usage: vxconfig", 0), 0u) << help;
  }
  o.arguments = {"--colour"};
  PipedRun bad = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.errorOutput,
            "vxconfig: unrecognized option '--colour'\n"
            "Try 'vxconfig --help' for more information.\n");
  o.arguments = {"/?"};
  PipedRun slash = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(slash.exitStatus, 2) << "an operand on this host";
  EXPECT_EQ(slash.errorOutput.rfind("vxconfig: extra operand '/?'\n", 0), 0u) << slash.errorOutput;
  EXPECT_FALSE(dir_.exists("VORTELIX.CFG"));
}

// --help prints the text that the manual page and the README are checked
// against (cmake/help_agrees.cmake), byte for byte.
TEST_F(VxconfigTerminal, HelpIsTheTextTheDocumentsAreCheckedAgainst) {
  std::ifstream file(HELP_TEXT, std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the string empty, and this check then stops the test
  // and names the path.
  ASSERT_EQ(expected.rfind("Usage: vxconfig ", 0), 0u) << HELP_TEXT;
  PtySession::Options o = options();
  o.arguments = {"--help"};
  PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, expected);
}

}  // namespace
}  // namespace vx
