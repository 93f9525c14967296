// How lean the programs are on a real terminal: bytes sent per character
// shown, write calls per echoed keystroke, start-up time against a minimal
// program, and peak resident memory. Whole scripted runs through a
// pseudo-terminal; prints a report. Where the Windows build is (build/windows,
// or VX_WINDOWS_BUILD), its start-up under Wine is measured too
// (wine_startup.h). With --check it also holds the figures
// that do not depend on the machine's load to their targets, and fails when
// one is missed; times are only printed, since shared machines make them noisy.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/wine_startup.h"
#include "console/run_end.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/pty_session.h"
#include "console/testing/scratch_directory.h"

namespace vx {
namespace {

constexpr const char* kTerms[] = {"xterm", "linux"};

struct Scenario {
  const char* name;
  const char* program;
  const char* firstPrompt;
  std::string answers;
  // The most bytes the run may send with each of kTerms, under --check.
  size_t mostBytes[std::size(kTerms)];
};

std::vector<Scenario> scenarios() {
  std::vector<std::string> retries = typicalAnswers();
  retries.insert(retries.begin(), 30, "7");
  // The same refusals, then "n" to the fixed protocol: no menu.
  std::vector<std::string> refusals = retries;
  refusals.pop_back();
  refusals.back() = "n";
  std::vector<std::string> names = {"100"}, sameNames = {"100"};
  for (int i = 1; i <= 100; ++i) {
    names.insert(names.end(), {"C:\\UPLOAD\\FILE" + std::to_string(i) + ".ZIP", "y"});
    sameNames.insert(sameNames.end(), {"C:\\UPLOAD\\FILE.ZIP", "y"});
  }
  return {
      {"typical vxconfig run",
       VXCONFIG_PATH,
       "Enter COM port",
       typed(typicalAnswers()),
       {1784, 1804}},
      {"vxconfig, 30 retries, scrolling",
       VXCONFIG_PATH,
       "Enter COM port",
       typed(retries),
       {3976, 3996}},
      {"vxconfig, 30 refused COM ports",
       VXCONFIG_PATH,
       "Enter COM port",
       typed(refusals),
       {2941, 2961}},
      {"quildrop, 100 names", QUILDROP_PATH, "(100 MAX)", typed(names), {9205, 9225}},
      {"quildrop, 100 names alike", QUILDROP_PATH, "(100 MAX)", typed(sameNames), {9013, 9033}},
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

// The targets of --check.
constexpr double kMaxBytesPerCharacter = 1.10;
constexpr double kMaxWritesPerKeystroke = 1.0;
constexpr long kMaxResidentKiB = 4096;

// Whether every run met the targets.
bool reportRuns() {
  bool met = true;
  std::printf("%-48s %8s %8s %8s %10s %12s\n", "run", "bytes", "at most", "shown", "bytes/char",
              "peak RSS KiB");
  // The Linux console is sent more: the cursor types that colour its cursor.
  for (size_t t = 0; t < std::size(kTerms); ++t) {
    const char* term = kTerms[t];
    for (const Scenario& s : scenarios()) {
      ScratchDirectory dir;
      PtySession::Options options;
      options.workingDirectory = dir.path();
      options.environment = {std::string("TERM=") + term};
      PtySession session(s.program, options);
      bool prompted = session.waitForText(s.firstPrompt);
      if (prompted) session.type(s.answers);
      int status = prompted ? session.waitExit() : -1;
      size_t bytes = session.output().size(), shown = charactersShown(s);
      double perCharacter = static_cast<double>(bytes) / static_cast<double>(shown);
      bool runMet = status == 0 && perCharacter <= kMaxBytesPerCharacter &&
                    bytes <= s.mostBytes[t] && session.peakResidentKiB() <= kMaxResidentKiB;
      std::string name = std::string(s.name) + " (TERM=" + term + ")";
      std::printf("%-48s %8zu %8zu %8zu %10.3f %12ld%s\n", name.c_str(), bytes, s.mostBytes[t],
                  shown, perCharacter, session.peakResidentKiB(),
                  !prompted     ? "  (no first prompt)"
                  : status != 0 ? "  (did not complete)"
                  : runMet      ? ""
                                : "  (over the target)");
      met = met && runMet;
    }
  }
  return met;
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

bool reportWritesPerKeystroke() {
  ScratchDirectory dir;
  PtySession::Options options;
  options.workingDirectory = dir.path();
  PtySession session(VXCONFIG_PATH, options);
  if (!session.waitForText("Enter COM port")) {
    std::printf("write calls per echoed keystroke: not measured (no first prompt)\n");
    return false;
  }
  constexpr int kKeys = 60;
  long first = writeCalls(session.pid());
  for (int i = 0; i < kKeys; ++i) {
    std::pair<int, int> before = session.cursor();
    session.type(i % 3 == 2 ? "\x7f" : "7");  // typing with some erasing
    if (!session.waitUntil([&] { return session.cursor() != before; })) {
      std::printf("write calls per echoed keystroke: not measured (key %d not echoed)\n", i);
      return false;
    }
  }
  long last = writeCalls(session.pid());
  session.type("\x03");
  if (session.waitExit() != kExitBreak) {
    std::printf("write calls per echoed keystroke: the break did not end the run\n");
    return false;
  }
  if (first < 0) {
    std::printf("write calls per echoed keystroke: cannot be measured (no /proc/PID/io)\n");
    return false;
  }
  double perKey = static_cast<double>(last - first) / kKeys;
  std::printf("write calls per echoed keystroke: %.2f%s\n", perKey,
              perKey <= kMaxWritesPerKeystroke ? "" : "  (over the target)");
  return perKey <= kMaxWritesPerKeystroke;
}

double secondsToPrompt(const char* program, const char* prompt) {
  ScratchDirectory dir;
  PtySession::Options options;
  options.workingDirectory = dir.path();
  auto start = std::chrono::steady_clock::now();
  PtySession session(program, options);
  if (!session.waitForText(prompt)) return std::nan("");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  session.type("\x03");  // the minimal program has ended already; the other stops here
  session.waitExit();
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Alternating runs, so that a change in the machine's load hits both alike.
// False when a run never showed its prompt.
bool reportStartup() {
  constexpr int kRuns = 41;
  std::vector<double> program, minimal;
  for (int i = 0; i < kRuns; ++i) {
    program.push_back(secondsToPrompt(VXCONFIG_PATH, "Enter COM port"));
    minimal.push_back(secondsToPrompt(MINIMAL_PROMPT_PATH, "Enter COM port"));
  }
  for (const std::vector<double>* runs : {&program, &minimal}) {
    if (std::any_of(runs->begin(), runs->end(), [](double s) { return std::isnan(s); })) {
      std::printf("start-up to first prompt: a run showed no prompt\n");
      return false;
    }
  }
  double ratio = median(program) / median(minimal);
  std::printf(
      "start-up to first prompt (median of %d alternating runs): vxconfig %.2f ms, "
      "minimal C program %.2f ms, ratio %.2f\n",
      kRuns, median(program) * 1e3, median(minimal) * 1e3, ratio);
  return true;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  bool check = argc > 1 && std::string_view(argv[1]) == "--check";
  bool runsMet = vx::reportRuns();
  bool writesMet = vx::reportWritesPerKeystroke();
  bool startupMeasured = vx::reportStartup();
  const char* windowsBuild = std::getenv("VX_WINDOWS_BUILD");
  bool wineMeasured = vx::reportWineStartup(windowsBuild ? windowsBuild : WINDOWS_BUILD_PATH);
  if (check && !(runsMet && writesMet && startupMeasured && wineMeasured)) {
    std::printf(
        "a target was missed: at most %.2f bytes per character shown and the bytes of each "
        "run's figure, %.0f write per echoed keystroke, %ld KiB resident\n",
        vx::kMaxBytesPerCharacter, vx::kMaxWritesPerKeystroke, vx::kMaxResidentKiB);
    return 1;
  }
  return 0;
}
