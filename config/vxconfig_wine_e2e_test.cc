// The Windows vxconfig under Wine, as a user of a console sees it: the
// typical run typed in a pseudo-terminal writes the same files as the Linux
// program, Ctrl-C ends it with nothing written, and piped answers do the
// same. Run by tools/test-windows, which names the Windows build in
// VX_WINDOWS_BUILD and gives Wine a prefix of its own in WINEPREFIX.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "dialogue_script.h"
#include "pty_session.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Wine as found on PATH: wine, or wine64 where that is the only one.
std::string wineOnPath() {
  const char* path = std::getenv("PATH");
  for (const char* name : {"wine", "wine64"}) {
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  return "";
}

class VxconfigUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VX_WINDOWS_BUILD");
    const char* prefix = std::getenv("WINEPREFIX");
    if (!build || !prefix) GTEST_SKIP() << "run by tools/test-windows";
    wine_ = wineOnPath();
    ASSERT_FALSE(wine_.empty()) << "neither wine nor wine64 on PATH";
    program_ = std::string(build) + "/config/vxconfig.exe";
    // Under the prefix's drive C, so that C: is the real drive there.
    driveC_ = fs::path(prefix) / "drive_c";
    work_ = driveC_ / ("vx-e2e-" + std::to_string(getpid()));
    fs::create_directories(work_);
    options_.workingDirectory = work_.string();
    options_.environment = {std::string("WINEPREFIX=") + prefix, "WINEDEBUG=-all",
                            "HOME=" + work_.string()};
    options_.arguments = {program_};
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

  std::string wine_, program_;
  fs::path driveC_, work_;
  PtySession::Options options_;
};

TEST_F(VxconfigUnderWine, TypicalRunInAConsoleWritesTheSameFiles) {
  PtySession s(wine_, options_);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  EXPECT_NE(s.screenText().find("VORTELIX Configuration program"), std::string::npos);
  for (const std::string& answer : typicalAnswers()) {
    s.type(answer + "\r");
    // Wine draws the console itself: wait for the echo, not for bytes.
    s.waitUntil([&] { return s.screenText().find(answer) != std::string::npos; });
  }
  EXPECT_EQ(s.waitExit(), 0) << s.screenText();
  EXPECT_EQ(read(work_ / "VORTELIX.CFG"), kTypicalConfigFile);
  EXPECT_EQ(read(work_ / "VORTELIX.CFG").size(), 89u);
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT"), kTypicalBatchFile);
  EXPECT_EQ(read(driveC_ / "VORTELIX.BAT").size(), 39u);
}

TEST_F(VxconfigUnderWine, CtrlCEndsWith130AndWritesNothing) {
  PtySession s(wine_, options_);
  ASSERT_TRUE(waitForFirstQuestion(s)) << s.screenText();
  s.type("2");
  s.waitUntil([&] { return s.screenText().find("COM2): 2") != std::string::npos; });
  s.type("\x03");
  EXPECT_EQ(s.waitExit(), 130);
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

}  // namespace
}  // namespace vx
