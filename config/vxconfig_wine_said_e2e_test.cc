// The Windows vxconfig under Wine explains its failures on standard error:
// a file it cannot create, with the host path and the system's message, and
// a number too large, a standard output that refuses writes. Run by
// tools/test-windows, as the other Wine tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/pty_session.h"
#include "console/testing/wine_setting.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class VxconfigUnderWineSays : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<WineSetting> setting = wineSetting();
    if (!setting) GTEST_SKIP() << "run by tools/test-windows";
    wine_ = setting->wine;
    ASSERT_FALSE(wine_.empty()) << "neither wine nor wine64 on PATH";
    work_ = fs::path(setting->prefix) / "drive_c" / ("vx-said-" + std::to_string(getpid()));
    fs::create_directories(work_);
    options_ = wineOptions(*setting, work_.string(), setting->build + "/config/vxconfig.exe");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  // The first line of standard error of a piped run of `answers`.
  std::string firstErrorLine(const std::string& answers) {
    PipedRun run = runWithPipes(wine_, answers, options_);
    EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
    return run.errorOutput.substr(0, run.errorOutput.find_first_of("\r\n"));
  }

  std::string wine_;
  fs::path work_;
  PtySession::Options options_;
};

TEST_F(VxconfigUnderWineSays, AFileThatCannotBeCreatedIsNamedWithTheSystemsMessage) {
  // The VORTELIX directory \NOPE puts the batch file in \N, which is not there.
  std::string line = firstErrorLine("2\nm\n9600\nC:\\DL\nC:\\P\n\\NOPE\ny\nt\nc\nn\nn\n");
  EXPECT_EQ(line.rfind("vxconfig: Error 76 at pgm-ctr: ", 0), 0u) << line;
  std::string named = ": cannot create \\N\\VORTELIX.BAT (";
  ASSERT_NE(line.find(named), std::string::npos) << line;
  size_t hostEnd = line.find("\\N\\VORTELIX.BAT): ");
  ASSERT_NE(hostEnd, std::string::npos) << line;
  EXPECT_GT(line.size(), hostEnd + 18) << "the system's message follows: " << line;
}

TEST_F(VxconfigUnderWineSays, ANumberTooLargeNamesTheQuestion) {
  std::string line = firstErrorLine("1E39\n");
  EXPECT_EQ(line.rfind("vxconfig: Error 6 at pgm-ctr: ", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with(
      ": the answer \"1E39\" to \"Enter COM port [1-4] (Some protocols may only support COM1 and COM2):\" is a number too large to be held"))
      << line;
}

// A standard output that refuses writes (a full device) under Wine: the run
// says so and ends with 1, whatever it printed.
TEST_F(VxconfigUnderWineSays, AStandardOutputThatRefusesWritesIsSaid) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {{{"--help"}, ""},
                        {{"--version"}, ""},
                        {{}, "2\nm\n9600\nC:\\DL\nC:\\P\nC:\\COMM\ny\nt\nc\nn\nn\n"}};
  for (const Case& c : cases) {
    PtySession::Options o = options_;
    o.arguments.insert(o.arguments.end(), c.arguments.begin(), c.arguments.end());
    o.outputPath = "/dev/full";
    PipedRun run = runWithPipes(wine_, c.input, o);
    std::string name = c.arguments.empty() ? "a scripted run" : c.arguments[0];
    EXPECT_EQ(run.exitStatus, 1) << name;
    std::string line = "vxconfig: cannot write standard output: ";
    ASSERT_EQ(run.errorOutput.rfind(line, 0), 0u) << name << ": " << run.errorOutput;
    size_t end = run.errorOutput.find_first_of("\r\n");
    EXPECT_GT(end, line.size()) << "the system's message follows: " << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find('\n', end + 2), std::string::npos) << "one line";
  }
  EXPECT_TRUE(fs::exists(work_ / "VORTELIX.CFG")) << "the scripted run went on";
}

}  // namespace
}  // namespace vx
