// What vxconfig says on standard error, off the expected path and with -v:
// the explanation of each failure the host can produce, provoked for real,
// refused answers of a script, the files and where they landed, and the
// answers that write the files again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "pty_session.h"
#include "scratch_directory.h"

namespace vx {
namespace {

// The answers of a run, with `programDir` for the VORTELIX directory.
std::string answers(const std::string& programDir, const std::string& comPort = "2") {
  return comPort + "\nm\n9600\nC:\\DL\nC:\\PROTO\n" + programDir + "\ny\nt\nc\nn\nn\n";
}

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
      {70, [](ScratchDirectory& d) { mkdir((d / "cd").c_str(), 0755); },
       [](ScratchDirectory& d) { return std::vector<std::string>{conf(d, "mount d cd -t cdrom")}; },
       "D:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create D:\\VORTELIX.BAT: drive D: (" + d / "cd" + ") is mounted read-only";
       }},
      {71, [](ScratchDirectory& d) { d.write("disk.img", ""); },
       [](ScratchDirectory& d) { return std::vector<std::string>{conf(d, "imgmount d disk.img")}; },
       "D:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create D:\\VORTELIX.BAT: drive D: (" + d / "disk.img" +
                ") is a disk image, which only DOSBox writes";
       }},
      {71, [](ScratchDirectory& d) { mkfifo((d / "VORTELIX.CFG").c_str(), 0644); }, none,
       "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" +
                "): No such device or address";
       }},
      {61, [](ScratchDirectory& d) { symlink("/dev/full", (d / "VORTELIX.CFG").c_str()); }, none,
       "C:\\COMM",
       [](const ScratchDirectory&) {
         return std::string("cannot write VORTELIX.CFG (/dev/full): the disk is full");
       }},
      {51, [](ScratchDirectory& d) { symlink("VORTELIX.CFG", (d / "VORTELIX.CFG").c_str()); }, none,
       "C:\\COMM",
       [](const ScratchDirectory& d) {
         return "cannot create VORTELIX.CFG (" + d / "VORTELIX.CFG" +
                "): Too many levels of symbolic links";
       }},
      {6, nothing, none, "C:\\COMM",
       [](const ScratchDirectory&) {
         return std::string(
             "the answer \"1E39\" to \"Enter COM port [1-4] (Some protocols may only support "
             "COM1 and COM2):\" is a number too large to be held");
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
        std::string first = run.errorOutput.substr(0, run.errorOutput.find('\n'));
        std::string start = "vxconfig: Error " + std::to_string(c.failure) + " at pgm-ctr: ";
        EXPECT_EQ(first.rfind(start, 0), 0u) << first;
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
        std::string line = "vxconfig: " + explanation;
        EXPECT_EQ(below.substr(0, line.size()), line) << s.screenText();
      }
    }
  }
}

}  // namespace
}  // namespace vx
