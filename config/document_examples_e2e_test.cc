// Every example of the Linux user's documents (README.md and the manual
// pages as this build makes them), run by bash as written, in order, with
// the programs installed as the README installs them: `cmake --install`
// into a fresh directory that is on PATH, with a home of its own. Each block
// is marked in its source with the example it is, or with why it cannot run
// here; a block that is neither fails the test, named by its line. Blocks
// that show a screen or a file are compared with what the programs make.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

namespace vx {
namespace {

namespace fs = std::filesystem;

class DocumentExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(DOSBOX_PATH).empty() || std::string(STAND_IN_PATH).empty()) {
      GTEST_SKIP() << "dosbox and nasm are not installed (tools/test-all installs them)";
    }
    for (const char* d : {"home", "work", "bin"}) dir_.makeDirectory(d);
    PtySession::Options install;
    install.arguments = {"--install", BUILD_DIR, "--prefix", dir_ / "prefix"};
    PipedRun installed = runWithPipes(CMAKE_COMMAND, "", install);
    ASSERT_EQ(installed.exitStatus, 0) << installed.errorOutput;
    // DOSBox as a user starts it, but with no window, no sound and an end
    // after [autoexec]; what it says is its own, kept apart from the block's.
    dir_.write("bin/dosbox", std::string("#!/bin/sh\nexec '") + DOSBOX_PATH +
                                 "' \"$@\" -noconsole -c exit >'" + dir_ / "dosbox.log" +
                                 "' 2>&1\n");
    chmod((dir_ / "bin/dosbox").c_str(), 0755);
  }

  PtySession::Options inWork() {
    PtySession::Options o;
    o.workingDirectory = dir_ / "work";
    o.environment = {"HOME=" + dir_ / "home",
                     "PATH=" + dir_ / "bin" + ":" + dir_ / "prefix/bin" + ":/usr/bin:/bin",
                     "SDL_VIDEODRIVER=dummy",
                     "SDL_AUDIODRIVER=dummy",
                     "MANPAGER=cat",
                     "MANWIDTH=80"};
    return o;
  }
  // The block run by bash from the document's working directory, with
  // `input` on standard input.
  PipedRun run(const DocumentBlock& block, const std::string& input = "") {
    PtySession::Options o = inWork();
    o.arguments = {"-euc", block.text};
    return runWithPipes("/bin/bash", input, o);
  }
  // A run as the block shows it: the program started on a terminal from a
  // directory of its own, `keys` typed once it asks `first`, the block's
  // lines on the screen.
  void expectScreen(const DocumentBlock& block, const std::string& program,
                    const std::string& first, const std::string& keys) {
    std::string place = "screen" + std::to_string(block.line);
    dir_.makeDirectory(place);
    PtySession::Options o = inWork();
    o.workingDirectory = dir_ / place;
    PtySession s(dir_ / ("prefix/bin/" + program), o);
    ASSERT_TRUE(s.waitForText(first)) << s.screenText();
    s.type(keys);
    std::string shown = trimmedLines(block.text);
    EXPECT_TRUE(s.waitUntil([&] {
      return trimmedLines(s.screenText()).find(shown) != std::string::npos;
    })) << s.screenText();
  }
  // The DOSBox recipe, with VORTELIX (a stand-in) in ~/dos/comm before it
  // runs: vxconfig says nothing, the files land where DOSBox sees them, and
  // DOSBox runs the batch file, which starts VORTELIX in C:\COMM.
  void expectDosboxRecipe(const DocumentBlock& block, const std::vector<std::string>& answers) {
    dir_.makeDirectory("home/dos/comm");
    fs::copy_file(STAND_IN_PATH, dir_ / "home/dos/comm/VORTELIX.EXE",
                  fs::copy_options::overwrite_existing);
    fs::remove(dir_ / "home/dos/comm/MARKER.TXT");
    PipedRun recipe = run(block, typed(answers));
    EXPECT_EQ(recipe.exitStatus, 0) << recipe.errorOutput;
    EXPECT_EQ(recipe.errorOutput, "");
    EXPECT_TRUE(dir_.exists("home/dos/comm/VORTELIX.CFG"));
    EXPECT_EQ(dir_.read("home/dos/VORTELIX.BAT"), kTypicalBatchFile) << "the root of drive C";
    EXPECT_EQ(dir_.read("home/dos/comm/MARKER.TXT"), "started\r\n")
        << "DOSBox ran C:\\VORTELIX.BAT, which started vortelix.exe in C:\\COMM\n"
        << dir_.read("dosbox.log");
  }
  // --answers into answers.txt, and the same files written again from it.
  void expectAnswersReplayed(const DocumentBlock& block) {
    std::string before = dir_.read("work/VORTELIX.CFG");
    ASSERT_NE(before, "") << "the scripted run before it wrote VORTELIX.CFG";
    PipedRun replayed = run(block);
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.errorOutput;
    EXPECT_EQ(replayed.errorOutput, "");
    EXPECT_NE(dir_.read("work/answers.txt"), "");
    EXPECT_EQ(dir_.read("work/VORTELIX.CFG"), before) << "written again, the same";
  }
  // A [serial] fragment of the manual page, under the answers it is for:
  // vxconfig says of the port only `said` (nothing, unless given).
  void expectSerialFragmentFits(const DocumentBlock& block, const std::vector<std::string>& modes,
                                const std::string& said = "") {
    dir_.makeDirectory("serial/c");
    dir_.write("serial/dosbox.conf", block.text + "[autoexec]\nmount c c\n");
    for (const std::string& mode : modes) {
      std::vector<std::string> answers = documentAnswers();
      answers[1] = mode;
      PtySession::Options o = inWork();
      o.workingDirectory = dir_ / "serial/c";
      o.arguments = {"--dosbox", dir_ / "serial/dosbox.conf"};
      PipedRun fitted = runWithPipes(dir_ / "prefix/bin/vxconfig", typed(answers), o);
      EXPECT_EQ(fitted.exitStatus, 0) << mode;
      EXPECT_TRUE(saysOnly(fitted.errorOutput, said))
          << mode << ": said " << fitted.errorOutput << "expected only: " << said;
    }
  }

  ScratchDirectory dir_;
};

TEST_F(DocumentExamples, TheReadme) {
  std::string keys = typed(documentAnswers());
  keys.pop_back();  // the last answer typed, not yet entered
  const std::map<std::string, DocumentExample> examples = {
      {"the run",
       [&](const DocumentBlock& block) { expectScreen(block, "vxconfig", "COM2): ", keys); }},
      {"dosbox recipe",
       [&](const DocumentBlock& block) { expectDosboxRecipe(block, documentAnswers()); }},
      {"scripted run",
       [&](const DocumentBlock& block) {
         PipedRun scripted = run(block);
         EXPECT_EQ(scripted.exitStatus, 0) << scripted.errorOutput;
         EXPECT_EQ(scripted.errorOutput, "");
         EXPECT_EQ(dir_.read("work/VORTELIX.BAT"), kTypicalBatchFile)
             << "every drive stands for the working directory";
         EXPECT_NE(dir_.read("work/run.log").find("CONFIGURATION COMPLETED"), std::string::npos);
       }},
      {"answers replayed", [&](const DocumentBlock& block) { expectAnswersReplayed(block); }},
      {"VORTELIX.CFG",
       [&](const DocumentBlock& block) {
         EXPECT_EQ(dir_.read("work/VORTELIX.CFG"), withCrLf(block.text)) << "the scripted run's";
         EXPECT_EQ(dir_.read("home/dos/comm/VORTELIX.CFG"), withCrLf(block.text))
             << "the DOSBox recipe's";
       }},
      {"VORTELIX.BAT",
       [&](const DocumentBlock& block) {
         EXPECT_EQ(dir_.read("work/VORTELIX.BAT"), withCrLf(block.text));
       }},
      {"the manual",
       [&](const DocumentBlock& block) {
         // "Before installing": the pages as this build made them.
         fs::create_directories(dir_ / "work/build/app");
         fs::create_directory_symlink(std::string(BUILD_DIR) + "/doc", dir_ / "work/build/app/doc");
         PipedRun pages = run(block);
         EXPECT_EQ(pages.exitStatus, 0) << pages.errorOutput;
         EXPECT_NE(pages.output.find("VXCONFIG(1)"), std::string::npos);
         EXPECT_NE(pages.output.find("QUILDROP(1)"), std::string::npos);
       }},
  };
  runDocumentBlocks("README.md", markdownBlocks(fileText(README_PATH)), examples);
  // The licence --version names is there, in the source and in the installation.
  PtySession::Options o = inWork();
  o.arguments = {"--version"};
  std::string version = runWithPipes(dir_ / "prefix/bin/vxconfig", "", o).output;
  const std::string source = "License MIT: see LICENSE in the source, or ";
  size_t at = version.find(source);
  ASSERT_NE(at, std::string::npos) << version;
  size_t end = version.find(" where the kit is installed.\n", at);
  ASSERT_NE(end, std::string::npos) << version;
  EXPECT_TRUE(fs::exists(fs::path(README_PATH).parent_path() / "LICENSE"));
  EXPECT_TRUE(dir_.exists("prefix/" + version.substr(at + source.size(), end - at - source.size())))
      << version;
}

TEST_F(DocumentExamples, TheManualPageOfVxconfig) {
  const std::map<std::string, DocumentExample> examples = {
      {"the run",
       [&](const DocumentBlock& block) {
         expectScreen(block, "vxconfig", "COM2): ", "2\rm\r9600");
       }},
      {"serial nullmodem",
       [&](const DocumentBlock& block) { expectSerialFragmentFits(block, {"d"}); }},
      {"serial modem", [&](const DocumentBlock& block) { expectSerialFragmentFits(block, {"m"}); }},
      {"serial directserial",
       [&](const DocumentBlock& block) {
         // The text after it says what a reader is told where the device
         // is missing or closed to them.
         struct stat device {};
         std::string said;
         if (stat("/dev/ttyS1", &device) != 0) {
           said = "the device /dev/ttyS1, which is not there";
         } else if (access("/dev/ttyS1", R_OK | W_OK) != 0) {
           said = "may open it";
         }
         expectSerialFragmentFits(block, {"m", "d"}, said);
       }},
      {"scripted run",
       [&](const DocumentBlock& block) {
         dir_.makeDirectory("home/dos");  // the DOS tree that drive C stands for
         PipedRun scripted = run(block);
         EXPECT_EQ(scripted.exitStatus, 0) << scripted.errorOutput;
         EXPECT_EQ(scripted.errorOutput, "");
         EXPECT_NE(dir_.read("work/VORTELIX.CFG"), "");
         EXPECT_EQ(dir_.read("home/dos/VORTELIX.BAT"), kTypicalBatchFile);
         EXPECT_NE(dir_.read("work/vxconfig.log").find("CONFIGURATION COMPLETED"),
                   std::string::npos);
       }},
      {"answers replayed", [&](const DocumentBlock& block) { expectAnswersReplayed(block); }},
      {"dosbox recipe",
       [&](const DocumentBlock& block) { expectDosboxRecipe(block, documentAnswers()); }},
  };
  runDocumentBlocks("vxconfig(1)",
                    manualPageBlocks(fileText(std::string(BUILD_DIR) + "/doc/vxconfig.1")),
                    examples);
}

TEST_F(DocumentExamples, TheManualPageOfQuildrop) {
  const std::map<std::string, DocumentExample> examples = {
      {"the run",
       [&](const DocumentBlock& block) {
         expectScreen(block, "quildrop", "(100 MAX): ", "2\rC:\\UP\\A.ZIP\ry\rC:\\UP\\B.ZIP\ry");
       }},
      {"scripted run",
       [&](const DocumentBlock& block) {
         PipedRun scripted = run(block);
         EXPECT_EQ(scripted.exitStatus, 0) << scripted.errorOutput;
         EXPECT_EQ(scripted.errorOutput, "");
         EXPECT_EQ(dir_.read("work/BATCHFLE"), "C:\\UP\\A.ZIP\r\nC:\\UP\\B.ZIP\r\n***\r\n");
       }},
      {"dosbox",
       [&](const DocumentBlock& block) {
         // The configuration the text says is there, and the count 1 and a
         // name typed.
         dir_.makeDirectory("home/dos/comm");
         dir_.write("home/dos/vortelix.conf", "[autoexec]\nmount c ~/dos\n");
         PipedRun listed = run(block, "1\rC:\\UP\\A.ZIP\ry\r");
         EXPECT_EQ(listed.exitStatus, 0) << listed.errorOutput;
         EXPECT_EQ(listed.errorOutput, "");
         EXPECT_EQ(dir_.read("home/dos/comm/BATCHFLE"), "C:\\UP\\A.ZIP\r\n***\r\n");
       }},
  };
  runDocumentBlocks("quildrop(1)",
                    manualPageBlocks(fileText(std::string(BUILD_DIR) + "/doc/quildrop.1")),
                    examples);
}

}  // namespace
}  // namespace vx
