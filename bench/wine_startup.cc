#include "bench/wine_startup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "console/run_end.h"
#include "console/testing/scratch_directory.h"
#include "console/testing/wine_setting.h"

namespace vx {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with Wine's prefix and its messages set, so
// that Wine never looks at ~/.wine.
std::vector<std::string> wineEnvironment(const std::string& prefix) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string variable = *entry;
    if (variable.rfind("WINEPREFIX=", 0) != 0 && variable.rfind("WINEDEBUG=", 0) != 0) {
      variables.push_back(variable);
    }
  }
  variables.push_back("WINEPREFIX=" + prefix);
  variables.push_back("WINEDEBUG=-all");
  return variables;
}

// Starts `arguments` with every standard stream on /dev/null; the id, or
// nothing when it could not start.
std::optional<pid_t> spawn(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  std::vector<char*> argv, envp;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  return pid;
}

// Waits for `pid` at most `limit`, then kills it; its exit status, or -1
// when it did not end by itself.
int waitBounded(pid_t pid, Clock::duration limit) {
  Clock::time_point deadline = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run of `arguments` to its end: the seconds it took and its exit status.
struct Timed {
  double seconds;
  int status;
};
Timed timedRun(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment) {
  Clock::time_point start = Clock::now();
  std::optional<pid_t> pid = spawn(arguments, environment);
  int status = pid ? waitBounded(*pid, std::chrono::seconds(30)) : -1;
  return {std::chrono::duration<double>(Clock::now() - start).count(), status};
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
}

// A Wine prefix of this benchmark's own, made on a Wine server started for
// it and kept warm (wineserver -f -p, so that the id is the server's own);
// the server and every process of the prefix are ended with it.
class WinePrefix {
 public:
  explicit WinePrefix(const std::string& wine)
      : wine_(wine), environment_(wineEnvironment(directory_.path())) {
    server_ = spawn({"wineserver", "-f", "-p"}, environment_);
    // wineboot -i starts services that live as long as the server; their
    // streams are /dev/null, so that nothing waits for them.
    booted_ = server_ && timedRun({wine_, "wineboot", "-i"}, environment_).status == 0;
  }
  ~WinePrefix() {
    if (!server_) return;
    // Asks this prefix's server to end its processes and itself; then that
    // id, given 10 seconds.
    timedRun({"wineserver", "-k"}, environment_);
    waitBounded(*server_, std::chrono::seconds(10));
  }
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  bool booted() const { return booted_; }
  Timed run(const std::string& program, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {wine_, program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return timedRun(command, environment_);
  }

 private:
  std::string wine_;
  ScratchDirectory directory_;
  std::vector<std::string> environment_;
  std::optional<pid_t> server_;
  bool booted_ = false;
};

struct Comparison {
  const char* name;
  std::vector<std::string> arguments;
  int expectedStatus;
};

// Runs `c` and the minimal program in pairs, the one first in turn, and
// prints the median times and the ratio's median and quartiles; false when
// a run did not end as expected.
bool compare(const WinePrefix& wine, const std::string& program, const std::string& minimal,
             const Comparison& c) {
  constexpr int kPairs = 101;
  wine.run(program, c.arguments);  // the files in the page cache for both
  wine.run(minimal, {});
  std::vector<double> programSeconds, minimalSeconds, ratios;
  for (int i = 0; i < kPairs; ++i) {
    bool programFirst = i % 2 == 0;
    Timed p{};
    if (programFirst) p = wine.run(program, c.arguments);
    Timed m = wine.run(minimal, {});
    if (!programFirst) p = wine.run(program, c.arguments);
    if (p.status != c.expectedStatus || m.status != 0) {
      std::printf(
          "start-up under Wine, %s: a run ended with %d (expected %d), the minimal one "
          "with %d\n",
          c.name, p.status, c.expectedStatus, m.status);
      return false;
    }
    programSeconds.push_back(p.seconds);
    minimalSeconds.push_back(m.seconds);
    ratios.push_back(p.seconds / m.seconds);
  }
  std::printf("  %-34s %7.1f ms %7.1f ms %6.2f  (quartiles %.2f to %.2f)\n", c.name,
              quantile(programSeconds, 0.5) * 1e3, quantile(minimalSeconds, 0.5) * 1e3,
              quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75));
  return true;
}

}  // namespace

bool reportWineStartup(const std::string& windowsBuild) {
  std::string program = windowsBuild + "/config/vxconfig.exe";
  std::string minimal = windowsBuild + "/bench/minimal_prompt.exe";
  if (access(program.c_str(), R_OK) != 0 || access(minimal.c_str(), R_OK) != 0) {
    std::printf(
        "start-up under Wine: not measured (no Windows build in %s; tools/test-windows "
        "makes it)\n",
        windowsBuild.c_str());
    return true;
  }
  std::string wine = wineOnPath();
  if (wine.empty()) {
    std::printf("start-up under Wine: not measured (neither wine nor wine64 on PATH)\n");
    return false;
  }
  WinePrefix prefix(wine);
  if (!prefix.booted()) {
    std::printf("start-up under Wine: not measured (the Wine prefix could not be made)\n");
    return false;
  }
  std::printf(
      "start-up under Wine, one warm server, median of pairs with the minimal C program:\n"
      "  %-34s %10s %10s %6s\n",
      "run", "vxconfig", "minimal", "ratio");
  bool version = compare(prefix, program, minimal, {"vxconfig.exe --version", {"--version"}, 0});
  bool empty =
      compare(prefix, program, minimal, {"vxconfig.exe < NUL, no console", {}, kExitFailure});
  return version && empty;
}

}  // namespace vx
