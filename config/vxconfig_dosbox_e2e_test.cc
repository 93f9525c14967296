// vxconfig for DOSBox users: the drives from DOSBox's own configuration, and
// the batch file it writes run by DOSBox itself.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "console/testing/as_nobody.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/dosbox_serial_cases.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

// A DOSBox configuration that mounts dos/ (relative: from the file's own
// directory) as drive C and runs the batch file there, as its user would,
// with the modem on COM2 that the typical answers want (listening on no
// port while DOSBox runs here).
constexpr const char* kConfiguration =
    "[sdl]\n"
    "fullscreen=false\n"
    "[mixer]\n"
    "nosound=true\n"
    "[serial]\n"
    "serial2=modem listenport:0\n"
    "[autoexec]\n"
    "# drive C is the VORTELIX tree\n"
    "mount c dos\n"
    "mount d cd -t cdrom\n"
    "c:\n"
    "call C:\\VORTELIX.BAT\n"
    "exit\n";

// Gives each test its own tree, in which dos plays drive C and cd plays the CD-ROM drive D of the
// configuration.
class VxconfigDosbox : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"dos/COMM/DL", "dos/work", "cd", "home"}) dir_.makeDirectory(dir);
    dir_.write("dosbox.conf", kConfiguration);
  }
  PipedRun runVxconfig(const std::vector<std::string>& answers,
                       const std::string& configuration = "") {
    PtySession::Options o;
    // The program runs inside the tree mounted as C, so the VORTELIX.CFG it leaves in the current
    // directory is also visible to DOSBox. An empty configuration argument selects the dosbox.conf
    // written by SetUp.
    o.workingDirectory = dir_ / "dos/work";
    o.arguments = {"--dosbox=" + (configuration.empty() ? dir_ / "dosbox.conf" : configuration)};
    return runWithPipes(PROGRAM_PATH, typed(answers), o);
  }

  ScratchDirectory dir_;
};

// The two files go to different places: VORTELIX.CFG to the current directory, the batch file to
// the root of the drive named in the program directory answer.
TEST_F(VxconfigDosbox, FilesLandWhereDosboxSeesThem) {
  PipedRun run = runVxconfig(typicalAnswers());
  ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(dir_.read("dos/work/VORTELIX.CFG"), kTypicalConfigFile) << "the current directory";
  EXPECT_EQ(dir_.read("dos/VORTELIX.BAT"), kTypicalBatchFile) << "the root of drive C";

  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "D:\\COMM";  // a CD-ROM drive: write-protected
  PipedRun protectedDrive = runVxconfig(answers);
  EXPECT_EQ(protectedDrive.exitStatus, 1);
  // Searching backwards from position 0 can match only at the start, so this demands the message
  // as a prefix and lets more text follow it.
  EXPECT_EQ(protectedDrive.errorOutput.rfind("vxconfig: Error 70 at pgm-ctr: 7", 0), 0u)
      << protectedDrive.errorOutput;
}

TEST_F(VxconfigDosbox, DosboxRunsTheBatchFileAndStartsVortelixInItsDirectory) {
  // Either path may be an empty string when the tool was not found, and then there is nothing to
  // run.
  if (std::string(DOSBOX_PATH).empty() || std::string(STAND_IN_PATH).empty()) {
    GTEST_SKIP() << "dosbox and nasm are not installed (tools/test-all installs them)";
  }
  ASSERT_EQ(runVxconfig(typicalAnswers()).exitStatus, 0);
  std::filesystem::copy_file(STAND_IN_PATH, dir_ / "dos/COMM/VORTELIX.EXE");

  PtySession::Options o;
  o.workingDirectory = dir_.path();  // where DOSBox takes a relative mount from
  // The scratch home keeps the user's own DOSBox settings out of the run, and the dummy drivers
  // let it go ahead without a display or a sound device.
  o.environment = {"HOME=" + dir_ / "home", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  o.arguments = {"-conf", dir_ / "dosbox.conf", "-noconsole"};
  UnreadRun dosbox = startWithUnreadOutput(DOSBOX_PATH, "", o);
  // The exit line that closes the autoexec section ends DOSBox by itself; the limit stops a
  // hanging run from holding up the tests.
  EXPECT_EQ(finish(dosbox, std::chrono::seconds(60)), 0) << "DOSBox ended in time";
  EXPECT_EQ(dir_.read("dos/COMM/MARKER.TXT"), "started\r\n") << "vortelix.exe started in C:\\COMM";
}

// The TCP ports that sockets listen on in the network of the process `pid`.
std::set<int> listeningPorts(pid_t pid) {
  std::set<int> ports;
  for (const char* table : {"tcp", "tcp6"}) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      constexpr const char* kListen = "0A";
      if (state == kListen) ports.insert(std::stoi(local.substr(local.find(':') + 1), nullptr, 16));
    }
  }
  return ports;
}

// The lines of DOSBox's standard output about its serial ports.
std::string serialLines(const std::string& output) {
  std::istringstream in(output);
  std::string lines, line;
  while (std::getline(in, line)) {
    if (line.starts_with("Serial") || line.starts_with("System error")) lines += line + '\n';
  }
  return lines;
}

// The table the reader is held to, read by DOSBox itself: each run writes
// what DOSBox made of each port to S1.TXT to S4.TXT, says what it did on
// standard output, and listens where it does, in a network of its own (where
// no port is taken by anything else, and no port below 1024 by DOSBox, run as
// nobody or a user who is not root, without the administrator's powers).
TEST(DosboxItself, TakesEachSerialPortAsTheReaderDoes) {
  if (std::string(DOSBOX_PATH).empty()) {
    GTEST_SKIP() << "dosbox is not installed (tools/test-all installs it)";
  }
  constexpr const char* kUnshare = "/usr/bin/unshare";
  constexpr const char* kSetpriv = "/usr/bin/setpriv";
  bool root = geteuid() == 0;
  std::vector<std::string> asUser;
  if (root) {
    asUser = {"--net",
              kSetpriv,
              "--reuid=" + std::to_string(nobody().pw_uid),
              "--regid=" + std::to_string(nobody().pw_gid),
              "--clear-groups",
              DOSBOX_PATH};
  } else {
    asUser = {"--net", "--map-current-user", DOSBOX_PATH};
  }
  {
    PtySession::Options o;
    o.arguments = asUser;
    o.arguments.back() = "/bin/true";
    UnreadRun probe = startWithUnreadOutput(kUnshare, "", o);
    if (finish(probe, std::chrono::seconds(10)) != 0) {
      GTEST_SKIP() << "cannot run DOSBox in a network of its own: " << kUnshare << " "
                   << (root ? "--net" : "--net --map-current-user") << " failed";
    }
  }
  ScratchDirectory dir(ScratchDirectory::Reach::kEveryUser);
  if (root && !dir.reachedByEveryUser()) {
    GTEST_SKIP() << "neither /tmp nor /var/tmp is a directory every user reaches";
  }
  chmod(dir.path().c_str(), 0755);
  std::vector<UnreadRun> runs;
  for (size_t i = 0; i < std::size(kDosboxSerialCases); ++i) {
    std::string name = "case" + std::to_string(i);
    dir.makeDirectory(name);
    for (const char* sub : {"/c", "/home"}) {
      dir.makeDirectory(name + sub);
      chmod((dir / name + sub).c_str(), 0777);
    }
    std::string text =
        std::string(kDosboxSerialCases[i].text) + "[autoexec]\nmount c " + dir / name + "/c\nc:\n";
    for (char n = '1'; n <= '4'; ++n) {
      text += std::string("config -get serial serial") + n + " > C:\\S" + n + ".TXT\n";
    }
    // DOSBox goes on running, to be seen listening, until it is told to end.
    dir.write(name + "/dosbox.conf", text + "echo done> C:\\DONE.TXT\n");
    PtySession::Options o;
    o.workingDirectory = dir / name;
    o.environment = {"HOME=" + dir / name + "/home", "SDL_VIDEODRIVER=dummy",
                     "SDL_AUDIODRIVER=dummy"};
    o.arguments = asUser;
    o.arguments.insert(o.arguments.end(), {"-conf", dir / name + "/dosbox.conf", "-noconsole"});
    o.outputPath = dir / name + "/output.txt";
    runs.push_back(startWithUnreadOutput(kUnshare, "", o));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const DosboxSerialCase& c = kDosboxSerialCases[i];
    std::string name = "case" + std::to_string(i);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dir.read(name + "/c/DONE.TXT").empty() && std::chrono::steady_clock::now() < deadline) {
      usleep(20000);
    }
    std::set<int> listens = listeningPorts(runs[i].pid);
    kill(runs[i].pid, SIGTERM);
    ASSERT_EQ(finish(runs[i], std::chrono::seconds(60)), 0) << c.name << ": DOSBox ended in time";
    std::set<int> expected;
    for (int port : c.listens) {
      if (port >= 1024) expected.insert(port);
    }
    EXPECT_EQ(listens, expected) << c.name;
    std::string said = serialLines(dir.read(name + "/output.txt"));
    EXPECT_EQ(said, c.says) << c.name;
    for (int port = 0; port < 4; ++port) {
      std::string file = name + "/c/S" + std::to_string(port + 1) + ".TXT";
      EXPECT_EQ(dir.read(file), c.ports[port]) << c.name << ", serial" << port + 1;
      std::string opening = "Serial" + std::to_string(port + 1) + ": Opening ";
      if (c.realPorts[port]) opening += c.realPorts[port];
      EXPECT_EQ(said.find(opening + '\n') != std::string::npos, c.realPorts[port] != nullptr)
          << c.name << ": the device DOSBox opens for serial" << port + 1;
    }
  }
}

TEST_F(VxconfigDosbox, ABadConfigurationIsNamedBeforeTheFirstQuestion) {
  dir_.write("bad.conf", "[autoexec]\nmount c dos\nmount c \"dos\n");
  dir_.write("empty.conf", "[autoexec]\nmount c \"\"\n");
  using namespace std::string_literals;
  // The s suffix builds the string from the literal's full length. As a plain C string it would
  // end at the NUL, and the rest of the mount line would never reach the file.
  dir_.write("nul.conf", "[autoexec]\n\nmount c \"dos\0/etc\"\n"s);
  const std::pair<std::string, std::string> cases[] = {
      {dir_ / "empty.conf", "vxconfig: " + dir_ / "empty.conf" +
                                ":2: cannot understand this mount line: the directory is empty\n"},
      {dir_ / "nul.conf",
       "vxconfig: " + dir_ / "nul.conf" +
           ":3: cannot understand this mount line: the directory holds a NUL byte\n"},
      {dir_ / "missing.conf", "vxconfig: cannot read the DOSBox configuration " +
                                  dir_ / "missing.conf" + ": No such file or directory\n"},
      {dir_ / "bad.conf", "vxconfig: " + dir_ / "bad.conf" +
                              ":3: cannot understand this mount line: an unterminated quote\n"},
  };
  // A configuration that cannot be used ends the run with status 2 before anything is asked or
  // written. The line number in the message counts blank lines too: the mount line of nul.conf is
  // its third line.
  for (const auto& [configuration, error] : cases) {
    PipedRun run = runVxconfig(typicalAnswers(), configuration);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.errorOutput, error);
    EXPECT_EQ(run.output, "") << "not a question asked";
    EXPECT_FALSE(dir_.exists("dos/work/VORTELIX.CFG"));
  }
}

// The three bytes of a UTF-8 byte order mark stand directly before the section header. If they
// were taken as part of it, [autoexec] would not be recognised and neither mount would be found.
TEST_F(VxconfigDosbox, AByteOrderMarkBeforeTheFirstSectionAndDriveZAreTaken) {
  dir_.makeDirectory("z");
  dir_.write("marked.conf", "\xEF\xBB\xBF[autoexec]\nmount c dos\nmount Z z\n");
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "Z:\\";
  PipedRun run = runVxconfig(answers, dir_ / "marked.conf");
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_TRUE(dir_.exists("z/VORTELIX.BAT")) << run.errorOutput;
  EXPECT_EQ(run.errorOutput.find("DOSBox will not see it"), std::string::npos)
      << "VORTELIX.CFG is in the mount of C: " << run.errorOutput;
}

// Both dos and DOS exist, but the configuration mounts only dos. The drive variable sends the
// batch file to one or the other, and a comparison that ignored case would lose the warning for
// DOS. The file system must itself tell the two names apart.
TEST_F(VxconfigDosbox, TheWarningOfAFileDosboxWillNotSeeTellsDirectoriesApartByCase) {
  dir_.makeDirectory("DOS/work");
  const std::pair<std::string, bool> cases[] = {{"dos", false}, {"DOS", true}};
  for (const auto& [driveC, warned] : cases) {
    PtySession::Options o;
    o.workingDirectory = dir_ / "dos/work";
    o.arguments = {"--dosbox=" + dir_ / "dosbox.conf"};  // mounts dos
    o.environment = {"VORTELIX_DRIVE_C=" + dir_ / driveC};
    std::vector<std::string> answers = typicalAnswers();
    answers[5] = "C:\\";
    PipedRun run = runWithPipes(PROGRAM_PATH, typed(answers), o);
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    std::string warning = "vxconfig: warning: " + dir_ / driveC +
                          "/VORTELIX.BAT is in no directory that " + dir_ / "dosbox.conf" +
                          " mounts: DOSBox will not see it there\n";
    EXPECT_EQ(run.errorOutput, warned ? warning : "") << driveC;
  }
}

TEST_F(VxconfigDosbox, WithoutHomeTheTildeIsTheUsersHomeInThePasswordDatabase) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  // The process number makes it unlikely that the home directory holds such an entry, so the run
  // has to fail, and its message shows the path the tilde was expanded to.
  std::string absent = "vx-absent-" + std::to_string(getpid());
  dir_.write("home.conf", "[autoexec]\nmount c ~/" + absent + "\n");
  PtySession::Options o;
  o.workingDirectory = dir_ / "dos/work";
  o.arguments = {"--dosbox=" + dir_ / "home.conf"};
  o.environment = {"HOME"};  // not set
  PipedRun run = runWithPipes(PROGRAM_PATH, typed(typicalAnswers()), o);
  // The mount line itself is well formed, so this is status 1, unlike the status 2 of a
  // configuration that cannot be understood.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errorOutput.find("the drive's directory " + std::string(user->pw_dir) + "/" +
                                 absent + " is not there"),
            std::string::npos)
      << run.errorOutput;
}

// On the terminal, after the completion screen: the line answered against
// the port the configuration makes, the files as they are without it.
TEST_F(VxconfigDosbox, ACableWhereAModemWasAnsweredIsSaidAfterTheScreen) {
  dir_.write("cable.conf", "[serial]\nserial2=nullmodem port:5000\n[autoexec]\nmount c dos\n");
  PtySession::Options o;
  o.workingDirectory = dir_ / "dos/work";
  o.arguments = {"--dosbox=" + dir_ / "cable.conf"};
  o.errorsOnTerminal = true;
  PtySession s(PROGRAM_PATH, o);
  ASSERT_TRUE(s.waitForText("COM2): "));
  s.type(typed(typicalAnswers()));
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(s.row(11).rfind("CONFIGURATION COMPLETED", 0), 0u) << s.screenText();
  std::string below;
  for (int r = 12; r <= 25; ++r) below += s.row(r);
  std::string warning =
      "vxconfig: warning: COM2 is a null-modem cable in " + dir_ / "cable.conf" +
      " (line 2), not a modem; MODEM usually wants serial2=modem listenport:5000 under [serial]";
  size_t at = below.find(warning);
  ASSERT_NE(at, std::string::npos) << s.screenText();
  EXPECT_EQ(at % 80, 0u) << "at the start of a row: " << s.screenText();
  EXPECT_EQ(below.find("vxconfig:", at + warning.size()), std::string::npos) << "alone";
  EXPECT_EQ(dir_.read("dos/work/VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(dir_.read("dos/VORTELIX.BAT"), kTypicalBatchFile);
}

// On this host, run as nobody (or as the user who is not root): a modem that
// answers on a port the kernel keeps for root and a device that is not
// there are said after the run, which writes its files as ever; /dev/null,
// which anyone may open, and a modem that answers nowhere are not.
TEST(VxconfigDosboxAsAUser, WhatAPortWillNotDoHereIsSaidAfterTheRun) {
  ScratchDirectory dir(ScratchDirectory::Reach::kEveryUser);
  bool root = geteuid() == 0;
  if (root && !dir.reachedByEveryUser()) {
    GTEST_SKIP() << "neither /tmp nor /var/tmp is a directory every user reaches";
  }
  std::ifstream setting("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  int first = 1024;
  setting >> first;
  chmod(dir.path().c_str(), 0755);
  const std::string dos = dir / "dos";
  const std::string conf = dir / "dosbox.conf";
  const struct {
    const char* line;
    std::string warning;
  } cases[] = {
      {"serial2=modem listenport:23",
       first <= 23
           ? ""
           : "vxconfig: warning: COM2 is a modem in " + conf +
                 " (line 2) that answers calls on TCP port 23 (as DOSBox reads \"listenport:23\"), which only the administrator may listen on here: DOSBox will answer no call (calls out still work); make its \"listenport:23\" listenport:" +
                 std::to_string(std::max(first, 5000)) + " (or another from " +
                 std::to_string(first) + " up) under [serial]\n"},
      {"serial2=directserial realport:vx-no-such-port",
       "vxconfig: warning: COM2 is \"realport:vx-no-such-port\" in " + conf +
           " (line 2), the device /dev/vx-no-such-port, which is not there: DOSBox will reach nothing; name one that is there after realport: under [serial]\n"},
      {"serial2=directserial realport:null", ""},
      {"serial2=modem listenport:0", ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dos);
    for (const char* sub : {"dos", "dos/COMM", "dos/COMM/DL", "dos/work"}) {
      dir.makeDirectory(sub);
      chmod((dir / sub).c_str(), 0777);
    }
    dir.write("dosbox.conf", std::string("[serial]\n") + c.line + "\n[autoexec]\nmount c dos\n");
    chmod(conf.c_str(), 0644);
    PtySession::Options o;
    o.workingDirectory = dos + "/work";
    std::string program = PROGRAM_PATH;
    o.arguments = {"--dosbox=" + conf};
    if (root) {
      o.arguments.insert(o.arguments.begin(), {"--reuid=" + std::to_string(nobody().pw_uid),
                                               "--regid=" + std::to_string(nobody().pw_gid),
                                               "--clear-groups", PROGRAM_PATH});
      program = "/usr/bin/setpriv";
    }
    PipedRun run = runWithPipes(program, typed(typicalAnswers()), o);
    EXPECT_EQ(run.exitStatus, 0) << c.line << ": " << run.errorOutput;
    EXPECT_EQ(run.errorOutput, c.warning) << c.line;
    EXPECT_EQ(dir.read("dos/work/VORTELIX.CFG"), kTypicalConfigFile) << c.line;
    EXPECT_EQ(dir.read("dos/VORTELIX.BAT"), kTypicalBatchFile) << c.line;
  }
}

// A configuration with its mount lines where DOSBox does not run them, with
// and without -v, and for quildrop as well.
TEST_F(VxconfigDosbox, AConfigurationThatMountsNoDriveIsSaid) {
  dir_.write("nomount.conf", "[serial]\nserial2=modem\nmount c dos\n[autoexec]\nc:\n");
  std::string file = dir_ / "nomount.conf";
  std::string cfg = dir_ / "dos/work/VORTELIX.CFG";
  std::string bat = dir_ / "dos/work/VORTELIX.BAT";  // no drive C: the working directory's
  std::string noMount =
      "warning: " + file + " mounts no drive: its [autoexec] section has no mount line\n";
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "C:\\";
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    std::string input, errors;
  } cases[] = {
      {PROGRAM_PATH,
       {"--dosbox=" + file},
       typed(answers),
       "vxconfig: " + noMount + "vxconfig: warning: " + cfg + " is in no directory that " + file +
           " mounts: DOSBox will not see it there\nvxconfig: warning: " + bat +
           " is in no directory that " + file + " mounts: DOSBox will not see it there\n"},
      {PROGRAM_PATH,
       {"-v", "--dosbox=" + file},
       typed(answers),
       "vxconfig: " + noMount + "vxconfig: VORTELIX.CFG written to " + cfg +
           "\nvxconfig: warning: " + cfg + " is in no directory that " + file +
           " mounts: DOSBox will not see it there\nvxconfig: C:\\VORTELIX.BAT written to " + bat +
           "\nvxconfig: warning: " + bat + " is in no directory that " + file +
           " mounts: DOSBox will not see it there\n"},
      {QUILDROP_PATH,
       {"--dosbox=" + file},
       "1\rC:\\A.TXT\ry\r",
       "quildrop: " + noMount + "quildrop: warning: " + dir_ / "dos/work/BATCHFLE" +
           " is in no directory that " + file + " mounts: DOSBox will not see it there\n"},
  };
  for (const auto& c : cases) {
    PtySession::Options o;
    o.workingDirectory = dir_ / "dos/work";
    o.arguments = c.arguments;
    PipedRun run = runWithPipes(c.program, c.input, o);
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, c.errors) << c.program;
  }
}

// A mount line written as a shell takes it: the failure on its drive names
// the line, and what DOSBox makes of the quote or the variable. A run that
// did not write its files says nothing of the COM port answered.
TEST_F(VxconfigDosbox, AFailureOnADriveNamesItsMountLine) {
  // The end of the explanation for drive C made by "mount c `written`".
  auto explained = [&](const std::string& written) {
    return ": cannot create C:\\VORTELIX.BAT: the drive's directory " + dir_ / written +
           " is not there; drive C is \"" + written + "\" from line 3 of " + dir_ / "shell.conf";
  };
  const std::string hint = "; DOSBox takes only \" as a quote and expands no variables";
  const std::pair<std::string, std::string> cases[] = {
      {"'~/dos'", explained("'~/dos'") + hint},
      {"$HOME/dos", explained("$HOME/dos") + hint},
      {"gone", explained("gone")},
  };
  for (const auto& [written, explanation] : cases) {
    dir_.write("shell.conf", "[autoexec]\n# drive C\nmount c " + written + "\n");
    PipedRun run = runVxconfig(typicalAnswers(), dir_ / "shell.conf");
    EXPECT_EQ(run.exitStatus, 1);
    size_t at = run.errorOutput.find("vxconfig: Error 53 at pgm-ctr: ");
    ASSERT_NE(at, std::string::npos) << run.errorOutput;
    std::string line = run.errorOutput.substr(at, run.errorOutput.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(explanation)) << line;
    EXPECT_EQ(run.errorOutput.find("COM2"), std::string::npos)
        << "COM2 is dummy here, but the files were not written: " << run.errorOutput;
  }
}

// No --dosbox argument is given here; the configuration is named by the environment alone. It
// mounts dos as C, yet the batch file must go to elsewhere, because the variable for a single
// drive outranks the mount.
TEST_F(VxconfigDosbox, TheEnvironmentNamesTheConfigurationAndDriveVariablesWin) {
  dir_.makeDirectory("elsewhere");
  PtySession::Options o;
  o.workingDirectory = dir_ / "dos/work";
  o.environment = {"VORTELIX_DOSBOX_CONF=" + dir_ / "dosbox.conf",
                   "VORTELIX_DRIVE_C=" + dir_ / "elsewhere"};
  PipedRun run = runWithPipes(PROGRAM_PATH, typed(typicalAnswers()), o);
  ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_TRUE(dir_.exists("elsewhere/VORTELIX.BAT"));
  EXPECT_FALSE(dir_.exists("dos/VORTELIX.BAT"));
  EXPECT_TRUE(dir_.exists("dos/work/VORTELIX.CFG")) << "no drive holds it: the working directory";
}

}  // namespace
}  // namespace vx
