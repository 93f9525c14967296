// The Windows vxconfig under Wine, as a user of a console sees it: the
// typical run typed in a pseudo-terminal writes the same files as the Linux
// program, Ctrl-C ends it with nothing written whatever it waits on, piped
// answers do the same, names beyond ASCII, attributes and a target held by
// another process are served, and the console of a program that Explorer
// started stays open until a key. Explorer cannot be driven here: a stand-in
// of its name starts the program as its child. Started straight from a
// terminal, Wine's program has no parent; under "cmd /c" it has cmd. Run by
// tools/test-windows, which names the Windows build in VX_WINDOWS_BUILD and
// gives Wine a prefix of its own, booted once, in WINEPREFIX.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/wine_setting.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class VxconfigUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<WineSetting> setting = wineSetting();
    if (!setting) GTEST_SKIP() << "run by tools/test-windows";
    wine_ = setting->wine;
    ASSERT_FALSE(wine_.empty()) << "neither wine nor wine64 on PATH";
    build_ = setting->build;
    program_ = build_ + "/config/vxconfig.exe";
    // Under the prefix's drive C, so that C: is the real drive there.
    driveC_ = fs::path(setting->prefix) / "drive_c";
    work_ = driveC_ / ("vx-e2e-" + std::to_string(getpid()));
    fs::create_directories(work_);
    options_ = wineOptions(*setting, work_.string(), program_);
  }
  // The Windows name of a path under the prefix's drive C.
  std::string windowsName(const fs::path& path) {
    std::string name = "C:\\" + fs::relative(path, driveC_).string();
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    return name;
  }
  PtySession::Options withEnvironment(std::vector<std::string> more) {
    PtySession::Options options = options_;
    options.environment.insert(options.environment.end(), more.begin(), more.end());
    return options;
  }
  // The attribute letters "attrib" shows for a file, blanks dropped.
  std::string attributes(const fs::path& path) {
    PtySession::Options options = options_;
    options.arguments = {"cmd", "/c", "attrib " + windowsName(path)};
    std::string shown = runWithPipes(wine_, "", options).output;
    std::string letters;
    for (char c : shown.substr(0, shown.find("C:\\"))) {
      if (c != ' ') letters += c;
    }
    return letters;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    fs::remove(driveC_ / "VORTELIX.BAT", ignored);
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Wine's first start in a prefix is slow: more time than for a Linux program.
  static bool waitForFirstQuestion(PtySession& s) {
    return s.waitUntil([&] { return s.screenText().find("Enter COM port") != std::string::npos; },
                       std::chrono::seconds(30));
  }

  // The program started with `arguments` by a parent named explorer.exe.
  PtySession::Options underExplorer(std::vector<std::string> arguments) {
    PtySession::Options options = options_;
    options.arguments = {build_ + "/console/testing/stand_in/explorer.exe", program_};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return options;
  }
  // Whether a process other than this one has `path` open: Wine's server or
  // the program, once the program has come to open it.
  static bool openedElsewhere(const fs::path& path) {
    std::error_code error;
    std::string self = std::to_string(getpid());
    for (fs::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
      std::string name = process->path().filename();
      if (name == self || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code unreadable;
      for (fs::directory_iterator fd(process->path() / "fd", unreadable); !unreadable && fd != end;
           fd.increment(unreadable)) {
        std::error_code gone;
        if (fs::read_symlink(fd->path(), gone) == path) return true;
      }
    }
    return false;
  }
  static void typeAll(PtySession& s, const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
      s.type(answer + "\r");
      // Wine draws the console itself: wait for the echo, not for bytes.
      EXPECT_TRUE(s.waitForText(answer)) << answer << "\n" << s.screenText();
    }
  }

  std::string wine_, program_, build_;
  fs::path driveC_, work_;
  PtySession::Options options_;
};

TEST_F(VxconfigUnderWine, TypicalRunInAConsoleWritesTheSameFiles) {
  PtySession s(wine_, options_);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  EXPECT_NE(s.screenText().find("VORTELIX Configuration program"), std::string::npos);
  typeAll(s, typicalAnswers());
  EXPECT_EQ(s.waitExit(), 0) << s.screenText();
  EXPECT_EQ(s.screenText().find("Press any key"), std::string::npos) << "no parent: not held";
  EXPECT_EQ(read(work_ / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(work_ / "VORTELIX.CFG").size(), 89u);
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT").size(), 39u);
}

TEST_F(VxconfigUnderWine, CtrlCEndsWith130AndWritesNothing) {
  PtySession s(wine_, options_);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  s.type("2");
  ASSERT_TRUE(s.waitForText("COM2): 2")) << s.screenText();
  s.type("\x03");
  EXPECT_EQ(s.waitExit(), 130) << "at once: no window held after a break";
  EXPECT_FALSE(fs::exists(work_ / "VORTELIX.CFG"));
  EXPECT_FALSE(fs::exists(driveC_ / "VORTELIX.BAT"));
}

TEST_F(VxconfigUnderWine, PipedAnswersWriteTheSameFiles) {
  PipedRun run = runWithPipes(wine_, typed(typicalAnswers()), options_);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(read(work_ / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_NE(run.output.find("CONFIGURATION COMPLETED"), std::string::npos);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "plain text";
}

// Wine cannot look into a pipe before reading it, so the program is held in
// the read itself when the break comes. Typed in the terminal, the Ctrl-C
// reaches the program as the interrupt of its foreground processes; in a
// pipeline the same Ctrl-C ends the writer, so its end may come first.
TEST_F(VxconfigUnderWine, CtrlCEndsARunWhoseInputIsAPipeHeldOpenWithin1Second) {
  for (bool writerEnds : {false, true}) {
    SCOPED_TRACE(writerEnds ? "the writer ends with it" : "the writer stays");
    fs::path fifo = work_ / "answers";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // held open: the program waits for more
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "2\r", 2), 2);
    PtySession::Options options = options_;
    options.arguments = {"-c", "exec " + wine_ + " " + program_ + " < answers"};
    PtySession s("/bin/sh", options);
    ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
    ASSERT_TRUE(s.waitForText("Communications Mode")) << s.screenText();
    auto sentAt = std::chrono::steady_clock::now();
    s.type("\x03");
    if (writerEnds) {
      EXPECT_EQ(close(writer), 0);
    }
    EXPECT_EQ(s.waitExit(), 130) << s.screenText();
    EXPECT_LT(std::chrono::steady_clock::now() - sentAt, std::chrono::seconds(1));
    if (!writerEnds) {
      EXPECT_EQ(close(writer), 0);
    }
    EXPECT_FALSE(fs::exists(work_ / "VORTELIX.CFG"));
    EXPECT_FALSE(fs::exists(driveC_ / "VORTELIX.BAT"));
    ASSERT_EQ(unlink(fifo.c_str()), 0);
  }
}

// Before the run takes the console over a break ends it at once: here while
// the DOSBox configuration is read from a pipe whose writer stays silent.
TEST_F(VxconfigUnderWine, CtrlCWhileTheDosboxConfigurationIsReadEndsWith130) {
  fs::path fifo = work_ / "dosbox.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open and silent, so that the read waits; not inherited, so that
  // only the program's own open of it counts.
  int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  PtySession::Options options = options_;
  options.arguments = {program_, "--dosbox=dosbox.conf"};
  PtySession s(wine_, options);
  ASSERT_TRUE(s.waitUntil([&] { return openedElsewhere(fifo); }, std::chrono::seconds(30)))
      << "the configuration was never opened: " << s.screenText();
  s.type("\x03");
  EXPECT_EQ(s.waitExit(), 130) << s.screenText();
  EXPECT_EQ(s.screenText().find("VORTELIX"), std::string::npos) << "no run: " << s.screenText();
  EXPECT_EQ(close(writer), 0);
}

// A break at the window held after an error that let no run start keeps
// the status of that error, as after a run.
TEST_F(VxconfigUnderWine, CtrlCAtTheWindowHeldBeforeARunKeepsItsStatus) {
  for (const char* argument : {"--bogus", "--dosbox=no-such.conf"}) {
    SCOPED_TRACE(argument);
    PtySession s(wine_, underExplorer({argument}));
    ASSERT_TRUE(s.waitUntil(
        [&] {
          return s.screenText().find("Press any key to close this window") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << s.screenText();
    s.type("\x03");
    EXPECT_EQ(s.waitExit(), 2) << s.screenText();
  }
}

TEST_F(VxconfigUnderWine, ADriveMappedToANameBeyondAsciiGetsItsFile) {
  fs::path drive = work_ / "Données";
  fs::create_directories(drive / "COMM");
  PtySession::Options options = withEnvironment({"VORTELIX_DRIVE_C=" + windowsName(drive)});
  options.workingDirectory = (drive / "COMM").string();
  PipedRun run = runWithPipes(wine_, typed(typicalAnswers()), options);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(read(drive / "COMM" / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(drive / "VORTELIX.BAT"), kTypicalBatchFile);
}

// Wine takes the profile from its prefix: for the processes that start while
// its server runs, the prefix's volatile environment may name another, set
// back to the prefix's own at once after the run.
TEST_F(VxconfigUnderWine, AProfileBeyondAsciiIsTheHomeOfTheDosboxConfiguration) {
  fs::path profile = driveC_ / "users" / ("Données-" + std::to_string(getpid()));
  fs::create_directories(profile / "dos" / "COMM");
  std::ofstream(work_ / "dosbox.conf") << "[autoexec]\nmount c ~/dos\n";
  PtySession::Options ask = options_;
  ask.arguments = {"cmd", "/c", "echo %USERPROFILE%"};
  std::string own = runWithPipes(wine_, "", ask).output;
  own = own.substr(0, own.find_first_of("\r\n"));
  ASSERT_EQ(own.rfind("C:\\users\\", 0), 0u) << own;
  std::string key = "'HKCU\\Volatile Environment' /v USERPROFILE /f /d ";
  std::string script = wine_ + " reg add " + key + "'" + windowsName(profile) + "' >/dev/null && " +
                       wine_ + " " + program_ + " '--dosbox=" + windowsName(work_ / "dosbox.conf") +
                       "'; status=$?; " + wine_ + " reg add " + key + "'" + own +
                       "' >/dev/null; exit $status";
  PtySession::Options options = options_;
  options.arguments = {"-c", script};
  options.workingDirectory = (profile / "dos" / "COMM").string();
  PipedRun run = runWithPipes("/bin/sh", typed(typicalAnswers()), options);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(read(profile / "dos" / "COMM" / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(profile / "dos" / "VORTELIX.BAT"), kTypicalBatchFile) << "C: is ~/dos";
  std::error_code ignored;
  fs::remove_all(profile, ignored);
}

// In a console: the line answered against the port the DOSBox
// configuration makes, said below the completion screen, the files as they
// are without it.
TEST_F(VxconfigUnderWine, ACableWhereAModemWasAnsweredIsSaidAfterTheScreen) {
  fs::create_directories(work_ / "dos" / "COMM");
  std::ofstream(work_ / "dosbox.conf") << "[serial]\nserial2=nullmodem port:5000\n"
                                          "[autoexec]\nmount c dos\n";
  PtySession::Options options = options_;
  options.arguments = {program_, "--dosbox=" + windowsName(work_ / "dosbox.conf")};
  options.workingDirectory = (work_ / "dos" / "COMM").string();
  options.errorsOnTerminal = true;
  PtySession s(wine_, options);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  typeAll(s, typicalAnswers());
  EXPECT_EQ(s.waitExit(), 0) << s.screenText();
  EXPECT_EQ(s.row(11).rfind("CONFIGURATION COMPLETED", 0), 0u) << s.screenText();
  std::string below;
  for (int r = 12; r <= 25; ++r) below += s.row(r);
  std::string warning =
      "vxconfig: warning: COM2 is a null-modem cable in " + windowsName(work_ / "dosbox.conf") +
      " (line 2), not a modem; MODEM usually wants serial2=modem listenport:5000 under [serial]";
  size_t at = below.find(warning);
  ASSERT_NE(at, std::string::npos) << s.screenText();
  EXPECT_EQ(at % 80, 0u) << "at the start of a row: " << s.screenText();
  EXPECT_EQ(below.find("vxconfig:", at + warning.size()), std::string::npos) << "alone";
  EXPECT_EQ(read(work_ / "dos" / "COMM" / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(work_ / "dos" / "VORTELIX.BAT"), kTypicalBatchFile);
}

TEST_F(VxconfigUnderWine, AHiddenBatchFileStaysHidden) {
  std::ofstream(driveC_ / "VORTELIX.BAT") << "old";
  PtySession::Options hide = options_;
  hide.arguments = {"cmd", "/c", "attrib +h C:\\VORTELIX.BAT"};
  ASSERT_EQ(runWithPipes(wine_, "", hide).exitStatus, 0);
  ASSERT_EQ(attributes(driveC_ / "VORTELIX.BAT"), "AH");
  PipedRun run = runWithPipes(wine_, typed(typicalAnswers()), options_);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_NE(attributes(driveC_ / "VORTELIX.BAT").find('H'), std::string::npos) << "still hidden";
}

TEST_F(VxconfigUnderWine, ATargetHeldByAnotherProcessIsWaitedFor) {
  std::ofstream(work_ / "VORTELIX.CFG") << "old";
  PtySession::Options holding = options_;
  holding.arguments = {build_ + "/console/testing/hold_file.exe",
                       windowsName(work_ / "VORTELIX.CFG"), "600"};
  PtySession holder(wine_, holding);
  ASSERT_TRUE(holder.waitForText("held")) << holder.screenText();
  PipedRun run = runWithPipes(wine_, typed(typicalAnswers()), options_);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(read(work_ / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(holder.waitExit(), 0);
}

TEST_F(VxconfigUnderWine, PairsOfRunsAtOnceEachLeaveAWholeFile) {
  for (int pair = 0; pair < 6; ++pair) {
    PipedRun runs[2];
    std::thread second([&] { runs[1] = runWithPipes(wine_, typed(typicalAnswers()), options_); });
    runs[0] = runWithPipes(wine_, typed(typicalAnswers()), options_);
    second.join();
    for (const PipedRun& run : runs) EXPECT_EQ(run.exitStatus, 0) << pair << run.errorOutput;
    EXPECT_EQ(read(work_ / "VORTELIX.CFG"), kTypicalConfigFile) << pair;
    EXPECT_EQ(read(driveC_ / "VORTELIX.BAT"), kTypicalBatchFile) << pair;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(work_), {}), 1) << "nothing left beside";
}

TEST_F(VxconfigUnderWine, ANameTheSystemCannotTakeIsAPathNotFoundAsOnLinux) {
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "?:\\COMM";  // the VORTELIX directory: ?:\VORTELIX.BAT
  PipedRun run = runWithPipes(wine_, typed(answers), options_);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errorOutput.find("Error 76 "), std::string::npos) << run.errorOutput;
}

TEST_F(VxconfigUnderWine, HelpDescribesWindows) {
  PtySession::Options options = options_;
  options.arguments = {program_, "--help"};
  PipedRun run = runWithPipes(wine_, "", options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output.rfind("Usage: vxconfig", 0), 0u) << run.output;
  for (const char* text : {"Ctrl-Break", "console window", "real drive of that letter"}) {
    EXPECT_NE(run.output.find(text), std::string::npos) << text;
  }
  for (const char* text : {"signal", "terminal"}) {
    EXPECT_EQ(run.output.find(text), std::string::npos) << text;
  }
}

TEST_F(VxconfigUnderWine, NoColorDrawsInTheConsolesOwnColours) {
  for (bool noColor : {false, true}) {
    PtySession s(wine_, noColor ? withEnvironment({"NO_COLOR=1"}) : options_);
    ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
    size_t banner = s.row(2).find("VORTELIX");
    ASSERT_NE(banner, std::string::npos) << s.screenText();
    PtySession::CellView cell = s.cell(2, static_cast<int>(banner) + 1);
    EXPECT_EQ(cell.foreground == 11, !noColor) << cell.foreground;  // yellow
    s.type("\x03");
    EXPECT_EQ(s.waitExit(), 130);
  }
}

TEST_F(VxconfigUnderWine, ExplorersConsoleStaysOpenAfterAFailureReportUntilAKey) {
  PtySession::Options options = underExplorer({});
  options.environment.push_back("VORTELIX_DRIVE_C=C:\\no-such-directory");
  PtySession s(wine_, options);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  typeAll(s, typicalAnswers());
  ASSERT_TRUE(s.waitForText("Press any key to close this window")) << s.screenText();
  auto [row, column] = s.cursor();
  EXPECT_NE(s.row(row - 1).find("Error "), std::string::npos) << s.screenText();
  EXPECT_EQ(s.row(row).find("Press any key to close this window"), 0u) << s.screenText();
  PtySession::CellView cell = s.cell(row, 1);
  EXPECT_TRUE((cell.foreground == 7 || cell.foreground == -1) && cell.background <= 0)
      << cell.foreground << " on " << cell.background;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  s.type("x");
  EXPECT_EQ(s.waitExit(), 1) << s.screenText();
  // A line end after the key: what comes next starts on a line of its own.
  auto [endRow, endColumn] = s.cursor();
  EXPECT_EQ(endRow, row + 1) << s.screenText();
  EXPECT_EQ(endColumn, 1) << s.screenText();
  (void)column;
}

TEST_F(VxconfigUnderWine, UnderCmdTheConsoleIsNotHeld) {
  PtySession::Options options = options_;
  std::string program = "Z:" + program_;
  for (char& c : program) {
    if (c == '/') c = '\\';
  }
  options.arguments = {"cmd", "/c", program};
  PtySession s(wine_, options);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  typeAll(s, typicalAnswers());
  EXPECT_EQ(s.waitExit(), 0) << s.screenText();
  EXPECT_EQ(s.screenText().find("Press any key"), std::string::npos);
}

}  // namespace
}  // namespace vx
