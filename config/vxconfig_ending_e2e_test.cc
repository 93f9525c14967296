// How a vxconfig run ends, as a user and a script see it: signals, the break
// key with more keys behind it, a hang-up, a suspend under a job-control
// parent, output that nobody reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

constexpr int kHangUpStatus = 129;
// The prompt is 70 characters long with its trailing space, so a typed answer starts in column 71,
// counting from 1. The 71 in showsAnswer and the 72 in the tests' row checks follow from that
// length and must change with it.
constexpr const char* kComPrompt =
    "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ";

class VxconfigEnding : public ::testing::Test {
 protected:
  PtySession::Options options() {
    PtySession::Options o;
    o.workingDirectory = dir_.path();
    return o;
  }
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. A failed start
  // is therefore recorded, but the caller still gets its session and goes on.
  std::unique_ptr<PtySession> start(const std::string& program = PROGRAM_PATH,
                                    std::vector<std::string> arguments = {}) {
    PtySession::Options o = options();
    o.arguments = std::move(arguments);
    auto session = std::make_unique<PtySession>(program, o);
    EXPECT_TRUE(session->waitForText("Enter COM port")) << session->screenText();
    return session;
  }
  // The answer's row shows the prompt and `typed`; the cursor follows it.
  bool showsAnswer(PtySession& s, const std::string& typed) {
    // The echo arrives some time after the keys are sent, so the screen is polled. The space after
    // `typed` rules out a longer answer: waiting for "1" does not match "12". For "12" the cursor
    // must be at row 5, column 73.
    return s.waitUntil([&] {
      return s.row(5).rfind(kComPrompt + typed + ' ', 0) == 0 &&
             s.cursor() == std::make_pair(5, 71 + static_cast<int>(typed.size()));
    });
  }
  void expectTerminalGivenBack(PtySession& s) {
    EXPECT_TRUE(sameMode(s.terminalMode(), s.initialMode()));
    EXPECT_TRUE(s.cursorVisible());
  }

  ScratchDirectory dir_;
};

// The break and the keys behind it arrive together, and the outcome could depend on timing, hence
// several rounds.
TEST_F(VxconfigEnding, KeysTypedWithTheBreakAreNeverTaken) {
  for (int round = 0; round < 5; ++round) {
    auto s = start();
    s->type("12");
    ASSERT_TRUE(showsAnswer(*s, "12")) << s->screenText();
    // Two literals, because a hex escape takes every hex digit that follows: "\x039" would be one
    // character instead of the break and a 9.
    s->type(
        "\x03"
        "9\r");
    // 128 + SIGINT, which is 2.
    EXPECT_EQ(s->waitExit(), 130);
    EXPECT_TRUE(s->endedBySignal()) << "a parent shell sees the interrupt and stops too";
    EXPECT_EQ(s->row(5).substr(0, 72), kComPrompt + std::string("12")) << round;
    // Index 72 is column 73, the place right after "12" where the 9 would have been echoed.
    EXPECT_EQ(s->row(5)[72], ' ') << "the 9 after the break is not shown";
    EXPECT_EQ(s->unreadInput(), 0) << "keys waiting are discarded";
    EXPECT_TRUE(dir_.names().empty());
  }
}

TEST_F(VxconfigEnding, AShellScriptStopsAtTheBreakToo) {
  // With ";" bash goes on to the echo whatever status the program returns. It stops only when it
  // sees that its child died of SIGINT, so a plain exit with status 130 would let "next" appear.
  auto s = start("/bin/bash", {"-c", std::string(PROGRAM_PATH) + "; echo next"});
  s->type("\x03");
  EXPECT_EQ(s->waitExit(), 130);
  EXPECT_EQ(s->screenText().find("next"), std::string::npos) << s->screenText();
}

TEST_F(VxconfigEnding, EveryTerminatingSignalGivesTheTerminalBack) {
  for (int signal :
       {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS}) {
    auto s = start();
    s->type("1");
    ASSERT_TRUE(showsAnswer(*s, "1"));
    kill(s->pid(), signal);
    EXPECT_EQ(s->waitExit(), 128 + signal) << strsignal(signal);
    EXPECT_TRUE(s->endedBySignal()) << strsignal(signal);
    expectTerminalGivenBack(*s);
    // The answer left the cursor in the middle of row 5, so the start of row 6 shows that the
    // ending moved it and a shell prompt will not run into the question.
    EXPECT_EQ(s->cursor(), std::make_pair(6, 1)) << strsignal(signal);
    // Autowrap back on, the scroll region the whole screen.
    EXPECT_NE(s->output().rfind("\x1b[r\x1b[?7h"), std::string::npos);
    EXPECT_TRUE(dir_.names().empty());
  }
}

TEST_F(VxconfigEnding, CrashLeavesTheCursorOnAFreshRow) {
  auto s = start();
  s->type("ab");
  ASSERT_TRUE(showsAnswer(*s, "ab"));
  kill(s->pid(), SIGABRT);
  EXPECT_EQ(s->waitExit(), 128 + SIGABRT);
  expectTerminalGivenBack(*s);
  EXPECT_EQ(s->cursor(), std::make_pair(6, 1)) << "not homed over the banner";
  EXPECT_EQ(s->row(5).substr(0, 72), kComPrompt + std::string("ab"));
}

// On the Linux console the cursor at the protocol menu, on a blank of the
// screen cleared in yellow, is drawn yellow; however the run ends, the
// console's default cursor type is back, and with it the blanks' own colour.
TEST_F(VxconfigEnding, OnTheLinuxConsoleEveryEndGivesTheCursorTypeBack) {
  // 0 stands for an ordinary end by the last answer; the other two are signals to send.
  for (int ending : {0, SIGTERM, SIGABRT}) {
    PtySession::Options o = options();
    o.environment = {"TERM=linux"};
    PtySession s(PROGRAM_PATH, o);
    ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
    std::vector<std::string> answers = typicalAnswers();
    // Without its last answer the run stops at the protocol menu, where the cursor can be
    // examined.
    answers.pop_back();
    s.type(typed(answers));
    ASSERT_TRUE(s.waitForText("Enter number of protocol: ")) << s.screenText();
    ASSERT_TRUE(s.waitUntil([&] { return s.cursorVisible(); }));
    const LinuxConsoleReader& console = s.console();
    auto [row, column] = console.cursor();
    EXPECT_EQ(console.cell(row, column).foreground, 6) << "a blank of the yellow clearing";
    // The cell itself has colour 6, so the 14 comes from the cursor type alone.
    EXPECT_EQ(console.cursorCell().foreground, 14) << ending;
    if (ending == 0) {
      s.type("9\r");
    } else {
      kill(s.pid(), ending);
    }
    EXPECT_EQ(s.waitExit(), ending == 0 ? 0 : 128 + ending);
    // The ending moves the cursor, so its position is read again before the cell under it is
    // compared.
    std::tie(row, column) = console.cursor();
    EXPECT_EQ(console.cursorCell().foreground, console.cell(row, column).foreground) << ending;
    EXPECT_EQ(console.cursorCell().foreground, 6) << ending;
    EXPECT_TRUE(console.unknown().empty()) << ending;
  }
}

// By the signal, though the parent started the run with SIGHUP blocked.
TEST_F(VxconfigEnding, ClosingTheTerminalIsAHangUp) {
  dir_.write("VORTELIX.CFG", "old");
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "SIGHUP blocked" : "SIGHUP by default");
    PtySession::Options o = options();
    if (blocked) o.blockedSignals = {SIGHUP};
    PtySession s(PROGRAM_PATH, o);
    ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
    s.hangUp();
    EXPECT_EQ(s.waitExit(), 128 + SIGHUP);
    EXPECT_TRUE(s.endedBySignal());
    EXPECT_EQ(s.errorOutput(), "") << "not an early end of the input";
    EXPECT_EQ(dir_.read("VORTELIX.CFG"), "old");
  }
}

// As nohup and a shell's `cmd &` start a program: a signal ignored when the
// run starts stays ignored, and a hang-up of the terminal itself still ends
// the run with 129, by exit, since the signal would not be seen.
TEST_F(VxconfigEnding, SignalsIgnoredAtTheStartStayIgnored) {
  PtySession::Options o = options();
  o.ignoredSignals = {SIGHUP, SIGINT, SIGTERM};
  PtySession s(PROGRAM_PATH, o);
  ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
  for (int signal : o.ignoredSignals) kill(s.pid(), signal);
  s.type(typed(typicalAnswers()));
  EXPECT_EQ(s.waitExit(), 0) << s.errorOutput();
  EXPECT_TRUE(dir_.exists("VORTELIX.CFG"));

  PtySession closing(PROGRAM_PATH, o);
  ASSERT_TRUE(closing.waitForText("Enter COM port")) << closing.screenText();
  closing.hangUp();
  EXPECT_EQ(closing.waitExit(), kHangUpStatus);
  EXPECT_FALSE(closing.endedBySignal()) << "no SIGHUP raised that the caller ignores";
}

// VORTELIX.BAT in a scratch directory as a FIFO kept full, so that a run
// writing it waits there until `reader` takes what `filled` holds.
struct FullBatchFifo {
  explicit FullBatchFifo(const ScratchDirectory& d) {
    std::string fifo = d / "VORTELIX.BAT";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    std::string full(4096, 'x');
    while (write(filler, full.data(), full.size()) > 0) filled += full;
  }
  ~FullBatchFifo() { close(); }
  void close() {
    if (filler >= 0) ::close(filler);
    if (reader >= 0) ::close(reader);
    filler = reader = -1;
  }

  int reader = -1, filler = -1;
  std::string filled;
};

// The terminal is closed while the files are written (the batch file, a
// FIFO kept full, holds the run there): every file is put in place, and the
// run ends as a hang-up at a prompt does, with 129, by exit when SIGHUP was
// ignored at the start, else by the signal; a SIGTERM sent before the
// hang-up ends it, though the hang-up is seen by the last writes.
TEST_F(VxconfigEnding, ATerminalClosedDuringTheFileOutputIsAHangUp) {
  struct Case {
    const char* what;
    bool ignored;  // SIGHUP, at the start
    int before;    // a signal sent before the hang-up, or 0
    int status;
  };
  const Case cases[] = {
      {"SIGHUP ignored", true, 0, kHangUpStatus},
      {"SIGHUP by default", false, 0, kHangUpStatus},
      {"SIGHUP ignored, SIGTERM first", true, SIGTERM, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory d;
    FullBatchFifo fifo(d);
    ASSERT_GE(fifo.reader, 0);
    PtySession::Options o;
    o.workingDirectory = d.path();
    if (c.ignored) o.ignoredSignals = {SIGHUP};
    PtySession s(PROGRAM_PATH, o);
    ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
    s.type(typed(typicalAnswers()));
    ASSERT_TRUE(s.waitUntil([&] { return d.read("VORTELIX.CFG") == kTypicalConfigFile; }));
    if (c.before) kill(s.pid(), c.before);
    s.hangUp();
    // Read while the filler still writes, so that the FIFO never ends
    // before the run has opened it.
    std::string read, wanted = fifo.filled + kTypicalBatchFile;
    char buffer[4096];
    pollfd ready{fifo.reader, POLLIN, 0};
    while (read.size() < wanted.size() && poll(&ready, 1, 10000) == 1) {
      ssize_t n = ::read(fifo.reader, buffer, sizeof buffer);
      if (n > 0) read.append(buffer, static_cast<size_t>(n));
    }
    fifo.close();
    EXPECT_EQ(s.waitExit(), c.status);
    EXPECT_EQ(s.endedBySignal(), !c.ignored || c.before);
    EXPECT_EQ(read, wanted) << "the batch file written whole first";
    EXPECT_EQ(s.errorOutput(), "") << "no refused write";
  }
}

// A crash while the files are written (the batch file, a FIFO kept full,
// holds the run there) leaves the terminal as the run's normal end would
// have: modes back, the cursor shown at the start of the row below the
// last answer's.
TEST_F(VxconfigEnding, ACrashDuringTheFileOutputGivesTheTerminalBack) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDirectory d;
    FullBatchFifo fifo(d);
    ASSERT_GE(fifo.reader, 0);
    PtySession::Options o;
    o.workingDirectory = d.path();
    PtySession s(PROGRAM_PATH, o);
    ASSERT_TRUE(s.waitForText("Enter COM port")) << s.screenText();
    s.type(typed(typicalAnswers()));
    ASSERT_TRUE(s.waitUntil([&] { return d.read("VORTELIX.CFG") == kTypicalConfigFile; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // and on the batch file
    kill(s.pid(), signal);
    EXPECT_EQ(s.waitExit(), 128 + signal);
    fifo.close();
    EXPECT_TRUE(s.endedBySignal());
    expectTerminalGivenBack(s);
    EXPECT_EQ(s.row(14).substr(0, 27), "Enter number of protocol: 9");
    EXPECT_EQ(s.cursor(), std::make_pair(15, 1));
    EXPECT_EQ(d.names(), (std::vector<std::string>{"VORTELIX.BAT", "VORTELIX.CFG"}))
        << "nothing unfinished beside them";
  }
}

// In a background process group that no parent in its session waits for,
// with the terminal's tostop set, a write to the terminal fails without a
// hang-up: the run says the refused write and ends with 1, its files
// written, whether the screen is drawn or written as plain text.
TEST_F(VxconfigEnding, AWriteTheTerminalRefusesWithoutAHangUpIsSaid) {
  for (const char* term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    ScratchDirectory d;
    std::string answers;
    for (const std::string& answer : typicalAnswers()) answers += answer + "\n";
    d.write("answers", answers);
    PtySession::Options o;
    o.workingDirectory = d.path();
    o.environment = {std::string("TERM=") + term, std::string("PROGRAM=") + PROGRAM_PATH};
    // The inner group outlives the shell that made it: orphaned, in the background.
    o.arguments = {"-c",
                   "set -m; stty tostop; "
                   "( ( \"$PROGRAM\" <answers 2>said; echo $? >status ) & ) & wait; "
                   "while [ ! -e status ]; do sleep 0.05; done"};
    o.errorsOnTerminal = true;  // where the shell looks for its terminal
    PtySession s("/bin/bash", o);
    EXPECT_EQ(s.waitExit(), 0) << s.errorOutput();
    ASSERT_TRUE(s.waitUntil([&] { return d.read("status").ends_with('\n'); }));
    EXPECT_EQ(d.read("status"), "1\n");
    EXPECT_EQ(d.read("said"), "vxconfig: cannot write standard output: Input/output error\n");
    EXPECT_EQ(d.read("VORTELIX.CFG"), kTypicalConfigFile);
    EXPECT_EQ(s.output().find("VORTELIX"), std::string::npos) << "nothing shown";
  }
}

TEST_F(VxconfigEnding, SuspendGivesTheTerminalBackAndContinueRedraws) {
  auto s = start(JOB_CONTROL_SHELL, {PROGRAM_PATH});
  s->type("ab");
  ASSERT_TRUE(showsAnswer(*s, "ab"));
  s->type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(s->waitForText("[stopped]")) << s->screenText();
  expectTerminalGivenBack(*s);

  size_t before = s->output().size();
  s->type("\r");  // the helper's fg
  ASSERT_TRUE(
      s->waitUntil([&] { return s->output().find("\x1b[2J", before) != std::string::npos; }));
  ASSERT_TRUE(showsAnswer(*s, "ab")) << s->screenText();
  EXPECT_EQ(s->screenText().find("[stopped]"), std::string::npos) << "the screen drawn anew";
  s->type("c");
  ASSERT_TRUE(showsAnswer(*s, "abc")) << "typing goes on";
  s->type("\x1a");  // and a second suspend is the first's like
  ASSERT_TRUE(s->waitForText("[stopped]")) << s->screenText();
  expectTerminalGivenBack(*s);
  s->type("\r");
  ASSERT_TRUE(showsAnswer(*s, "abc")) << s->screenText();
  s->type("\x03");
  EXPECT_EQ(s->waitExit(), 130);
  expectTerminalGivenBack(*s);
}

// Keys typed in one go with Ctrl-Z are the program's after it continues,
// under a parent that does not read the terminal meanwhile.
TEST_F(VxconfigEnding, KeysTypedWithTheSuspendAreTakenAfterIt) {
  auto s = start(JOB_CONTROL_SHELL, {"-u", PROGRAM_PATH});
  s->type("ab\x1a");
  ASSERT_TRUE(s->waitForText("[stopped]")) << s->screenText();
  kill(s->pid(), SIGUSR1);  // the helper's fg
  ASSERT_TRUE(showsAnswer(*s, "ab")) << s->screenText();
  s->type("\x03");
  EXPECT_EQ(s->waitExit(), 130);
}

// The break and a terminating signal end a run whose screen output waits on a
// pipe that nobody reads, at once, and the interrupted write is no failure.
TEST_F(VxconfigEnding, SignalEndsARunBlockedWritingToAPipeNobodyReads) {
  ScratchDirectory logs;
  for (auto [signal, status] : {std::pair{SIGTERM, 128 + SIGTERM}, std::pair{SIGINT, 130}}) {
    SCOPED_TRACE(strsignal(signal));
    std::string refusals;
    for (int i = 0; i < 3000; ++i) refusals += "9\n";  // each asks again: output without end
    PtySession::Options o = options();
    o.errorPath = logs / "errors";
    UnreadRun run = startWithUnreadOutput(PROGRAM_PATH, refusals, o);
    for (int waited = 0; waited < 1000 && !outputFull(run); ++waited) usleep(10000);
    ASSERT_TRUE(outputFull(run)) << "the program should be blocked writing by now";
    usleep(100000);  // and surely blocked
    kill(run.pid, signal);
    EXPECT_EQ(finish(run, std::chrono::seconds(5)), status);
    // The refused answers, and no failed write.
    std::regex said(
        "(vxconfig: the answer \"9\" is refused by [^\n]*, which is asked again\n){0,10}"
        "(vxconfig: [0-9]+ more answers were refused\n)?");
    EXPECT_TRUE(std::regex_match(logs.read("errors"), said)) << logs.read("errors");
    EXPECT_TRUE(dir_.names().empty());
  }
}

}  // namespace
}  // namespace vx
