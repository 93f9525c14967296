#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/plain_text_display.h"
#include "console/posix/display.h"
#include "console/posix/file_system.h"
#include "console/posix/input.h"
#include "console/posix/paths.h"
#include "console/posix/signals.h"
#include "console/run_end.h"
#include "console/run_main.h"

namespace vx {

namespace {

void openMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free descriptor is this one, since those below are open.
      [[maybe_unused]] int null = open("/dev/null", O_RDWR);
    }
  }
}

// Shows bytes on the terminal open on `fd` by a descriptor of its own: `fd`
// itself may be open for reading only.
void showOnTerminal(int fd, std::string& bytes) {
  char name[PATH_MAX];
  int terminal = -1;
  if (ttyname_r(fd, name, sizeof name) == 0) {
    terminal = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
  if (terminal >= 0) {
    DisplayOutput(terminal).send(bytes);
    close(terminal);
  }
  bytes.clear();
}

bool sameTerminal(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         first.st_rdev == second.st_rdev;
}

class PosixHost : public Host {
 public:
  std::optional<std::string> environment(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return value;
  }

  // HOME, and when it is not set the user's entry in /etc/passwd, as
  // statically linked tools find it.
  std::string homeDirectory() override {
    if (auto home = environment("HOME")) return *home;
    Result<std::string> passwd = readWholeFile("/etc/passwd");
    return passwd.ok() ? homeInPasswd(*passwd, getuid()) : "";
  }

  Result<std::string> readFile(const std::string& path) override { return readWholeFile(path); }

  // As the screen is written: a signal that ends the run ends a blocked write.
  void writeOutput(std::string_view text) override {
    std::string bytes(text);
    output_.send(bytes);
  }
  void writeError(std::string_view text) override {
    std::string bytes(text);
    errorOutput_.send(bytes);
  }
  std::optional<StreamFailure> streamFailure() override {
    int refused = output_.error() ? output_.error() : terminal_ ? terminal_->error() : 0;
    if (refused) return StreamFailure{"standard output", std::strerror(refused)};
    if (int error = errorOutput_.error()) {
      return StreamFailure{"standard error", std::strerror(error)};
    }
    return std::nullopt;
  }

  Result<FileSystem*> fileSystem() override {
    if (!files_.ok()) return files_.error();
    return files_->get();
  }

  bool slashQuestionIsHelp() override { return false; }

  // DOSBox puts /dev/ in front of the name.
  SerialDevice serialDevice(const std::string& name) override {
    return lookAtDevice("/dev/" + name);
  }
  int firstListeningPort() override { return vx::firstListeningPort(); }

  HostRun start(bool noColor) override {
    installSignalHandlers();
    bool terminal = canDrawOn(STDOUT_FILENO);
    if (terminal) {
      const char* term = std::getenv("TERM");
      auto display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, noColor,
                                                       term && std::string_view(term) == "linux");
      terminal_ = display.get();
      display_ = std::move(display);
    } else {
      // The keys' terminal then shows no question after a suspend, unless told.
      std::function<void(std::string&)> keysTerminal;
      if (isatty(STDIN_FILENO) == 1) {
        keysTerminal = [](std::string& bytes) { showOnTerminal(STDIN_FILENO, bytes); };
      }
      display_ = std::make_unique<PlainTextDisplay>(
          [this](std::string& bytes) { output_.send(bytes); }, keysTerminal);
    }
    input_ = std::make_unique<PosixInput>(STDIN_FILENO,
                                          terminal && sameTerminal(STDIN_FILENO, STDOUT_FILENO));
    HostRun run;
    run.display = display_.get();
    run.input = input_.get();
    run.eraseCharacter = input_->eraseCharacter();
    run.inputIsTerminal = input_->isTerminal();
    run.outputIsTerminal = terminal;
    run.errorIsOutputTerminal = sameTerminal(STDERR_FILENO, STDOUT_FILENO);
    return run;
  }

  void finish() override { input_->restoreMode(); }

  int exitStatus(const RunEnd& end) override {
    // A hang-up seen on the terminal, with SIGHUP ignored, ends by exit.
    int signal = end.exitStatus - 128;
    if (signal > 0 && signal < NSIG && !ignoredWhenStarted(signal)) dieOfSignal(signal);
    // A signal that ended a blocked write of the last lines, or a hang-up
    // seen by the last writes.
    if (int late = signalFlags.terminate) {
      if (!ignoredWhenStarted(late)) dieOfSignal(late);
      return 128 + late;
    }
    return end.exitStatus;
  }

 private:
  DisplayOutput output_{STDOUT_FILENO};  // a terminal display has its own
  DisplayOutput errorOutput_{STDERR_FILENO};
  std::unique_ptr<Display> display_;
  TerminalDisplay* terminal_ = nullptr;  // display_, when it draws on a terminal
  std::unique_ptr<PosixInput> input_;
  // Holds the working directory from here on.
  Result<std::unique_ptr<PosixFileSystem>> files_ = PosixFileSystem::open();
};

}  // namespace

int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv) {
  // Before anything opens a descriptor that would take a standard stream's place.
  openMissingStandardStreams();
  PosixHost host;
  return runMain(host, info, dialogue, argc, argv);
}

}  // namespace vx
