// How a vxconfig run meets its standard streams and ends, as a script and a
// user see it: streams closed at start, streams that refuse writes, the keys
// from the terminal with the screen elsewhere, the end of the log, a signal
// while the last lines wait, a crash. Each case: the files byte for byte, the
// status or signal, the exact end of each stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

constexpr const char* kComPrompt =
    "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ";
constexpr const char* kComQuestion =
    "\"Enter COM port [1-4] (Some protocols may only support COM1 and COM2):\"";
constexpr const char* kCompleted = "\n\n\n\n\n\n\n\n\n\nCONFIGURATION COMPLETED\n";
// What the terminal is given back with, before the cursor's row.
constexpr const char* kGiveBack = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h";

std::string lines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& a : answers) text += a + "\n";
  return text;
}

// The typical answers with the VORTELIX directory \COMM, whose batch file
// lands in \C, which is not there: failure 76 after VORTELIX.CFG is in place.
std::vector<std::string> batchFileFails() {
  std::vector<std::string> answers = typicalAnswers();
  answers[5] = "\\COMM";
  return answers;
}

// The number of a source file, as doc/source_files.tsv gives it.
int sourceFileNumber(const std::string& path) {
  std::ifstream table(SOURCE_FILES_TSV);
  int number = 0;
  std::string file;
  while (table >> number >> file) {
    if (file == path) return number;
  }
  ADD_FAILURE() << path << " is not in " << SOURCE_FILES_TSV;
  return -1;
}

// A pattern for `expected`, taken as it is but for "{dir}", the scratch
// directory, and "<source file>", a failure location in that file: its
// number from the table and any line.
std::regex pattern(const std::string& expected, const std::string& dir, bool wholeText) {
  std::string text = expected;
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  std::string regex = wholeText ? "^" : "";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      size_t end = text.find('>', i);
      regex += std::to_string(sourceFileNumber(text.substr(i + 1, end - i - 1))) + "[0-9]{3}";
      i = end;
    } else if (std::string_view("\\^$.|?*+()[]{}").find(text[i]) != std::string_view::npos) {
      regex += std::string("\\") + text[i];
    } else {
      regex += text[i];
    }
  }
  return std::regex(regex + "$");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the keys come from and where the screen and standard error go.
enum class Streams : uint8_t {
  kPipes,           // keys from a file, the screen and standard error pipes
  kKeysOnTerminal,  // keys from a terminal, the screen and standard error files
  kTerminal,        // keys and screen on a terminal, standard error on it too
  kFullErrorPipe,   // keys from a file, standard error a full pipe nobody reads
};

void none(PtySession::Options&, const ScratchDirectory&) {}

struct StreamCase {
  const char* name;
  Streams streams;
  std::vector<std::string> arguments = {};
  std::string keys = {};  // for a terminal, as typed; else the input's bytes
  std::function<void(PtySession::Options&, const ScratchDirectory&)> arrange = none;
  int status = 0;  // the exit status, or 128 + the signal
  bool bySignal = false;
  std::map<std::string, std::string> files = {};  // every file of the directory, byte for byte
  std::optional<std::string> outputTail = {};     // the end of the screen's text, if read
  std::optional<std::string> errorOutput = {};    // all of standard error, if read
};

struct Outcome {
  int status = -1;
  bool bySignal = false;
  std::string output, errorOutput;
};

// Waits until `done` holds, at most five seconds.
bool eventually(const std::function<bool()>& done) {
  for (int waited = 0; waited < 500 && !done(); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

Outcome run(const StreamCase& c, const ScratchDirectory& dir, const ScratchDirectory& logs) {
  PtySession::Options o;
  o.workingDirectory = dir.path();
  o.arguments = c.arguments;
  c.arrange(o, dir);
  Outcome outcome;
  switch (c.streams) {
    case Streams::kPipes: {
      PipedRun piped = runWithPipes(PROGRAM_PATH, c.keys, o);
      outcome = {piped.exitStatus, false, piped.output, piped.errorOutput};
      outcome.bySignal = piped.exitStatus > 128;
      break;
    }
    case Streams::kKeysOnTerminal: {
      std::string command = "exec '" + std::string(PROGRAM_PATH) + "'";
      for (const std::string& a : c.arguments) command += " '" + a + "'";
      command += " > '" + logs / "log" + "' 2> '" + logs / "errors" + "'";
      o.arguments = {"-c", command};
      PtySession s("/bin/sh", o);
      // The terminal is the program's once the banner is out.
      EXPECT_TRUE(
          eventually([&] { return readFile(logs / "log").find(kComPrompt) != std::string::npos; }));
      // A break acts at once, before the keys ahead of it: those go first.
      size_t breakAt = c.keys.find('\x03');
      s.type(c.keys.substr(0, breakAt));
      if (breakAt != std::string::npos) {
        // Taken once the log shows the last of them echoed.
        size_t lineStart = c.keys.rfind('\r', breakAt);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::string lastLine = c.keys.substr(lineStart, breakAt - lineStart);
        EXPECT_TRUE(eventually([&] { return readFile(logs / "log").ends_with(lastLine); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s.type(c.keys.substr(breakAt));
      }
      outcome.status = s.waitExit();
      outcome.bySignal = s.endedBySignal();
      outcome.output = readFile(logs / "log");
      outcome.errorOutput = readFile(logs / "errors");
      break;
    }
    case Streams::kTerminal: {
      o.errorsOnTerminal = true;
      PtySession s(PROGRAM_PATH, o);
      EXPECT_TRUE(s.waitForText(kComPrompt)) << s.screenText();
      // The keys up to a NUL byte, then a crash once they are shown.
      std::string keys = c.keys.substr(0, c.keys.find('\0'));
      s.type(keys);
      if (keys.size() < c.keys.size()) {
        EXPECT_TRUE(s.waitForText(kComPrompt + keys)) << s.screenText();
        kill(s.pid(), SIGABRT);
      }
      outcome.status = s.waitExit();
      outcome.bySignal = s.endedBySignal();
      outcome.output = s.output();
      break;
    }
    case Streams::kFullErrorPipe: {
      UnreadRun unread = startWithFullErrorPipe(PROGRAM_PATH, c.keys, o);
      // The files in place, the run waits on its last lines.
      EXPECT_TRUE(eventually([&] { return dir.exists("VORTELIX.BAT"); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(unread.pid, SIGTERM);
      int errors = dup(unread.output);  // read only once the run has ended
      outcome.status = finish(unread, std::chrono::seconds(5));
      outcome.bySignal = unread.endedBySignal;
      fcntl(errors, F_SETFL, O_NONBLOCK);
      std::string taken;
      char buffer[4096];
      for (ssize_t n; (n = read(errors, buffer, sizeof buffer)) > 0;) {
        taken.append(buffer, static_cast<size_t>(n));
      }
      close(errors);
      // Whatever came after the filling.
      size_t after = taken.find_first_not_of('x');
      outcome.errorOutput = after == std::string::npos ? "" : taken.substr(after);
      break;
    }
  }
  return outcome;
}

TEST(VxconfigStreams, EachWayARunMeetsItsStreamsAndEnds) {
  std::string failed =
      "vxconfig: Error 76 at pgm-ctr: <config/startup_batch.cc>: cannot create \\C\\VORTELIX.BAT ({dir}/C/VORTELIX.BAT): there is no directory {dir}/C\n"
      "vxconfig: VORTELIX.CFG was written to {dir}/VORTELIX.CFG, but \\C\\VORTELIX.BAT was not\n";
  std::string refusal = "vxconfig: the answer \"9\" is refused by " + std::string(kComQuestion) +
                        ", which is asked again\n";
  std::string fullOutput = "vxconfig: cannot write standard output: No space left on device\n";
  std::map<std::string, std::string> written = {{"VORTELIX.BAT", kTypicalBatchFile},
                                                {"VORTELIX.CFG", kTypicalConfigFile}};
  std::map<std::string, std::string> configOnly = {{"VORTELIX.CFG", kTypicalConfigFile}};
  std::string failedConfig = kTypicalConfigFile;
  failedConfig.replace(failedConfig.find("C:\\COMM\r"), 7, "\\COMM");
  std::map<std::string, std::string> configBeforeFailure = {{"VORTELIX.CFG", failedConfig}};
  auto closed = [](bool PtySession::Options::*stream) {
    return [stream](PtySession::Options& o, const ScratchDirectory&) { o.*stream = true; };
  };
  auto toFull = [](std::string PtySession::Options::*stream) {
    return [stream](PtySession::Options& o, const ScratchDirectory&) { o.*stream = "/dev/full"; };
  };
  auto withConfig = [](PtySession::Options& o, const ScratchDirectory& d) {
    d.write("VORTELIX.CFG", kTypicalConfigFile);
    o.outputPath = "/dev/full";
  };
  // The file read must take neither closed descriptor, or the answers would
  // be written to it.
  auto answersWithInputAndOutputClosed = [](PtySession::Options& o, const ScratchDirectory& d) {
    d.write("VORTELIX.CFG", kTypicalConfigFile);
    o.closedInput = o.closedOutput = true;
  };
  auto dumb = [](PtySession::Options& o, const ScratchDirectory&) {
    o.environment = {"TERM=dumb"};
  };
  std::string typical = lines(typicalAnswers());
  const StreamCase cases[] = {
      {.name = "standard input closed",
       .streams = Streams::kPipes,
       .keys = typical,
       .arrange = closed(&PtySession::Options::closedInput),
       .status = 1,
       .outputTail = std::string(kComPrompt) + "\n",
       .errorOutput = "vxconfig: the input ended before the last answer, at " +
                      std::string(kComQuestion) + "\n"},
      {.name = "standard output closed, the batch file fails",
       .streams = Streams::kPipes,
       .arguments = {"-v"},
       .keys = lines(batchFileFails()),
       .arrange = closed(&PtySession::Options::closedOutput),
       .status = 1,
       .files = configBeforeFailure,
       .errorOutput = "vxconfig: VORTELIX.CFG written to {dir}/VORTELIX.CFG\n" + failed},
      {.name = "standard output closed, the batch file fails, answers ended by CR",
       .streams = Streams::kPipes,
       .keys = typed(batchFileFails()),
       .arrange = closed(&PtySession::Options::closedOutput),
       .status = 1,
       .files = configBeforeFailure,
       .errorOutput = failed},
      {.name = "standard error closed, an answer refused",
       .streams = Streams::kPipes,
       .arguments = {"-v"},
       .keys = "9\n" + typical,
       .arrange = closed(&PtySession::Options::closedError),
       .files = written,
       .outputTail = kCompleted},
      {.name = "standard input and output closed, the answers",
       .streams = Streams::kPipes,
       .arguments = {"--answers"},
       .arrange = answersWithInputAndOutputClosed,
       .files = configOnly,
       .errorOutput = ""},
      {.name = "help on a full device",
       .streams = Streams::kPipes,
       .arguments = {"--help"},
       .arrange = toFull(&PtySession::Options::outputPath),
       .status = 1,
       .errorOutput = fullOutput},
      {.name = "the version on a full device",
       .streams = Streams::kPipes,
       .arguments = {"--version"},
       .arrange = toFull(&PtySession::Options::outputPath),
       .status = 1,
       .errorOutput = fullOutput},
      {.name = "the answers on a full device",
       .streams = Streams::kPipes,
       .arguments = {"--answers"},
       .arrange = withConfig,
       .status = 1,
       .files = configOnly,
       .errorOutput = fullOutput},
      {.name = "the screen on a full device",
       .streams = Streams::kPipes,
       .keys = "9\n" + typical,
       .arrange = toFull(&PtySession::Options::outputPath),
       .status = 1,
       .files = written,
       .errorOutput = refusal + fullOutput},
      {.name = "the screen on a full device, the batch file fails",
       .streams = Streams::kPipes,
       .keys = lines(batchFileFails()),
       .arrange = toFull(&PtySession::Options::outputPath),
       .status = 1,
       .files = configBeforeFailure,
       .errorOutput = failed + fullOutput},
      {.name = "standard error on a full device",
       .streams = Streams::kPipes,
       .arguments = {"-v"},
       .keys = "9\n" + typical,
       .arrange = toFull(&PtySession::Options::errorPath),
       .status = 1,
       .files = written,
       .outputTail = kCompleted},
      {.name = "the log ends at the failure report",
       .streams = Streams::kPipes,
       .keys = lines(batchFileFails()),
       .status = 1,
       .files = configBeforeFailure,
       .outputTail = "\nError 76  at pgm-ctr: <config/startup_batch.cc> \n",
       .errorOutput = failed},
      {.name = "the input ends, an answer refused before",
       .streams = Streams::kPipes,
       .keys = "9\n2\nm\n",
       .status = 1,
       .outputTail = "Enter actual modem speed: \n",
       .errorOutput =
           refusal +
           "vxconfig: the input ended before the last answer, at \"Enter actual modem speed:\"\n"},
      {.name = "the log ends at a break",
       .streams = Streams::kKeysOnTerminal,
       .keys = "2\rm\r96\x03",
       .status = 130,
       .bySignal = true,
       .outputTail = "Enter actual modem speed: 96\n",
       .errorOutput = ""},
      {.name = "the quit key is only a key",
       .streams = Streams::kKeysOnTerminal,
       .keys = "2\x1c" + typed(typicalAnswers()).substr(1),
       .files = written,
       .outputTail = kCompleted,
       .errorOutput = ""},
      {.name = "refusals typed at the terminal are not listed",
       .streams = Streams::kKeysOnTerminal,
       .keys = "9\r0\r" + typed(typicalAnswers()),
       .files = written,
       .outputTail = kCompleted,
       .errorOutput = ""},
      {.name = "a dumb terminal keeps the report in the line",
       .streams = Streams::kTerminal,
       .keys = typed(batchFileFails()),
       .arrange = dumb,
       .status = 1,
       .files = configBeforeFailure,
       .outputTail = "Error 76  at pgm-ctr: <config/startup_batch.cc> \r\n" +
                     std::regex_replace(failed, std::regex("\n"), "\r\n")},
      {.name = "a crash gives the terminal back",
       .streams = Streams::kTerminal,
       .keys = std::string("ab\0", 3),
       .status = 128 + SIGABRT,
       .bySignal = true,
       .outputTail = "b" + std::string(kGiveBack) + "\x1b[5H\r\n"},
      {.name = "a signal while the last lines wait",
       .streams = Streams::kFullErrorPipe,
       .arguments = {"-v"},
       .keys = "9\n" + typical,
       .status = 128 + SIGTERM,
       .bySignal = true,
       .files = written,
       .errorOutput = ""},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir, logs;
    Outcome outcome = run(c, dir, logs);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.bySignal, c.bySignal);
    std::map<std::string, std::string> files;
    for (const std::string& name : dir.names()) files[name] = dir.read(name);
    EXPECT_EQ(files, c.files);
    if (c.outputTail) {
      EXPECT_TRUE(std::regex_search(outcome.output, pattern(*c.outputTail, dir.path(), false)))
          << outcome.output.substr(outcome.output.size() -
                                   std::min<size_t>(outcome.output.size(), 300));
    }
    if (c.errorOutput) {
      EXPECT_TRUE(std::regex_search(outcome.errorOutput, pattern(*c.errorOutput, dir.path(), true)))
          << outcome.errorOutput;
    }
  }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// `vxconfig | tee log` under a job-control shell: after Ctrl-Z and fg the
// terminal shows the question and the answer so far again, and the log gets
// nothing but the characters as written.
TEST(VxconfigStreams, AfterFgTheQuestionIsShownOnTheKeysTerminalOnly) {
  ScratchDirectory dir, logs;
  PtySession::Options o;
  o.workingDirectory = dir.path();
  o.arguments = {"/bin/sh", "-c",
                 "'" + std::string(PROGRAM_PATH) + "' | tee '" + logs / "log" + "'"};
  PtySession s(JOB_CONTROL_SHELL, o);
  ASSERT_TRUE(s.waitForText(kComPrompt)) << s.screenText();
  s.type("abc\x7f");
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor().second == 73; })) << s.screenText();
  s.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("[stopped]") != std::string::npos; }))
      << s.screenText();
  s.type("\r");  // the helper's fg
  // The question as tee showed it, and again below the shell's lines, with
  // the answer so far and the cursor after it (which may come in a later read).
  int row = 0;
  ASSERT_TRUE(s.waitUntil([&] {
    int seen = 0;
    for (int r = 1; r <= 25; ++r) {
      if (s.row(r).rfind(kComPrompt, 0) == 0 && ++seen == 2) row = r;
    }
    return row > 0 && s.cursor() == std::make_pair(row, 73);
  })) << s.screenText();
  EXPECT_EQ(s.row(row), padded(std::string(kComPrompt) + "ab")) << s.screenText();
  EXPECT_EQ(s.cursor(), std::make_pair(row, 73)) << "typing goes on after the answer";
  s.type("\x7f\x7f" + typed(typicalAnswers()));
  EXPECT_EQ(s.waitExit(), 0) << s.screenText();
  EXPECT_EQ(dir.read("VORTELIX.CFG"), kTypicalConfigFile);
  ScratchDirectory elsewhere;
  PtySession::Options piped;
  piped.workingDirectory = elsewhere.path();
  EXPECT_EQ(readFile(logs / "log"),
            runWithPipes(PROGRAM_PATH, "abc\x7f\x7f\x7f" + lines(typicalAnswers()), piped).output);
}

// Standard output on a file system with no room left (a small tmpfs in a
// private mount namespace): what could not be written is said, and a run
// that completed ends with 1.
TEST(VxconfigStreams, AFullDiskUnderStandardOutputIsSaid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace and a tmpfs";
  ScratchDirectory dir, disk;
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", disk.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mount namespaces or tmpfs are not allowed here";
  }
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0;
         i < 64 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
    }
  }
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {{{"--help"}, ""}, {{"--answers"}, ""}, {{}, lines(typicalAnswers())}};
  dir.write("VORTELIX.CFG", kTypicalConfigFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "a scripted run" : c.arguments[0]);
    PtySession::Options o;
    o.workingDirectory = dir.path();
    o.arguments = c.arguments;
    o.outputPath = disk / "out";
    PipedRun run = runWithPipes(PROGRAM_PATH, c.input, o);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errorOutput, "vxconfig: cannot write standard output: No space left on device\n");
    EXPECT_EQ(dir.read("VORTELIX.CFG"), kTypicalConfigFile);
  }
  EXPECT_EQ(dir.read("VORTELIX.BAT"), kTypicalBatchFile) << "the run went on";
  umount(disk.path().c_str());
}

}  // namespace
}  // namespace vx
