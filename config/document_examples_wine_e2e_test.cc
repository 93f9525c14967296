// Every example of the Windows user's documents (README.txt and the manual
// pages of the Windows build), run by cmd under Wine as written, in order,
// with the zip unpacked as README.txt says: into the user's profile, on
// PATH by README.txt's own line. A reader types each block into one cmd
// window, so each runs as a batch file that first replays the earlier
// blocks' "set" and "cd /d" lines. Each block is marked in its source with
// the example it is, or with why it cannot run here; a block that is neither
// fails the test. Run by tools/test-windows, after the zip is packed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/testing/dialogue_script.h"
#include "console/testing/document_blocks.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"
#include "console/testing/wine_setting.h"
#include "generated/console/version.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDocumentConfigFile =
    " 2 \r\nMODEM\r\n9600\r\nC:\\COMM\\DL\r\nFILE\r\nALARM\r\nC:\\COMM\\PROT\r\nC:\\COMM\r\n"
    "COLOR\r\nREGKEYS\r\n 0 \r\n\r\n";

// README.txt's source with the version in place, as the build makes it;
// `shipped`, without the lines that mark the examples too.
std::string readmeText(const std::string& source, bool shipped) {
  std::string text;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    std::string line = source.substr(start, end == std::string::npos ? end : end - start + 1);
    start = end == std::string::npos ? source.size() : end + 1;
    if (shipped && line.starts_with("%% ")) continue;
    for (size_t at; (at = line.find("@PROJECT_VERSION@")) != std::string::npos;) {
      line.replace(at, std::string_view("@PROJECT_VERSION@").size(), VX_VERSION);
    }
    text += line;
  }
  return text;
}

class DocumentExamplesUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<WineSetting> setting = wineSetting();
    if (!setting) GTEST_SKIP() << "run by tools/test-windows";
    ASSERT_FALSE(setting->wine.empty()) << "neither wine nor wine64 on PATH";
    setting_ = *setting;
    driveC_ = fs::path(setting_.prefix) / "drive_c";
    scratch_ = driveC_ / ("vx-documents-" + std::to_string(getpid()));
    fs::create_directories(scratch_);
    PtySession::Options ask = wineOptions(setting_, scratch_.string(), "cmd");
    ask.arguments = {"cmd", "/c", "echo %USERPROFILE%"};
    std::string profile = runWithPipes(setting_.wine, "", ask).output;
    profile = profile.substr(0, profile.find_first_of("\r\n"));
    ASSERT_EQ(profile.rfind("C:\\", 0), 0u) << profile;
    profile_ = unixName(profile);
    removeMade();
    fs::remove(driveC_ / "VORTELIX.BAT");  // so that a run that writes it is seen
    // Unpacked as README.txt says: into the profile.
    PtySession::Options unzip;
    unzip.arguments = {"-q", "-o", zip(), "-d", profile_.string()};
    PipedRun unpacked = runWithPipes("/usr/bin/unzip", "", unzip);
    ASSERT_EQ(unpacked.exitStatus, 0) << "unzip " << zip() << ": " << unpacked.errorOutput;
  }
  void TearDown() override {
    if (!scratch_.empty()) removeMade();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }
  void removeMade() {
    std::error_code ignored;
    for (const fs::path& made : {driveC_ / "dos", profile_ / "vortelix", profile_ / kitFolder()}) {
      fs::remove_all(made, ignored);
    }
  }

  std::string zip() const { return setting_.build + "/vortelix-setup-" VX_VERSION "-windows.zip"; }
  static std::string kitFolder() { return "vortelix-setup-" VX_VERSION "-windows"; }
  fs::path unixName(std::string windows) const {
    for (char& c : windows) {
      if (c == '\\') c = '/';
    }
    return driveC_ / windows.substr(3);
  }
  std::string windowsName(const fs::path& path) const {
    std::string name = "C:\\" + fs::relative(path, driveC_).string();
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    return name;
  }

  // The block run by cmd as typed into the reader's window, `input` on
  // standard input; its "set" and "cd /d" lines then hold for the blocks
  // after it, when `recorded` (commands of the test's own are not).
  PipedRun run(const std::string& text, const std::string& input = "", bool recorded = true) {
    static int count = 0;
    fs::path batch = scratch_ / ("block" + std::to_string(++count) + ".bat");
    std::ofstream(batch, std::ios::binary) << withCrLf("@echo off\n" + session_ + text);
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      if (recorded && (line.starts_with("set ") || line.starts_with("cd /d "))) {
        session_ += line + '\n';
      }
      start = end + 1;
    }
    // Started on another drive than C:, where a "cd" without /d would not
    // change the drive.
    PtySession::Options o = wineOptions(setting_, elsewhere_.path(), "cmd");
    o.arguments = {"cmd", "/c", windowsName(batch)};
    return runWithPipes(setting_.wine, input, o);
  }
  void expectQuiet(const PipedRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");
  }
  // The program of the unpacked zip with `answers` piped: the block's lines
  // are in the screen it writes as plain text. (Wine's console in a
  // pseudo-terminal draws rows of its own as answers are typed, so the
  // screen is read where Wine leaves it alone.)
  void expectScreen(const DocumentBlock& block, const std::string& program,
                    const std::vector<std::string>& answers) {
    fs::create_directories(scratch_ / "screen");
    PtySession::Options o = wineOptions(setting_, (scratch_ / "screen").string(),
                                        (profile_ / kitFolder() / program).string());
    PipedRun shown = runWithPipes(setting_.wine, typed(answers), o);
    EXPECT_EQ(shown.exitStatus, 0) << shown.errorOutput;
    std::string lines;
    for (char c : shown.output) {
      if (c != '\r') lines += c;
    }
    EXPECT_NE(trimmedLines(lines).find(trimmedLines(block.text)), std::string::npos) << lines;
  }
  // A [serial] fragment under the answers it is for: of the port, only
  // `said` (nothing, unless given).
  void expectSerialFragmentFits(const DocumentBlock& block, const std::vector<std::string>& modes,
                                const std::string& said = "") {
    fs::create_directories(scratch_ / "c");
    std::ofstream(scratch_ / "serial.conf", std::ios::binary)
        << withCrLf(block.text + "[autoexec]\nmount c " + windowsName(scratch_ / "c") + "\n");
    for (const std::string& mode : modes) {
      std::vector<std::string> answers = documentAnswers();
      answers[1] = mode;
      PipedRun fitted = run("cd /d " + windowsName(scratch_ / "c") + "\nvxconfig --dosbox " +
                                windowsName(scratch_ / "serial.conf") + "\n",
                            typed(answers), false);
      EXPECT_EQ(fitted.exitStatus, 0) << fitted.errorOutput;
      EXPECT_TRUE(saysOnly(fitted.errorOutput, said))
          << mode << ": said " << fitted.errorOutput << "expected only: " << said;
    }
  }
  // The DOSBox configuration the text shows, saved where it says.
  void saveDosboxConfiguration(const DocumentBlock& block) {
    fs::create_directories(driveC_ / "dos");
    std::ofstream(driveC_ / "dos" / "vortelix.conf", std::ios::binary) << withCrLf(block.text);
  }
  void expectDosboxRun(const DocumentBlock& block) {
    PipedRun ran = run(block.text, typed(documentAnswers()));
    expectQuiet(ran);
    EXPECT_EQ(fileText(driveC_ / "dos" / "comm" / "VORTELIX.CFG"), kDocumentConfigFile);
    EXPECT_EQ(fileText(driveC_ / "dos" / "VORTELIX.BAT"), kTypicalBatchFile)
        << "the root of drive C in DOSBox";
  }

  WineSetting setting_;
  fs::path driveC_, scratch_, profile_;
  ScratchDirectory elsewhere_;  // outside the prefix's drive C: on drive Z:
  std::string session_;         // the "set" and "cd /d" lines run so far
};

TEST_F(DocumentExamplesUnderWine, TheReadme) {
  std::string source = fileText(WINDOWS_README);
  EXPECT_TRUE(fileText(profile_ / kitFolder() / "README.txt") == withCrLf(readmeText(source, true)))
      << "the zip's README.txt is the one whose examples run here";
  fs::path plain = profile_ / "vortelix";
  const std::map<std::string, DocumentExample> examples = {
      {"path", [&](const DocumentBlock& block) { expectQuiet(run(block.text)); }},
      {"dosbox folder",
       [&](const DocumentBlock& block) {
         expectQuiet(run(block.text));
         EXPECT_TRUE(fs::is_directory(driveC_ / "dos" / "comm"));
       }},
      {"dosbox configuration", [&](const DocumentBlock& block) { saveDosboxConfiguration(block); }},
      {"dosbox run", [&](const DocumentBlock& block) { expectDosboxRun(block); }},
      {"plain run",
       [&](const DocumentBlock& block) {
         expectQuiet(run(block.text, typed(documentAnswers())));
         EXPECT_EQ(fileText(plain / "comm" / "VORTELIX.CFG"), kDocumentConfigFile);
         EXPECT_EQ(fileText(plain / "VORTELIX.BAT"), kTypicalBatchFile)
             << "drive C is %USERPROFILE%\\vortelix";
         EXPECT_FALSE(fs::exists(driveC_ / "VORTELIX.BAT")) << "not the real drive C's root";
       }},
      {"answers written",
       [&](const DocumentBlock& block) {
         expectQuiet(run(block.text));
         EXPECT_NE(fileText(plain / "comm" / "answers.txt"), "");
       }},
      {"answers replayed",
       [&](const DocumentBlock& block) {
         fs::remove(plain / "comm" / "VORTELIX.CFG");
         expectQuiet(run(block.text));
         EXPECT_EQ(fileText(plain / "comm" / "VORTELIX.CFG"), kDocumentConfigFile);
         EXPECT_NE(fileText(plain / "comm" / "run.log").find("CONFIGURATION COMPLETED"),
                   std::string::npos);
       }},
  };
  runDocumentBlocks("README.txt", plainTextBlocks(readmeText(source, false)), examples);
}

// The pages' examples, with the kit on PATH as README.txt puts it, from a
// folder of the user's own.
TEST_F(DocumentExamplesUnderWine, TheManualPageOfVxconfig) {
  fs::path own = profile_ / "vortelix" / "comm";
  fs::create_directories(own);
  session_ = "set PATH=%USERPROFILE%\\" + kitFolder() + ";%PATH%\ncd /d " + windowsName(own) + "\n";
  const std::map<std::string, DocumentExample> examples = {
      {"the run",
       [&](const DocumentBlock& block) { expectScreen(block, "vxconfig.exe", documentAnswers()); }},
      {"serial nullmodem",
       [&](const DocumentBlock& block) { expectSerialFragmentFits(block, {"d"}); }},
      {"serial modem", [&](const DocumentBlock& block) { expectSerialFragmentFits(block, {"m"}); }},
      {"serial directserial",
       [&](const DocumentBlock& block) {
         // The text after it says what a reader is told where COM2 is not
         // there, as under a Wine that found no second serial device.
         std::error_code no;
         bool there = fs::is_symlink(fs::path(setting_.prefix) / "dosdevices" / "com2", no);
         expectSerialFragmentFits(block, {"m", "d"},
                                  there ? "" : "the device COM2, which is not there");
       }},
      {"scripted run",
       [&](const DocumentBlock& block) {
         std::string answers;
         for (const std::string& answer : documentAnswers()) answers += answer + "\r\n";
         std::ofstream(own / "answers.txt", std::ios::binary) << answers;  // as the text says
         expectQuiet(run(block.text));
         EXPECT_EQ(fileText(own / "VORTELIX.CFG"), kDocumentConfigFile);
         EXPECT_EQ(fileText(profile_ / "vortelix" / "VORTELIX.BAT"), kTypicalBatchFile);
         EXPECT_NE(fileText(own / "vxconfig.log").find("CONFIGURATION COMPLETED"),
                   std::string::npos);
       }},
      {"answers written",
       [&](const DocumentBlock& block) {
         fs::remove(own / "answers.txt");
         expectQuiet(run(block.text));
         EXPECT_NE(fileText(own / "answers.txt"), "");
       }},
      {"dosbox configuration", [&](const DocumentBlock& block) { saveDosboxConfiguration(block); }},
      {"dosbox run", [&](const DocumentBlock& block) { expectDosboxRun(block); }},
  };
  runDocumentBlocks("vxconfig.1", manualPageBlocks(fileText(setting_.build + "/doc/vxconfig.1")),
                    examples);
}

TEST_F(DocumentExamplesUnderWine, TheManualPageOfQuildrop) {
  fs::path own = profile_ / "vortelix" / "comm";
  fs::create_directories(own);
  session_ = "set PATH=%USERPROFILE%\\" + kitFolder() + ";%PATH%\ncd /d " + windowsName(own) + "\n";
  const std::map<std::string, DocumentExample> examples = {
      {"the run",
       [&](const DocumentBlock& block) {
         expectScreen(block, "quildrop.exe", {"2", "C:\\UP\\A.ZIP", "y", "C:\\UP\\B.ZIP", "y"});
       }},
      {"scripted run",
       [&](const DocumentBlock& block) {
         std::ofstream(own / "names.txt", std::ios::binary)
             << "2\r\nC:\\UP\\A.ZIP\r\ny\r\nC:\\UP\\B.ZIP\r\ny\r\n";  // as the text says
         expectQuiet(run(block.text));
         EXPECT_EQ(fileText(own / "BATCHFLE"), "C:\\UP\\A.ZIP\r\nC:\\UP\\B.ZIP\r\n***\r\n");
       }},
      {"dosbox",
       [&](const DocumentBlock& block) {
         // The configuration the text says is there, and a name typed.
         fs::create_directories(driveC_ / "dos" / "comm");
         std::ofstream(driveC_ / "dos" / "vortelix.conf", std::ios::binary)
             << "[autoexec]\r\nmount c C:\\dos\r\n";
         expectQuiet(run(block.text, "1\rC:\\UP\\A.ZIP\ry\r"));
         EXPECT_EQ(fileText(driveC_ / "dos" / "comm" / "BATCHFLE"), "C:\\UP\\A.ZIP\r\n***\r\n");
       }},
  };
  runDocumentBlocks("quildrop.1", manualPageBlocks(fileText(setting_.build + "/doc/quildrop.1")),
                    examples);
}

}  // namespace
}  // namespace vx
