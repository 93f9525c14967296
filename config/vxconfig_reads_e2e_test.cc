// What vxconfig reads whole, the DOSBox configuration and the VORTELIX.CFG
// that --answers reads: opening never waits, a pipe is read to its writer's
// end, 1,048,576 bytes at most, and running out of memory is failure 14.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "console/platform.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"
#include "console/whole_file.h"

namespace vx {
namespace {

constexpr size_t kLimit = 1048576;
static_assert(kLimit == kMaxWholeFileBytes, "the limit the README and the manual pages name");

// A DOSBox configuration of exactly `size` bytes that mounts `drive` as C:
// and has the modem on COM2 that the typical answers want, filled out with
// a comment.
std::string configurationOfSize(size_t size, const std::string& drive) {
  std::string text = "[serial]\nserial2=modem\n[autoexec]\nmount c " + drive + "\n#";
  text.append(size - text.size() - 1, '-');
  return text + '\n';
}

struct Reads : ::testing::Test {
  void SetUp() override {
    dir_.makeDirectory("folder");
    mkfifo((dir_ / "fifo").c_str(), 0600);
    // Read from a pipe, the configuration has no directory of its own to start from.
    dir_.write("taken.conf", configurationOfSize(kLimit, dir_.path()));
    dir_.write("refused.conf", configurationOfSize(kLimit + 1, dir_.path()));
  }

  // Runs `script` in bash in the scratch directory, with the typical answers
  // as its input; "$VXCONFIG" runs vxconfig, and ends it when it still waits
  // after ten seconds (status 124), so that a read that waits fails the test
  // instead of holding it.
  PipedRun inBash(const std::string& script) {
    PtySession::Options o;
    o.workingDirectory = dir_.path();
    o.environment = {std::string("VXCONFIG=") + PROGRAM_PATH};
    o.arguments = {"-c", "VXCONFIG=\"timeout 10 $VXCONFIG\"; " + script};
    return runWithPipes("/bin/bash", typed(typicalAnswers()), o);
  }

  ScratchDirectory dir_;
};

TEST_F(Reads, TheDosboxConfigurationIsOpenedWithoutWaitingAndReadUpToTheLimit) {
  std::string cannot = "vxconfig: cannot read the DOSBox configuration ";
  const struct {
    std::string configuration;  // the words after --dosbox in bash
    int status;
    std::string errorStart, errorEnd;
  } cases[] = {
      {"/dev/zero", 2, cannot + "/dev/zero: it is a device, not a file\n", ""},
      {"fifo", 2, cannot + "fifo: it is a FIFO that no process has open for writing\n", ""},
      {"folder", 2, cannot + "folder: it is a directory\n", ""},
      {"taken.conf", 0, "", ""},
      {"refused.conf", 2, cannot + "refused.conf: it holds more than 1048576 bytes\n", ""},
      {"<(head -c 1048576 taken.conf)", 0, "", ""},
      {"<(sleep 0.2; head -c 1048576 taken.conf)", 0, "", ""},  // a writer that is slow to start
      {"<(head -c 1048577 refused.conf)", 2, cannot + "/dev/fd/",
       ": it holds more than 1048576 bytes\n"},
      {"<(exec 2>&-; cat refused.conf; sleep 5)", 2, cannot + "/dev/fd/",  // not to the end
       ": it holds more than 1048576 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration);
    std::filesystem::remove(dir_ / "VORTELIX.BAT");
    PipedRun run = inBash("$VXCONFIG --dosbox " + c.configuration);
    EXPECT_EQ(run.exitStatus, c.status);
    if (c.status == 0) {
      EXPECT_EQ(run.errorOutput, "");
      EXPECT_EQ(dir_.read("VORTELIX.BAT"), kTypicalBatchFile) << "the mount was read";
    } else if (c.errorEnd.empty()) {
      EXPECT_EQ(run.errorOutput, c.errorStart);
    } else {
      EXPECT_EQ(run.errorOutput.rfind(c.errorStart, 0), 0u) << run.errorOutput;
      EXPECT_TRUE(run.errorOutput.ends_with(c.errorEnd)) << run.errorOutput;
      EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1);
    }
    if (c.status != 0) {
      EXPECT_EQ(run.output, "") << "no question asked";
    }
  }
}

TEST_F(Reads, AnswersReadVortelixCfgWithoutWaitingAndUpToTheLimit) {
  const struct {
    std::string arrange;  // bash commands that make VORTELIX.CFG
    std::string reason;   // why it cannot be read, or empty when it is read
  } cases[] = {
      {"ln -s /dev/zero VORTELIX.CFG", "it is a device, not a file"},
      {"mkfifo VORTELIX.CFG", "it is a FIFO that no process has open for writing"},
      {"mkdir VORTELIX.CFG", "it is a directory"},
      {"head -c 1048576 refused.conf > VORTELIX.CFG", ""},
      {"cp refused.conf VORTELIX.CFG", "it holds more than 1048576 bytes"},
      // A FIFO whose writer is there before the read, and stays until it has written.
      {"mkfifo VORTELIX.CFG && exec 3<>VORTELIX.CFG && { head -c 1048576 refused.conf >&3 & } && "
       "exec 3>&-",
       ""},
      {"mkfifo VORTELIX.CFG && exec 3<>VORTELIX.CFG && { head -c 1048577 refused.conf >&3 & } && "
       "exec 3>&-",
       "it holds more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrange);
    std::filesystem::remove_all(dir_ / "VORTELIX.CFG");
    PipedRun run = inBash(c.arrange + " && $VXCONFIG --answers");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    std::string shown = c.arrange.starts_with("ln -s") ? "/dev/zero" : dir_ / "VORTELIX.CFG";
    if (c.reason.empty()) {
      EXPECT_EQ(run.errorOutput.rfind("vxconfig: " + shown + ": ", 0), 0u)
          << "read, and refused for what it holds: " << run.errorOutput;
    } else {
      EXPECT_EQ(run.errorOutput,
                "vxconfig: cannot read VORTELIX.CFG (" + shown + "): " + c.reason + '\n');
    }
  }
}

TEST_F(Reads, TheManualPageNamesTheLimit) {
  std::ifstream file(MANUAL_PAGE, std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find("at most " + std::to_string(kMaxWholeFileBytes) + " bytes"),
            std::string::npos)
      << MANUAL_PAGE;
}

#if !VX_SANITIZED
// The number doc/source_files.tsv gives the source file `name`, or 0.
int sourceFileNumber(const std::string& name) {
  std::ifstream table(SOURCE_FILES_TABLE);
  std::string line;
  while (std::getline(table, line)) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == name) {
      return std::stoi(line.substr(0, tab));
    }
  }
  return 0;
}

// The most address space vxconfig has taken by the time it waits for its
// first answer on a terminal, in bytes.
long addressSpaceAtTheFirstQuestion() {
  ScratchDirectory d;
  PtySession::Options o;
  o.workingDirectory = d.path();
  PtySession s(PROGRAM_PATH, o);
  if (!s.waitForText("COM2): ")) return -1;
  std::ifstream status("/proc/" + std::to_string(s.pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7)) * 1024;
  }
  return -1;
}
#endif

TEST_F(Reads, RunningOutOfMemoryBeforeTheScreenIsOneLineOfFailure14AndStatus1) {
#if VX_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit this test sets";
#else
  long peak = addressSpaceAtTheFirstQuestion();
  ASSERT_GT(peak, 0);
  dir_.write("VORTELIX.CFG", configurationOfSize(kLimit, dir_.path()));
  const std::vector<std::string> cases[] = {{"--dosbox=taken.conf"}, {"--answers"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    PtySession::Options o;
    o.workingDirectory = dir_.path();
    o.arguments = arguments;
    // Room to start and ask, not to read a file of a mebibyte as well.
    o.addressSpaceLimit = peak + 768L * 1024;
    PipedRun run = runWithPipes(PROGRAM_PATH, typed(typicalAnswers()), o);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    std::smatch match;
    std::regex line(
        "vxconfig: Error 14 at pgm-ctr: ([0-9]+)[0-9]{3}: there is no memory left for a text\n");
    ASSERT_TRUE(std::regex_match(run.errorOutput, match, line)) << run.errorOutput;
    EXPECT_EQ(std::stoi(match[1]), sourceFileNumber("console/program.cc"));
    EXPECT_FALSE(dir_.exists("VORTELIX.BAT"));
  }
#endif
}

}  // namespace
}  // namespace vx
