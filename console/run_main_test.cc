#include "console/run_main.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "console/run_end.h"
#include "console/testing/memory_host.h"
#include "generated/console/version.h"

namespace vx {
namespace {

constexpr ProgramInfo kInfo = {"prog", "Usage: prog [--help]\n", "OUT", nullptr};

// Asks one question and writes its answer to OUT.
void oneQuestion(Console& console) {
  std::string answer = console.input.askText("? ");
  console.files.openOutput(1, "OUT");
  console.files.fileText(1, answer);
  console.files.closeFile(1);
}

// Asks one question and writes its answer to FIRST and then to SECOND.
void twoFiles(Console& console) {
  std::string answer = console.input.askText("? ");
  for (const char* name : {"FIRST", "SECOND"}) {
    console.files.openOutput(1, name);
    console.files.fileText(1, answer);
    console.files.closeFile(1);
  }
}
// Writes OUT on the drives C:, D: and E:, in that order.
void outOnThreeDrives(Console& console) {
  for (const char* path : {"C:\\OUT", "D:\\OUT", "E:\\OUT"}) {
    console.files.openOutput(1, path);
    console.files.fileText(1, "x");
    console.files.closeFile(1);
  }
}

// Asks for the line, MODEM or DIRECT, writes it to OUT and notes it as a
// vxconfig run does, on COM2.
void lineOnCom2(Console& console) {
  std::string line = console.input.askText("? ");
  console.files.openOutput(1, "OUT");
  console.files.fileText(1, line);
  console.files.closeFile(1);
  console.notes.serialLine = RunNotes::SerialLine{2, line == "MODEM"};
}

constexpr ProgramInfo kTwoFiles = {"prog", "Usage: prog\n", "FIRST", nullptr};
const char* const kProgramOnly[] = {"prog"};

struct RunMainTest : ::testing::Test {
  int run(std::vector<const char*> arguments = {}) {
    arguments.insert(arguments.begin(), "prog");
    return runMain(host, kInfo, oneQuestion, static_cast<int>(arguments.size()), arguments.data());
  }

  MemoryHost host;
};

TEST_F(RunMainTest, HelpVersionAndABadArgumentAreAnsweredWithoutARun) {
  struct Case {
    const char* argument;
    int status;
    std::string output, error;
  };
  const Case cases[] = {
      {"--version", 0, "prog (VORTELIX set-up kit) " VX_VERSION "\n", ""},
      {"--bogus", 2, "",
       "prog: unrecognized option '--bogus'\nTry 'prog --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    const char* argv[] = {"prog", c.argument};
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 2, argv), c.status) << c.argument;
    EXPECT_EQ(fresh.output.substr(0, c.output.size()), c.output) << c.argument;
    if (c.output.empty()) {
      EXPECT_EQ(fresh.output, "") << c.argument;
    }
    EXPECT_EQ(fresh.error, c.error) << c.argument;
    EXPECT_FALSE(fresh.started) << c.argument;
  }
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(host.output.rfind("Usage: prog [--help]\n", 0), 0u) << host.output;
}

TEST_F(RunMainTest, AnsweredRunWritesItsFileAndEndsWith0) {
  host.input.then(std::string("yes\n"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(host.files.files["/memory/OUT"], "yes");
  EXPECT_TRUE(host.finished);
  EXPECT_EQ(host.endedWith, 0);
  EXPECT_EQ(host.error, "");
}

// A working directory the host could not hold is said before the first
// question, as the failure its error is; help and the version need none.
TEST_F(RunMainTest, AWorkingDirectoryThatCannotBeHeldIsSaidBeforeTheFirstQuestion) {
  const std::pair<DosError, int> cases[] = {{kNoFreeHandle, 67}, {kAccessDenied, 75}};
  for (auto [error, failure] : cases) {
    MemoryHost fresh;
    fresh.workingDirectoryError = FileError{error, FileError::Fact::kWords, "the words", "/gone"};
    fresh.input.then(std::string("yes\n"));
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 1, kProgramOnly), kExitFailure);
    EXPECT_FALSE(fresh.started) << "no question asked";
    EXPECT_TRUE(fresh.files.files.empty());
    EXPECT_EQ(fresh.holds, 1) << "the last screen held after what the user must read";
    std::string said = "prog: Error " + std::to_string(failure) + " at pgm-ctr: ";
    EXPECT_EQ(fresh.error.rfind(said, 0), 0u) << fresh.error;
    EXPECT_TRUE(fresh.error.ends_with(": cannot reach the working directory /gone: the words\n"))
        << fresh.error;
    for (const char* option : {"--help", "--version"}) {
      MemoryHost asked;
      asked.workingDirectoryError = fresh.workingDirectoryError;
      const char* argv[] = {"prog", option};
      EXPECT_EQ(runMain(asked, kInfo, oneQuestion, 2, argv), 0) << option;
      EXPECT_NE(asked.output, "") << option;
      EXPECT_EQ(asked.error, "") << option;
    }
  }
}

// A read of the answers that failed ends the run in the system's words, and
// the line it cut short is no answer.
TEST_F(RunMainTest, AFailedReadOfTheAnswersIsSaidInTheSystemsWords) {
  host.input.then(std::string("yes")).then(MemoryInput::End{"Is a directory"});
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(host.error, "prog: cannot read standard input: Is a directory\n");
  EXPECT_TRUE(host.files.files.empty());
  MemoryHost ended;
  ended.input.then(std::string("yes")).then(MemoryInput::End{});
  EXPECT_EQ(runMain(ended, kInfo, oneQuestion, 1, kProgramOnly), 0) << "a last line unended";
  EXPECT_EQ(ended.files.files["/memory/OUT"], "yes");
}

TEST_F(RunMainTest, DrivesComeFromTheDosboxConfigurationAndTheDriveVariables) {
  host.variables["VORTELIX_DOSBOX_CONF"] = "/conf/dosbox.conf";
  host.variables["VORTELIX_DRIVE_D"] = "/data";
  host.readable["/conf/dosbox.conf"] = "[autoexec]\nmount c ~/dos\nmount e games -t cdrom\n";
  host.files.directories.insert({"/home/user/dos", "/data", "/conf/games"});
  EXPECT_EQ(runMain(host, kInfo, outOnThreeDrives, 1, kProgramOnly), kExitFailure);
  EXPECT_EQ(host.files.files["/home/user/dos/OUT"], "x");
  EXPECT_EQ(host.files.files["/data/OUT"], "x");
  EXPECT_EQ(host.files.created, (std::vector<std::string>{"/home/user/dos/OUT", "/data/OUT"}))
      << "E: is a CD-ROM, refused before its directory is reached";
  EXPECT_NE(host.error.find("Error 70 "), std::string::npos) << host.error;
  EXPECT_NE(host.error.find("drive E: (/conf/games) is mounted read-only"), std::string::npos)
      << host.error;
}

TEST_F(RunMainTest, TheOptionNamesTheConfigurationBeforeTheVariable) {
  host.variables["VORTELIX_DOSBOX_CONF"] = "/missing.conf";
  host.readable["/mine.conf"] = "[autoexec]\nmount c /c\n";
  host.files.directories.insert("/c");
  const char* argv[] = {"prog", "--dosbox=/mine.conf"};
  EXPECT_EQ(runMain(host, kInfo, outOnThreeDrives, 2, argv), 0);
  EXPECT_EQ(host.files.files["/c/OUT"], "x");
}

TEST_F(RunMainTest, AConfigurationThatCannotBeUsedStopsTheRunWith2) {
  struct Case {
    const char* text;  // nothing: the file is missing
    std::string error;
  };
  const Case cases[] = {
      {nullptr, "prog: cannot read the DOSBox configuration /d.conf: No such file or directory\n"},
      {"[autoexec]\n\nmount 1 /x\n",
       "prog: /d.conf:3: cannot understand this mount line: the drive is not a letter\n"},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    if (c.text) fresh.readable["/d.conf"] = c.text;
    const char* argv[] = {"prog", "--dosbox=/d.conf"};
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 2, argv), kExitUsage);
    EXPECT_EQ(fresh.error, c.error);
    EXPECT_FALSE(fresh.started) << "the terminal is not touched";
  }
}

TEST_F(RunMainTest, WhatIsSaidOfAConfigurationNamesTheVariableThatGaveIt) {
  struct Case {
    const char* text;  // nothing: the file is missing
    bool fromVariable;
    std::string error;
    int status;
  };
  const Case cases[] = {
      {nullptr, true,
       "prog: cannot read the DOSBox configuration /d.conf (from VORTELIX_DOSBOX_CONF): No such file or directory\n",
       kExitUsage},
      {"[autoexec]\n\nmount 1 /x\n", true,
       "prog: /d.conf:3: cannot understand this mount line: the drive is not a letter (in the file VORTELIX_DOSBOX_CONF names)\n",
       kExitUsage},
      {"[autoexec]\nmount c /elsewhere\n", true,
       "prog: warning: /memory/OUT is in no directory that /d.conf (from VORTELIX_DOSBOX_CONF) mounts: DOSBox will not see it there\n",
       kExitCompleted},
      {"[autoexec]\nmount c /elsewhere\n", false,
       "prog: warning: /memory/OUT is in no directory that /d.conf mounts: DOSBox will not see it there\n",
       kExitCompleted},
      // A disk image is no directory that shows the host's files, whatever its path.
      {"[autoexec]\nmount c /elsewhere\nimgmount d /\n", false,
       "prog: warning: /memory/OUT is in no directory that /d.conf mounts: DOSBox will not see it there\n",
       kExitCompleted},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    if (c.text) fresh.readable["/d.conf"] = c.text;
    fresh.input.then(std::string("y\n"));
    std::vector<const char*> argv = {"prog"};
    if (c.fromVariable) {
      fresh.variables["VORTELIX_DOSBOX_CONF"] = "/d.conf";
    } else {
      argv.push_back("--dosbox=/d.conf");
    }
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, static_cast<int>(argv.size()), argv.data()),
              c.status);
    EXPECT_EQ(fresh.error, c.error);
  }
}

TEST_F(RunMainTest, TheDosboxWarningTellsDirectoriesApartByCaseOnAHostThatDoes) {
  const std::pair<const char*, bool> cases[] = {
      {"/memory", false}, {"/memory/", false}, {"/", false},
      {"/MEMORY", true},  {"/Memory/", true},  {"/mem", true},
  };
  for (auto [directory, warned] : cases) {
    MemoryHost fresh;
    fresh.readable["/d.conf"] = std::string("[autoexec]\nmount c ") + directory + '\n';
    fresh.input.then(std::string("y\n"));
    const char* argv[] = {"prog", "--dosbox=/d.conf"};
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 2, argv), kExitCompleted);
    EXPECT_EQ(fresh.error.find("DOSBox will not see it") != std::string::npos, warned)
        << directory << ": " << fresh.error;
  }
}

// On a host whose names ignore case, a mount spelt in another case or with
// the other separator holds the file all the same.
TEST_F(RunMainTest, TheDosboxWarningIgnoresCaseOnAHostWhoseNamesDo) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\memory", false}, {"c:\\MEMORY", false}, {"C:/Memory/", false},
      {"c:\\", false},       {"C:\\mem", true},
  };
  for (auto [directory, warned] : cases) {
    MemoryHost fresh;
    fresh.files = MemoryHostFileSystem(true, "C:\\memory");
    fresh.readable["C:\\d.conf"] = std::string("[autoexec]\nmount c ") + directory + '\n';
    fresh.input.then(std::string("y\n"));
    const char* argv[] = {"prog", "--dosbox=C:\\d.conf"};
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 2, argv), kExitCompleted) << fresh.error;
    EXPECT_EQ(fresh.error.find("DOSBox will not see it") != std::string::npos, warned)
        << directory << ": " << fresh.error;
  }
}

TEST_F(RunMainTest, PathsAndArgumentsWithControlsAreShownInTheQuotedForm) {
  struct Case {
    std::vector<const char*> arguments;
    const char* configuration;  // at "/d\a.conf", or nothing
    std::string error;
  };
  const Case cases[] = {
      {{"--x\x1B[2J"},
       nullptr,
       "prog: unrecognized option $'--x\\e[2J'\nTry 'prog --help' for more information.\n"},
      {{"--dosbox=/d\x1B]0;t\a"},
       nullptr,
       "prog: cannot read the DOSBox configuration $'/d\\e]0;t\\a': No such file or directory\n"},
      {{"--dosbox=/d\a.conf"},
       "[autoexec]\nmount c \"\"\n",
       "prog: $'/d\\a.conf':2: cannot understand this mount line: the directory is empty\n"},
      {{"--dosbox=/d\a.conf"},
       "[autoexec]\nmount c /elsewhere\n",
       "prog: warning: /memory/OUT is in no directory that $'/d\\a.conf' mounts: DOSBox will not see it there\n"},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    if (c.configuration) fresh.readable["/d\a.conf"] = c.configuration;
    fresh.input.then(std::string("y\n"));
    std::vector<const char*> argv = c.arguments;
    argv.insert(argv.begin(), "prog");
    runMain(fresh, kInfo, oneQuestion, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(fresh.error, c.error);
  }
}

// What COM2 of the configuration will not do on this host, said after a run
// that wrote its file as it would have without: by a user, whose TCP ports
// start at 1024, unless `administrator`; the devices ttyS0 (crw-rw----
// root:dialout), ttyS1 (crw------- root:root) and ttyUSB0 (which this user
// may open), no other.
TEST_F(RunMainTest, WhatTheSerialPortWillNotDoOnThisHostIsSaidAfterTheRun) {
  const std::string at = "COM2 is ";
  const std::string in = " in /d.conf (line 2)";
  const std::string nullModemOn23 =
      at + "a null-modem cable" + in +
      " that waits for a call on TCP port 23, which only the administrator may listen on here: DOSBox will not listen, and says nothing; add port:5000 (or another from 1024 up) to serial2 under [serial]";
  auto device = [&](const char* realPort, const char* path, const std::string& rest) {
    return at + "\"realport:" + realPort + "\"" + in + ", the device " + path + ", which " + rest;
  };
  struct Case {
    const char* line;  // of [serial]
    const char* answer;
    bool administrator;
    std::string warning;  // empty for none
  };
  const Case cases[] = {
      {"serial2=nullmodem", "DIRECT", false, nullModemOn23},
      {"serial2=nullmodem port:80", "DIRECT", false,
       at + "a null-modem cable" + in +
           " that waits for a call on TCP port 80 (as DOSBox reads \"port:80\"), which only the administrator may listen on here: DOSBox will not listen, and says nothing; make its \"port:80\" port:5000 (or another from 1024 up) under [serial]"},
      {"serial2=nullmodem port:abc", "DIRECT", false,
       at + "a null-modem cable" + in +
           " that waits for a call on TCP port 23 (as DOSBox reads \"port:abc\"), which only the administrator may listen on here: DOSBox will not listen, and says nothing; make its \"port:abc\" port:5000 (or another from 1024 up) under [serial]"},
      {"serial2=nullmodem port:5000", "DIRECT", false, ""},
      {"serial2=nullmodem port:1024", "DIRECT", false, ""},
      {"serial2=nullmodem", "DIRECT", true, ""},
      {"serial2=nullmodem server:10.0.0.2", "DIRECT", false, ""},
      {"serial2=nullmodem inhsocket:1", "DIRECT", false, ""},
      {"serial2=modem listenport:23", "MODEM", false,
       at + "a modem" + in +
           " that answers calls on TCP port 23 (as DOSBox reads \"listenport:23\"), which only the administrator may listen on here: DOSBox will answer no call (calls out still work); make its \"listenport:23\" listenport:5000 (or another from 1024 up) under [serial]"},
      {"serial2=modem listenport:5000", "MODEM", false, ""},
      {"serial2=modem listenport:0", "MODEM", false, ""},
      {"serial2=modem", "MODEM", false, ""},
      {"serial2=directserial", "MODEM", false,
       at + "a direct serial port" + in +
           " that names no device: DOSBox will open none, and says nothing; add realport: and the host's serial device (ttyS0 for /dev/ttyS0, COM1 on Windows) to serial2 under [serial]"},
      {"serial2=directserial realport:", "DIRECT", false,
       at + "a direct serial port" + in +
           " whose realport: names no device: DOSBox will open none; add realport: and the host's serial device (ttyS0 for /dev/ttyS0, COM1 on Windows) to serial2 under [serial]"},
      {"serial2=directserial realport:ttyS9", "DIRECT", false,
       device(
           "ttyS9", "/dev/ttyS9",
           "is not there: DOSBox will reach nothing; name one that is there after realport: under [serial]")},
      {"serial2=directserial realport:/dev/ttyS0", "DIRECT", true,
       device(
           "/dev/ttyS0", "/dev//dev/ttyS0",
           "is not there: DOSBox puts /dev/ in front of the name; make it \"realport:ttyS0\" under [serial]")},
      // On a host that opens the name as written, as Windows does, no /dev/ is put in front.
      {"serial2=directserial realport:/dev/ttyS8", "DIRECT", false,
       device(
           "/dev/ttyS8", "/dev/ttyS8",
           "is not there: DOSBox will reach nothing; name one that is there after realport: under [serial]")},
      {"serial2=directserial realport:ttyS0", "DIRECT", false,
       device(
           "ttyS0", "/dev/ttyS0",
           "this user may not open (owner root, group dialout, mode 0660): DOSBox will reach nothing; the members of group dialout may open it (joining a group takes effect at the next login)")},
      {"serial2=directserial realport:ttyS1", "MODEM", false,
       device(
           "ttyS1", "/dev/ttyS1",
           "this user may not open (owner root, group root, mode 0600): DOSBox will reach nothing; only its owner, root, may open it")},
      {"serial2=directserial realport:ttyS3", "DIRECT", false,
       device(
           "ttyS3", "/dev/ttyS3",
           "this user may not open (owner root, group dialout, mode 0661): DOSBox will reach nothing; the members of group dialout may open it (joining a group takes effect at the next login)")},
      {"serial2=directserial realport:ttyUSB0", "DIRECT", false, ""},
      {"serial2=directserial realport:COM3", "DIRECT", false, ""},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    fresh.readable["/d.conf"] =
        std::string("[serial]\n") + c.line + "\n[autoexec]\nmount c /memory\n";
    fresh.listeningFrom = c.administrator ? 0 : 1024;
    fresh.devices["ttyS0"] = SerialDevice{"/dev/ttyS0", true, false, "root", "dialout", 0660};
    fresh.devices["ttyS1"] = SerialDevice{"/dev/ttyS1", true, false, "root", "root", 0600};
    fresh.devices["ttyS3"] = SerialDevice{"/dev/ttyS3", true, false, "root", "dialout", 0661};
    fresh.devices["ttyUSB0"] = SerialDevice{"/dev/ttyUSB0", true, true, "root", "dialout", 0660};
    fresh.devices["/dev/ttyS8"] = SerialDevice{"/dev/ttyS8", false, true, "", "", 0};
    // As a host that cannot tell without opening it gives a device that is there.
    fresh.devices["COM3"].path = "COM3";
    fresh.devices["COM3"].present = true;
    fresh.input.then(std::string(c.answer) + "\n");
    const char* argv[] = {"prog", "--dosbox=/d.conf"};
    EXPECT_EQ(runMain(fresh, kInfo, lineOnCom2, 2, argv), kExitCompleted) << c.line;
    EXPECT_EQ(fresh.files.files["/memory/OUT"], c.answer) << c.line;
    EXPECT_EQ(fresh.error, c.warning.empty() ? "" : "prog: warning: " + c.warning + "\n")
        << c.line << (c.administrator ? " as the administrator" : "");
  }
}

// A host that names no erase character of its own leaves every printable
// character to the answer, and a stray byte that is no character erases nothing.
TEST_F(RunMainTest, WithoutTheHostsEraseCharacterOnlyBackspaceErases) {
  host.input.then(
      std::string("a~b\x80"
                  "c\x7f"
                  "d\n"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(host.files.files["/memory/OUT"], "a~bd");
}

TEST_F(RunMainTest, NoColorCountsOnlyWhenNotEmpty) {
  // Nothing: the variable is not set.
  const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"", false}, {"1", true}};
  for (auto [value, noColor] : cases) {
    MemoryHost fresh;
    if (value) fresh.variables["NO_COLOR"] = value;
    fresh.input.then(std::string("y\n"));
    const char* argv[] = {"prog"};
    runMain(fresh, kInfo, oneQuestion, 1, argv);
    EXPECT_EQ(fresh.noColor, noColor) << (value ? value : "not set");
  }
}

// Memory that runs out once the host has taken the terminal over, before
// any screen shows the report, still leaves the terminal given back.
TEST_F(RunMainTest, RunningOutOfMemoryBeforeTheScreenGivesTheTerminalBack) {
  struct FullDisplay : MemoryDisplay {
    void open(const ScreenState&) override { throw std::bad_alloc(); }
  };
  struct FullHost : MemoryHost {
    HostRun start(bool noColorAsked) override {
      HostRun run = MemoryHost::start(noColorAsked);
      run.display = &full;
      return run;
    }
    FullDisplay full;
  } fresh;
  const char* argv[] = {"prog"};
  EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 1, argv), kExitFailure);
  EXPECT_TRUE(fresh.started);
  EXPECT_TRUE(fresh.finished);
  EXPECT_FALSE(fresh.error.empty());
}

TEST_F(RunMainTest, AnEarlyEndIsToldOnStandardError) {
  EXPECT_EQ(run(), kExitFailure);
  EXPECT_EQ(host.error, "prog: the input ended before the last answer, at \"?\"\n");
  EXPECT_FALSE(host.files.files.count("/memory/OUT"));
}

TEST_F(RunMainTest, AFailureIsExplainedLedByTheReportUnlessTheReportIsOnTheSameTerminal) {
  for (bool errorsOnScreen : {false, true}) {
    MemoryHost fresh;
    fresh.errorIsOutputTerminal = errorsOnScreen;
    fresh.files.reason = "No such file or directory";
    fresh.input.then(std::string("y\n"));
    fresh.files.fault =
        MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 1, kPathNotFound};
    const char* argv[] = {"prog"};
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, 1, argv), kExitFailure);
    std::string explanation = "cannot create OUT (/memory/OUT): No such file or directory\n";
    if (errorsOnScreen) {
      EXPECT_EQ(fresh.error, "prog: " + explanation);
    } else {
      EXPECT_EQ(fresh.error.rfind("prog: Error 76 at pgm-ctr: ", 0), 0u) << fresh.error;
      EXPECT_TRUE(fresh.error.ends_with(": " + explanation)) << fresh.error;
    }
  }
}

TEST_F(RunMainTest, AStopEndsTheRunWithItsStatusForTheHostToEndBy) {
  host.input.then(std::string("ab")).then(StopRequest{StopRequest::Kind::kSignal, 15});
  EXPECT_EQ(run(), 143);
  EXPECT_EQ(host.endedWith, 143);
  EXPECT_TRUE(host.finished);
  EXPECT_TRUE(host.display.closed);
  EXPECT_EQ(host.error, "") << "a stop is not a failure";
}

TEST_F(RunMainTest, TheLastScreenIsHeldAfterWhatTheUserMustReadOnly) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    MemoryInput::Step input;
    int status;
    int holds;
  };
  const Case cases[] = {
      {"completed", {}, std::string("y\n"), kExitCompleted, 1},
      {"DOSBox configuration", {"--dosbox=/none.conf"}, std::string(), kExitUsage, 1},
      {"bad argument", {"--bogus"}, std::string(), kExitUsage, 1},
      {"help", {"--help"}, std::string(), kExitCompleted, 0},
      {"version", {"--version"}, std::string(), kExitCompleted, 0},
      {"break", {}, StopRequest{StopRequest::Kind::kBreak}, kExitBreak, 0},
      {"hang-up", {}, StopRequest{StopRequest::Kind::kHangUp}, kExitHangUp, 0},
  };
  for (const Case& c : cases) {
    MemoryHost fresh;
    fresh.input.then(c.input);
    std::vector<const char*> argv = c.arguments;
    argv.insert(argv.begin(), "prog");
    EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, static_cast<int>(argv.size()), argv.data()),
              c.status)
        << c.name;
    EXPECT_EQ(fresh.holds, c.holds) << c.name;
  }
  MemoryHost failing;
  failing.input.then(std::string("y\n"));
  failing.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 1, kPathNotFound};
  const char* argv[] = {"prog"};
  EXPECT_EQ(runMain(failing, kInfo, oneQuestion, 1, argv), kExitFailure);
  EXPECT_EQ(failing.holds, 1) << "after the failure report";
}

// Whatever a stream refused, the run went on; only a completed one changes
// its status, and the line comes last, once.
TEST_F(RunMainTest, AStreamThatRefusedAWriteIsSaidLastAndTurnsACompletedRunInto1) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    MemoryInput::Step input;
    int status;
    std::string errorBefore;  // what the run says before the line
  };
  const Case cases[] = {
      {"completed", {}, std::string("y\n"), kExitFailure, ""},
      {"help", {"--help"}, std::string(), kExitFailure, ""},
      {"bad argument",
       {"--bogus"},
       std::string(),
       kExitUsage,
       "prog: unrecognized option '--bogus'\nTry 'prog --help' for more information.\n"},
      {"input ended",
       {},
       MemoryInput::End{},
       kExitFailure,
       "prog: the input ended before the last answer, at \"?\"\n"},
      {"break", {}, StopRequest{StopRequest::Kind::kBreak}, kExitBreak, ""},
  };
  for (const Case& c : cases) {
    for (const char* stream : {"standard output", "standard error"}) {
      MemoryHost fresh;
      fresh.failedStream = StreamFailure{stream, "No space left on device"};
      fresh.input.then(c.input);
      std::vector<const char*> argv = c.arguments;
      argv.insert(argv.begin(), "prog");
      EXPECT_EQ(runMain(fresh, kInfo, oneQuestion, static_cast<int>(argv.size()), argv.data()),
                c.status)
          << c.name;
      EXPECT_EQ(fresh.error,
                c.errorBefore + "prog: cannot write " + stream + ": No space left on device\n")
          << c.name;
    }
  }
  host.input.then(std::string("y\n"));
  EXPECT_EQ(run(), kExitCompleted) << "no stream refused";
  EXPECT_EQ(host.error, "");
}

// A new file that the host could not remove is named last, for the user to remove.
TEST_F(RunMainTest, ANewFileLeftBehindIsNamedToBeRemoved) {
  host.input.then(std::string("y\n"));
  host.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 2, kWriteFault};
  host.files.leftBehind = {"/memory/.SECOND.k3x9q0ab"};
  EXPECT_EQ(runMain(host, kTwoFiles, twoFiles, 1, kProgramOnly), kExitFailure);
  EXPECT_TRUE(
      host.error.ends_with("prog: FIRST was written to /memory/FIRST, but SECOND was not\n"
                           "prog: /memory/.SECOND.k3x9q0ab left behind: remove it\n"))
      << host.error;
}

TEST_F(RunMainTest, AfterAFailureOnAFileTheFilesInPlaceAndTheOneNotAreNamed) {
  host.input.then(std::string("y\n"));
  host.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 2, kPathNotFound};
  EXPECT_EQ(runMain(host, kTwoFiles, twoFiles, 1, kProgramOnly), kExitFailure);
  EXPECT_TRUE(
      host.error.ends_with("prog: FIRST was written to /memory/FIRST, but SECOND was not\n"))
      << host.error;
  MemoryHost firstFails;
  firstFails.input.then(std::string("y\n"));
  firstFails.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 1, kPathNotFound};
  EXPECT_EQ(runMain(firstFails, kTwoFiles, twoFiles, 1, kProgramOnly), kExitFailure);
  EXPECT_EQ(firstFails.error.find("was written"), std::string::npos) << "nothing was put in place";
  MemoryHost closeFails;
  closeFails.input.then(std::string("y\n"));
  closeFails.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 2, kWriteFault};
  EXPECT_EQ(runMain(closeFails, kTwoFiles, twoFiles, 1, kProgramOnly), kExitFailure);
  EXPECT_TRUE(
      closeFails.error.ends_with("prog: FIRST was written to /memory/FIRST, but SECOND was not\n"))
      << "a write fault on closing, the new file not in place: " << closeFails.error;
  MemoryHost flushFails;
  flushFails.input.then(std::string("y\n"));
  flushFails.files.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 2, kWriteFault, true};
  const char* const verbose[] = {"prog", "-v"};
  EXPECT_EQ(runMain(flushFails, kTwoFiles, twoFiles, 2, verbose), kExitFailure);
  EXPECT_NE(flushFails.error.find("prog: SECOND written to /memory/SECOND\n"), std::string::npos)
      << "the file is in place: " << flushFails.error;
  EXPECT_EQ(flushFails.error.find("was not"), std::string::npos) << flushFails.error;
  EXPECT_NE(flushFails.error.find("SECOND (/memory/SECOND) is in place, but its place may not"),
            std::string::npos)
      << flushFails.error;
  EXPECT_EQ(flushFails.files.files.count("/memory/SECOND"), 1U);
}

struct PolicyCase {
  const char* streams;
  bool inputIsTerminal;
  bool outputIsTerminal;
  bool errorIsOutputTerminal;
  RunPolicy expected;
};

TEST(RunPolicyTest, EachCombinationOfTheStreamsGivesItsPolicy) {
  // {lineFeedIsEnter, answersScripted, redrawable, errorsOnScreen}
  const PolicyCase cases[] = {
      {"one terminal for all three", true, true, true, {false, false, true, true}},
      {"typed, drawn, errors elsewhere", true, true, false, {false, false, true, false}},
      {"typed, a log out, errors on the keys'", true, false, true, {false, false, false, false}},
      {"typed, a log out, errors elsewhere", true, false, false, {false, false, false, false}},
      {"piped in, drawn, errors there", false, true, true, {true, true, true, true}},
      {"piped in, drawn, errors elsewhere", false, true, false, {true, true, true, false}},
      {"piped in, a log out, both on one device", false, false, true, {true, true, false, false}},
      {"pipes all round", false, false, false, {true, true, false, false}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.streams);
    HostRun run;
    run.inputIsTerminal = c.inputIsTerminal;
    run.outputIsTerminal = c.outputIsTerminal;
    run.errorIsOutputTerminal = c.errorIsOutputTerminal;
    RunPolicy policy = runPolicy(run);
    EXPECT_EQ(policy.lineFeedIsEnter, c.expected.lineFeedIsEnter);
    EXPECT_EQ(policy.answersScripted, c.expected.answersScripted);
    EXPECT_EQ(policy.redrawable, c.expected.redrawable);
    EXPECT_EQ(policy.errorsOnScreen, c.expected.errorsOnScreen);
  }
}

}  // namespace
}  // namespace vx
