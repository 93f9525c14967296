// What vxconfig says on standard error, off the expected path and with -v:
// the explanation of each failure the host can produce, provoked for real,
// refused answers of a script, the files and where they landed, and the
// answers that write the files again.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/testing/dialogue_script.h"
#include "console/testing/dos_files.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

// The answers of a run, with `programDir` for the VORTELIX directory.
std::string answers(const std::string& programDir, const std::string& comPort = "2") {
  // Eleven answers in the order of the questions. The final n declines a fixed protocol, so no
  // protocol number follows; a run that answers y there needs one more line. The port and mode
  // take four characters together when the port has one digit, which a test below relies on when
  // it cuts them off.
  return comPort + "\nm\n9600\nC:\\DL\nC:\\PROTO\n" + programDir + "\ny\nt\nc\nn\nn\n";
}

// The Enter key sends a carriage return, while a script's lines end with a line feed. This turns
// piped input into the same answers typed on a terminal.
std::string typed(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

PtySession::Options options(const ScratchDirectory& dir,
                            std::vector<std::string> environment = {}) {
  PtySession::Options o;
  o.workingDirectory = dir.path();
  o.environment = std::move(environment);
  return o;
}

// A DOSBox configuration in `dir` with the `autoexec` lines, named in the environment.
std::string conf(ScratchDirectory& dir, const std::string& autoexec) {
  // The file is written as a side effect of building the environment entry, so the call has to
  // come before the program starts.
  dir.write("dosbox.conf", "[autoexec]\n" + autoexec + "\n");
  return "VORTELIX_DOSBOX_CONF=" + dir / "dosbox.conf";
}

TEST(VxconfigSaid, EveryFailureIsExplainedOnAPipeAndOnTheRowBelowTheReport) {
  struct Case {
    int failure;
    std::function<void(ScratchDirectory&)> arrange;
    std::function<std::vector<std::string>(ScratchDirectory&)> environment;
    std::string programDir;
    std::function<std::string(const ScratchDirectory&)> explanation;
    std::string comPort = "2";
  };
  auto none = [](ScratchDirectory&) { return std::vector<std::string>{}; };
  auto nothing = [](ScratchDirectory&) {};
  const Case cases[] = {
      {76, nothing, none, "\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create \\C\\VORTELIX.BAT (" + d / "C/VORTELIX.BAT" +
                "): there is no directory " + d / "C";
       }},
      {75,
       [](ScratchDirectory& d) {
         d.write("VORTELIX.CFG", "old");
         chmod((d / "VORTELIX.CFG").c_str(), 0444);
       },
       none, "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" + "): the file is read-only";
       }},
      {75, [](ScratchDirectory& d) { mkdir((d / "VORTELIX.CFG").c_str(), 0755); }, none, "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" + "): Is a directory";
       }},
      {53, nothing,
       [](ScratchDirectory& d) {
         return std::vector<std::string>{"VORTELIX_DRIVE_C=" + d / "gone"};
       },
       "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create C:\\VORTELIX.BAT: the drive's directory " + d / "gone" +
                " is not there";
       }},
      {53, nothing,
       [](ScratchDirectory&) { return std::vector<std::string>{"VORTELIX_DRIVE_C=gone"}; },
       "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create C:\\VORTELIX.BAT: the drive's directory " + d / "gone" +
                " is not there";
       }},
      {53, nothing,
       [](ScratchDirectory&) {
         return std::vector<std::string>{"VORTELIX_DRIVE_C=/x/\x1B]0;title\a"};
       },
       "C:\\COMM",
       [](const ScratchDirectory&) {
         return std::string(
             "cannot create C:\\VORTELIX.BAT: the drive's directory $'/x/\\e]0;title\\a' is not there");
       }},
      {70, [](ScratchDirectory& d) { mkdir((d / "cd").c_str(), 0755); },
       [](ScratchDirectory& d) { return std::vector<std::string>{conf(d, "mount d cd -t cdrom")}; },
       "D:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create D:\\VORTELIX.BAT: drive D: (" + d / "cd" +
                ") is mounted read-only; drive D is \"cd\" from line 2 of " + d / "dosbox.conf" +
                " (from VORTELIX_DOSBOX_CONF)";
       }},
      {71, [](ScratchDirectory& d) { d.write("disk.img", ""); },
       [](ScratchDirectory& d) { return std::vector<std::string>{conf(d, "imgmount d disk.img")}; },
       "D:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create D:\\VORTELIX.BAT: drive D: (" + d / "disk.img" +
                ") is a disk image, which only DOSBox writes; drive D is \"disk.img\" from line 2 of " +
                d / "dosbox.conf" + " (from VORTELIX_DOSBOX_CONF)";
       }},
      {71, [](ScratchDirectory& d) { mkfifo((d / "VORTELIX.CFG").c_str(), 0644); }, none,
       "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" +
                "): No such device or address";
       }},
      {61,
       [](ScratchDirectory& d) {
         EXPECT_EQ(symlink("/dev/full", (d / "VORTELIX.CFG").c_str()), 0);
       },
       none, "C:\\COMM",
       [](const ScratchDirectory&) {
         return std::string("cannot write VORTELIX.CFG (/dev/full): the disk is full");
       }},
      {51,
       [](ScratchDirectory& d) {
         EXPECT_EQ(symlink("VORTELIX.CFG", (d / "VORTELIX.CFG").c_str()), 0);
       },
       none, "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" +
                "): Too many levels of symbolic links";
       }},
      {6, nothing, none, "C:\\COMM",
       [](const ScratchDirectory&) {
         return std::string(
             "the answer \"1E39\" to \"Enter COM port [1-4] (Some protocols may only support COM1 and COM2):\" is a number too large to be held");
       },
       "1E39"},
  };
  for (const Case& c : cases) {
    for (bool terminal : {false, true}) {
      ScratchDirectory d;  // each run on a directory of its own
      c.arrange(d);
      PtySession::Options o = options(d, c.environment(d));
      std::string explanation = c.explanation(d);
      std::string input = answers(c.programDir, c.comPort);
      SCOPED_TRACE("failure " + std::to_string(c.failure) +
                   (terminal ? " on the terminal" : " piped"));
      if (!terminal) {
        PipedRun run = runWithPipes(PROGRAM_PATH, input, o);
        EXPECT_EQ(run.exitStatus, 1);
        // After the notes on files put in place before the failure.
        std::string start = "vxconfig: Error " + std::to_string(c.failure) + " at pgm-ctr: ";
        size_t at = run.errorOutput.find(start);
        ASSERT_NE(at, std::string::npos) << run.errorOutput;
        EXPECT_TRUE(at == 0 || run.errorOutput[at - 1] == '\n') << run.errorOutput;
        std::string first = run.errorOutput.substr(at, run.errorOutput.find('\n', at) - at);
        EXPECT_TRUE(first.ends_with(": " + explanation)) << first;
      } else {
        o.errorsOnTerminal = true;
        PtySession s(PROGRAM_PATH, o);
        ASSERT_TRUE(s.waitForText("COM2): "));
        s.type(typed(input));
        EXPECT_EQ(s.waitExit(), 1);
        std::string report = "Error " + std::to_string(c.failure) + "  " + "at pgm-ctr: ";
        int row = 0;
        for (int r = 1; r <= 25; ++r) {
          if (s.row(r).rfind(report, 0) == 0) row = r;
        }
        ASSERT_GT(row, 0) << s.screenText();
        std::string below;
        for (int r = row + 1; r <= 25; ++r) below += s.row(r);
        // The report's line, at the start of a row, after any notes on files
        // put in place before the failure.
        std::string line = "vxconfig: " + explanation;
        size_t at = below.find(line);
        ASSERT_NE(at, std::string::npos) << s.screenText();
        EXPECT_EQ(at % 80, 0u) << s.screenText();
      }
    }
  }
}

// Drawn on a terminal with standard error elsewhere, the screen's report is
// not where the error lines go: they carry the report themselves.
TEST(VxconfigSaid, OnTheTerminalWithStandardErrorElsewhereTheReportLeadsItsExplanation) {
  ScratchDirectory d;
  PtySession s(PROGRAM_PATH, options(d));
  ASSERT_TRUE(s.waitForText("COM2): "));
  s.type(typed(answers("\\COMM")));
  EXPECT_EQ(s.waitExit(), 1);
  EXPECT_NE(s.screenText().find("Error 76  at pgm-ctr: "), std::string::npos) << s.screenText();
  EXPECT_EQ(s.screenText().find("vxconfig:"), std::string::npos) << s.screenText();
  std::string errors = s.errorOutput();
  // Only the first line is examined, since a line about the files left in place may follow it.
  std::string first = errors.substr(0, errors.find('\n'));
  EXPECT_EQ(first.rfind("vxconfig: Error 76 at pgm-ctr: ", 0), 0u) << errors;
  EXPECT_TRUE(first.ends_with(": cannot create \\C\\VORTELIX.BAT (" + d / "C/VORTELIX.BAT" +
                              "): there is no directory " + d / "C"))
      << errors;
}

// A link that another user planted as VORTELIX.CFG in a sticky directory
// that anyone may write is not followed: the file it points to is left alone.
TEST(VxconfigSaid, ALinkPlantedByAnotherUserIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "on the terminal" : "piped");
    ScratchDirectory d, elsewhere;
    elsewhere.write("precious", "old");
    ASSERT_EQ(chmod(d.path().c_str(), 01777), 0);
    std::string link = d / "VORTELIX.CFG";
    ASSERT_EQ(symlink((elsewhere / "precious").c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::string explanation = "cannot create VORTELIX.CFG (" + link + "): the symbolic link ";
    explanation += link;
    explanation +=
        " was not followed: another user owns it in a sticky directory that anyone may write";
    PtySession::Options o = options(d);
    if (!terminal) {
      PipedRun run = runWithPipes(PROGRAM_PATH, answers("C:\\COMM"), o);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.errorOutput.rfind("vxconfig: Error 75 at pgm-ctr: ", 0), 0u) << run.errorOutput;
      EXPECT_TRUE(run.errorOutput.ends_with(": " + explanation + "\n")) << run.errorOutput;
    } else {
      o.errorsOnTerminal = true;
      PtySession s(PROGRAM_PATH, o);
      ASSERT_TRUE(s.waitForText("COM2): "));
      s.type(typed(answers("C:\\COMM")));
      EXPECT_EQ(s.waitExit(), 1);
      int row = 0;
      for (int r = 1; r <= 25; ++r) {
        if (s.row(r).rfind("Error 75  at pgm-ctr: ", 0) == 0) row = r;
      }
      ASSERT_GT(row, 0) << s.screenText();
      std::string below;
      for (int r = row + 1; r <= 25; ++r) below += s.row(r);
      EXPECT_EQ(below.substr(0, explanation.size() + 10), "vxconfig: " + explanation);
    }
    EXPECT_EQ(elsewhere.read("precious"), "old");
    EXPECT_EQ(d.names(), std::vector<std::string>{"VORTELIX.CFG"}) << "the link, and nothing else";
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
}

// With no descriptor left for the working directory, the run stops before
// its first question and says so; help and the version need none.
TEST(VxconfigSaid, AWorkingDirectoryThatCannotBeHeldIsSaidBeforeTheFirstQuestion) {
#if VX_SANITIZED
  GTEST_SKIP() << "a sanitized program is linked dynamically: its loader needs more descriptors";
#endif
  ScratchDirectory d;
  PtySession::Options o = options(d);
  o.descriptorLimit = 3;
  PtySession s(PROGRAM_PATH, o);
  EXPECT_EQ(s.waitExit(), 1);
  EXPECT_EQ(s.screenText().find("COM"), std::string::npos) << s.screenText();
  std::string said = s.errorOutput();
  EXPECT_EQ(said.rfind("vxconfig: Error 67 at pgm-ctr: ", 0), 0u) << said;
  std::string directory = std::filesystem::canonical(d.path()).string();
  EXPECT_TRUE(said.ends_with(": cannot reach the working directory " + directory +
                             ": Too many open files\n"))
      << said;
  EXPECT_EQ(d.names(), std::vector<std::string>{});
  for (const char* option : {"--help", "--version"}) {
    o.arguments = {option};
    PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
    EXPECT_EQ(run.exitStatus, 0) << option << ": " << run.errorOutput;
    EXPECT_NE(run.output, "") << option;
  }
}

// Answers that cannot be read (standard input a directory) end the run in
// the system's words before anything is written.
TEST(VxconfigSaid, AFailedReadOfTheAnswersIsSaidInTheSystemsWords) {
  ScratchDirectory d;
  PtySession::Options o = options(d);
  o.inputPath = d.path();
  PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errorOutput, "vxconfig: cannot read standard input: Is a directory\n");
  EXPECT_EQ(d.names(), std::vector<std::string>{});
}

// A wait for the keys that fails (the run's descriptor limit lowered to none
// under it, so that the kernel refuses the wait) ends the run as a failed
// read does, in the system's words, the terminal given back.
TEST(VxconfigSaid, AFailedWaitForTheKeysIsSaidInTheSystemsWords) {
#if VX_SANITIZED
  GTEST_SKIP() << "a sanitizer's check of a call's dynamic type needs a descriptor";
#endif
  ScratchDirectory d;
  PtySession s(PROGRAM_PATH, options(d));
  ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
  rlimit none{0, 0};
  ASSERT_EQ(prlimit(s.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
  s.type("2");
  EXPECT_EQ(s.waitExit(), 1);
  EXPECT_EQ(s.errorOutput(), "vxconfig: cannot read standard input: Invalid argument\n");
  EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
  EXPECT_EQ(d.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(VxconfigScripted, RefusedAnswersAreNamedWithTheirQuestionAndTheFilesStillRight) {
  ScratchDirectory d;
  std::string input = "9\n2\nx \nm\n" + answers("C:\\COMM").substr(4);
  PipedRun run = runWithPipes(PROGRAM_PATH, input, options(d));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(
      run.errorOutput,
      "vxconfig: the answer \"9\" is refused by \"Enter COM port [1-4] (Some protocols may only support COM1 and COM2):\", which is asked again\n"
      "vxconfig: the answer \"x \" is refused by \"Enter Communications Mode (M)ODEM or (D)DIRECT:\", which is asked again\n");
  PipedRun again = runWithPipes(PROGRAM_PATH, answers("C:\\COMM"), options(d, {}));
  EXPECT_EQ(again.errorOutput, "");
  std::optional<std::string> config = DosFiles(d.path()).read("VORTELIX.CFG");
  ASSERT_TRUE(config);
  ScratchDirectory other;
  runWithPipes(PROGRAM_PATH, answers("C:\\COMM"), options(other));
  EXPECT_EQ(config, DosFiles(other.path()).read("VORTELIX.CFG"));
}

TEST(VxconfigScripted, AfterTenRefusalsTheRestAreCounted) {
  ScratchDirectory d;
  std::string input;
  // Thirteen refusals: ten are named and the last three share one line, which makes the 11 lines
  // expected below.
  for (int i = 0; i < 13; ++i) input += "0\n";
  PipedRun run = runWithPipes(PROGRAM_PATH, input + answers("C:\\COMM"), options(d));
  EXPECT_EQ(run.exitStatus, 0);
  size_t lines = 0;
  for (char c : run.errorOutput) lines += c == '\n';
  EXPECT_EQ(lines, 11u) << run.errorOutput;
  EXPECT_TRUE(run.errorOutput.ends_with("vxconfig: 3 more answers were refused\n"));
}

TEST(VxconfigScripted, ALastLineWithoutItsLineEndIsTheLastAnswer) {
  ScratchDirectory d;
  std::string input = answers("C:\\COMM");
  // Removes the final line feed, so the input ends right after the last n.
  input.pop_back();
  PipedRun run = runWithPipes(PROGRAM_PATH, input, options(d));
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  DosFiles files(d.path());
  EXPECT_TRUE(files.read("VORTELIX.CFG"));
  EXPECT_TRUE(files.read("\\VORTELIX.BAT"));
}

TEST(VxconfigScripted, VerboseNamesEachFileAndWhereItLanded) {
  ScratchDirectory d;
  // Drive C: is the working directory itself, so both files land side by side although one is
  // named with a drive and the other without.
  PtySession::Options o = options(d, {"VORTELIX_DRIVE_C=" + d.path()});
  o.arguments = {"-v"};
  PipedRun run = runWithPipes(PROGRAM_PATH, answers("C:\\"), o);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errorOutput, "vxconfig: VORTELIX.CFG written to " + d / "VORTELIX.CFG" +
                                 "\nvxconfig: C:\\VORTELIX.BAT written to " + d / "VORTELIX.BAT" +
                                 "\n");
}

TEST(VxconfigScripted, AHostPathWithControlsOrBytesOutsideUtf8IsNamedInTheShellsQuotedForm) {
  ScratchDirectory d;
  const std::pair<std::string, std::string> cases[] = {
      {"C\x1B[2J\xC2\x9B"
       "1m",
       "C\\e[2J\\u009b1m"},
      {"C\x9B\tx", "C\\x9b\\tx"},
  };
  for (const auto& [name, escaped] : cases) {
    mkdir((d / name).c_str(), 0755);
    PtySession::Options o = options(d, {"VORTELIX_DRIVE_C=" + d / name});
    o.arguments = {"-v"};
    PipedRun run = runWithPipes(PROGRAM_PATH, answers("C:\\"), o);
    EXPECT_EQ(run.exitStatus, 0);
    // Only the path that needs it is quoted, and then as a whole; the plain path above it stays as
    // it is.
    EXPECT_EQ(run.errorOutput, "vxconfig: VORTELIX.CFG written to " + d / "VORTELIX.CFG" +
                                   "\nvxconfig: C:\\VORTELIX.BAT written to $'" + d.path() + '/' +
                                   escaped + "/VORTELIX.BAT'\n");
    // Quoting concerns the message alone: the file is under the directory's real name.
    EXPECT_TRUE(d.exists(name + "/VORTELIX.BAT"));
  }
}

TEST(VxconfigScripted, AFileOutsideEveryMountOfTheDosboxFileIsWarnedOf) {
  ScratchDirectory d;
  mkdir((d / "dos").c_str(), 0755);
  // Only the subdirectory dos is mounted. The batch file goes there as C:\VORTELIX.BAT, while
  // VORTELIX.CFG stays in the working directory above it, outside the mount.
  d.write("dosbox.conf", "[autoexec]\nmount c dos\n");
  for (std::string arguments : {"--dosbox", "--dosbox="}) {
    PtySession::Options o = options(d);
    // The two spellings also differ in the path: with "=" it is absolute and in the same argument,
    // without it the relative name follows as the next argument.
    o.arguments = {arguments == "--dosbox" ? "--dosbox" : "--dosbox=" + d / "dosbox.conf"};
    if (arguments == "--dosbox") o.arguments.push_back("dosbox.conf");
    PipedRun run = runWithPipes(PROGRAM_PATH, answers("C:\\"), o);
    EXPECT_EQ(run.exitStatus, 0) << "a warning only";
    EXPECT_EQ(run.errorOutput.find("vxconfig: warning: " + d / "VORTELIX.CFG" +
                                   " is in no directory that "),
              0u)
        << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("DOSBox will not see it there\n"), std::string::npos);
    EXPECT_EQ(run.errorOutput.find("VORTELIX.BAT"), std::string::npos) << "in the mount of C:";
    EXPECT_TRUE(d.exists("dos/VORTELIX.BAT"));
  }
}

TEST(VxconfigScripted, DosboxWithoutAFileIsAUsageError) {
  ScratchDirectory d;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--dosbox="}, std::vector<std::string>{"--dosbox"},
        std::vector<std::string>{"-v", "--dos"}}) {
    PtySession::Options o = options(d);
    o.arguments = arguments;
    PipedRun run = runWithPipes(PROGRAM_PATH, "", o);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.errorOutput,
              "vxconfig: option '--dosbox' requires an argument\n"
              "Try 'vxconfig --help' for more information.\n");
  }
}

PipedRun printAnswers(const ScratchDirectory& dir, std::vector<std::string> environment = {}) {
  PtySession::Options o = options(dir, std::move(environment));
  o.arguments = {"--answers"};
  // The input is empty because --answers asks nothing.
  return runWithPipes(PROGRAM_PATH, "", o);
}

// Runs `input` in a fresh directory, then --answers there and the answers
// in another: both directories then hold the same files, and each answer
// can be typed whole.
void expectRoundTrip(const std::string& input) {
  // The ASSERTs below leave only this helper; the test that called it goes on with its next input.
  ScratchDirectory first, second;
  ASSERT_EQ(runWithPipes(PROGRAM_PATH, input, options(first)).exitStatus, 0);
  PipedRun printed = printAnswers(first);
  ASSERT_EQ(printed.exitStatus, 0) << printed.errorOutput;
  EXPECT_EQ(printed.errorOutput, "");
  // `end` gets its value in the condition before the body reads it. The loop is over when no line
  // feed is left.
  for (size_t start = 0, end; (end = printed.output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 255u) << "longer than an answer can be typed";
  }
  ASSERT_EQ(runWithPipes(PROGRAM_PATH, printed.output, options(second)).exitStatus, 0);
  DosFiles firstFiles(first.path()), secondFiles(second.path());
  for (const char* name : {"VORTELIX.CFG", "\\VORTELIX.BAT"}) {
    // Checked first, because two files that are both missing would compare equal.
    ASSERT_TRUE(firstFiles.read(name)) << name;
    EXPECT_EQ(firstFiles.read(name), secondFiles.read(name)) << name << '\n' << printed.output;
  }
}

TEST(VxconfigAnswers, RoundTrips) {
  expectRoundTrip(answers("C:\\"));
  // The opening quotes keep the leading spaces and the commas within the answer, one without a
  // closing quote and one with it. The VORTELIX directory is left empty, and 26 is the protocol
  // number that the y before it calls for.
  expectRoundTrip("4\nd\n115200\n\"  C:\\A,B\n\"x,\"\n\ny\nb\nm\ny\ny\n26\n");  // fixed protocol
  expectRoundTrip("1\nm\n300\n\n\n\nn\nm\nc\nn\nn\n");  // the empty directory answers
  // Directories as long as an answer can be: in quotes, closed where the
  // closing quote fits, and typed whole.
  std::string closed = "\" " + std::string(252, 'D') + '"';
  // An opening quote, 253 letters and a comma are 255 already, so the closing quote has to be left
  // out.
  std::string unclosed = '"' + std::string(253, 'P') + ',';
  // 3 + 252 = 255 characters with nothing that needs quotes.
  std::string longest = "C:\\" + std::string(252, 'V');
  expectRoundTrip("3\nm\n2400\n" + closed + '\n' + unclosed + '\n' + longest + "\ny\nm\nc\ny\nn\n");
}

TEST(VxconfigAnswers, ANoFileOrADamagedOneIsNamedAndNothingPrinted) {
  ScratchDirectory d;
  DosFiles files(d.path());
  PipedRun missing = printAnswers(d);
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errorOutput, "vxconfig: cannot read VORTELIX.CFG (" + d / "VORTELIX.CFG" +
                                     "): No such file or directory\n");
  ASSERT_EQ(runWithPipes(PROGRAM_PATH, answers("C:\\"), options(d)).exitStatus, 0);
  std::string good = files.read("VORTELIX.CFG").value_or("");
  ASSERT_EQ(files.write("VORTELIX.CFG", good.replace(good.find("MODEM"), 5, "MODEL")), 0);
  PipedRun damaged = printAnswers(d);
  EXPECT_EQ(damaged.exitStatus, 1);
  EXPECT_EQ(damaged.output, "");
  EXPECT_EQ(damaged.errorOutput,
            "vxconfig: " + d / "VORTELIX.CFG" + ": line 2 is not one that vxconfig writes\n");
}

// The typical VORTELIX.CFG with line `n` (from 1) holding `text` instead.
std::string withLine(int n, const std::string& text) {
  std::string file = kTypicalConfigFile;
  size_t start = 0;
  // Each step moves past one CR LF, hence the 2. `n` must be a line that exists, because a search
  // that fails would wrap around to the start of the file.
  for (int line = 1; line < n; ++line) start = file.find("\r\n", start) + 2;
  // The CR LF stays, so the file still has its number of lines.
  return file.replace(start, file.find("\r\n", start) - start, text);
}

// Each file that no run could have written is refused, with the reason and
// the first line (in the order of the questions) that makes it so.
TEST(VxconfigAnswers, EachFileNoRunCouldHaveWrittenIsRefusedByItsLine) {
  // The same text with line feeds alone, for the first case.
  std::string typical = kTypicalConfigFile, lineFeeds;
  for (char c : typical) {
    if (c != '\r') lineFeeds += c;
  }
  const std::string notCrLf = "not lines that end with CR LF";
  const std::string notTwelve = "not the 12 lines that vxconfig writes";
  auto badLine = [](int n) {
    return "line " + std::to_string(n) + " is not one that vxconfig writes";
  };
  struct Case {
    std::string bytes;
    std::string error;
  };
  // The first five cases break the file's shape, the others one line each. A number needs a space
  // on both sides, so "2" and " 9" are refused, as are 5 and 27, which are one above the highest
  // choice. A comma and 254 letters make 255 characters, but the comma calls for an opening quote,
  // and 256 cannot be typed. Cutting the last CR LF leaves 11 lines, and adding one makes 13.
  const Case cases[] = {
      {lineFeeds, notCrLf},
      {typical + "MODEM", notCrLf},
      {typical.substr(0, typical.size() - 2), notTwelve},
      {typical + "\r\n", notTwelve},
      {"", notTwelve},
      {withLine(1, " 5 "), badLine(1)},
      {withLine(1, " 0 "), badLine(1)},
      {withLine(1, "2"), badLine(1)},
      {withLine(2, "modem"), badLine(2)},
      {withLine(3, "14400"), badLine(3)},
      {withLine(4, "C:\\DL\x01"), badLine(4)},
      {withLine(4, "C:\\T\xc3\xa9L\xc3\xa9"), badLine(4)},
      {withLine(4, "C:\\\x7f"), badLine(4)},
      {withLine(4, std::string(256, 'D')), badLine(4)},
      {withLine(4, ',' + std::string(254, 'D')), badLine(4)},
      {withLine(4, "\"C:\\DL"), badLine(4)},
      {withLine(5, " FILE"), badLine(5)},
      {withLine(6, "ALARM "), badLine(6)},
      {withLine(7, "C:\\PROT\t"), badLine(7)},
      {withLine(8, "\xff"), badLine(8)},
      {withLine(9, "COLOUR"), badLine(9)},
      {withLine(10, "HOTKEY"), badLine(10)},
      {withLine(11, " 27 "), badLine(11)},
      {withLine(11, " 9"), badLine(11)},
      {withLine(12, " "), "line 12 is not empty"},
  };
  for (const Case& c : cases) {
    ScratchDirectory d;
    DosFiles files(d.path());
    ASSERT_EQ(files.write("VORTELIX.CFG", c.bytes), 0);
    PipedRun run = printAnswers(d);
    SCOPED_TRACE(c.error);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput,
              "vxconfig: " + files.hostPath("VORTELIX.CFG") + ": " + c.error + '\n');
  }
}

// A drive that refuses every file written to it is read as any other.
TEST(VxconfigAnswers, AWriteProtectedDriveIsStillRead) {
  ScratchDirectory d;
  // Written directly, before any configuration exists, since the program itself could not put a
  // file on the protected drive.
  ASSERT_EQ(DosFiles(d.path()).write("VORTELIX.CFG", kTypicalConfigFile), 0);
  std::vector<std::string> environment = {conf(d, "mount c " + d.path() + " -t cdrom")};
  // Shows first that the mount does refuse writing; otherwise the reading below would prove
  // nothing.
  PipedRun written = runWithPipes(PROGRAM_PATH, answers("C:\\"), options(d, environment));
  ASSERT_EQ(written.exitStatus, 1) << "drive C: refuses the new file";
  PipedRun run = printAnswers(d, environment);
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput, "");
  // The answers come back in the form the file holds them, in capitals. This run has a fixed
  // protocol, so the Y is followed by its number and there are twelve lines.
  EXPECT_EQ(run.output, "2\nM\n9600\nC:\\COMM\\DL\nC:\\COMM\\PROT\nC:\\COMM\nY\nT\nC\nN\nY\n9\n");
}

}  // namespace
}  // namespace vx
