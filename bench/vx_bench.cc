// How lean the programs are on a real terminal: bytes sent per character
// shown, write calls per echoed keystroke, start-up time against a minimal
// program, and peak resident memory. Whole scripted runs through a
// pseudo-terminal; prints a report, asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "scratch_directory.h"

namespace vx {
namespace {

struct Scenario {
  const char* name;
  const char* program;
  const char* firstPrompt;
  std::string answers;
};

std::string lines(const std::vector<std::string>& answers, const char* end) {
  std::string text;
  for (const std::string& a : answers) text += a + end;
  return text;
}

std::vector<std::string> typicalAnswers() {
  return {"2", "m", "9600", "C:\\COMM\\DL", "C:\\COMM\\PROT", "C:\\COMM",
          "y", "t", "c", "n", "y", "9"};
}

std::vector<Scenario> scenarios() {
  std::vector<std::string> retries = typicalAnswers();
  retries.insert(retries.begin(), 30, "7");
  std::vector<std::string> names = {"100"};
  for (int i = 1; i <= 100; ++i) {
    names.push_back("C:\\UPLOAD\\FILE" + std::to_string(i) + ".ZIP");
    names.push_back("y");
  }
  return {
      {"typical vxconfig run", VXCONFIG_PATH, "Enter COM port", lines(typicalAnswers(), "\r")},
      {"vxconfig, 30 retries, scrolling", VXCONFIG_PATH, "Enter COM port", lines(retries, "\r")},
      {"quildrop, 100 names", QUILDROP_PATH, "(100 MAX)", lines(names, "\r")},
  };
}

// The characters a run writes on the screen: its plain-text log without
// the line feeds.
size_t charactersShown(const Scenario& s) {
  ScratchDirectory dir;
  PtySession::Options options;
  options.workingDirectory = dir.path();
  std::string piped = s.answers;
  std::replace(piped.begin(), piped.end(), '\r', '\n');
  PipedRun run = runWithPipes(s.program, piped, options);
  return run.output.size() - std::count(run.output.begin(), run.output.end(), '\n');
}

void reportRuns() {
  std::printf("%-34s %8s %8s %10s %12s\n", "run", "bytes", "shown", "bytes/char", "peak RSS KiB");
  for (const Scenario& s : scenarios()) {
    ScratchDirectory dir;
    PtySession::Options options;
    options.workingDirectory = dir.path();
    PtySession session(s.program, options);
    session.waitForText(s.firstPrompt);
    session.type(s.answers);
    int status = session.waitExit();
    size_t bytes = session.output().size(), shown = charactersShown(s);
    std::printf("%-34s %8zu %8zu %10.3f %12ld%s\n", s.name, bytes, shown,
                static_cast<double>(bytes) / static_cast<double>(shown),
                session.peakResidentKiB(), status == 0 ? "" : "  (did not complete)");
  }
}

long writeCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = -1;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

void reportWritesPerKeystroke() {
  ScratchDirectory dir;
  PtySession::Options options;
  options.workingDirectory = dir.path();
  PtySession session(VXCONFIG_PATH, options);
  session.waitForText("Enter COM port");
  constexpr int kKeys = 60;
  long before = writeCalls(session.pid());
  for (int i = 0; i < kKeys; ++i) {
    auto [row, column] = session.cursor();
    session.type(i % 3 == 2 ? "\x7f" : "7");  // typing with some erasing
    session.waitUntil([&] { return session.cursor() != std::make_pair(row, column); });
  }
  long after = writeCalls(session.pid());
  session.type("\x03");
  session.waitExit();
  if (before < 0) {
    std::printf("write calls per echoed keystroke: not measured (no /proc/PID/io)\n");
  } else {
    std::printf("write calls per echoed keystroke: %.2f\n",
                static_cast<double>(after - before) / kKeys);
  }
}

double secondsToFirstPrompt(const char* program, const char* prompt) {
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    ScratchDirectory dir;
    PtySession::Options options;
    options.workingDirectory = dir.path();
    auto start = std::chrono::steady_clock::now();
    PtySession session(program, options);
    session.waitForText(prompt);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    session.type("\x03");  // the minimal program has ended already; the other stops here
    session.waitExit();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void reportStartup() {
  double program = secondsToFirstPrompt(VXCONFIG_PATH, "Enter COM port");
  double minimal = secondsToFirstPrompt(MINIMAL_PROMPT_PATH, "Enter COM port");
  std::printf("start-up to first prompt (median of 15): vxconfig %.2f ms, minimal C program "
              "%.2f ms, ratio %.2f\n",
              program * 1e3, minimal * 1e3, program / minimal);
}

}  // namespace
}  // namespace vx

int main() {
  vx::reportRuns();
  vx::reportWritesPerKeystroke();
  vx::reportStartup();
  return 0;
}
