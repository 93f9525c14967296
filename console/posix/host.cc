#include "host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "dosbox_config.h"
#include "plain_text_display.h"
#include "posix_file_system.h"
#include "posix_keys.h"
#include "posix_terminal.h"
#include "program.h"
#include "signals.h"

namespace vx {

namespace {

bool noColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

void openMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free descriptor is this one, since those below are open.
      [[maybe_unused]] int null = open("/dev/null", O_RDWR);
    }
  }
}

bool sameTerminal(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         first.st_rdev == second.st_rdev;
}

}  // namespace

int runOnHost(const char* programName, void (*dialogue)(Console&), const CommandLine& options) {
  openMissingStandardStreams();
  DosboxMounts mounts;
  if (!loadDosboxMounts(programName, options, std::getenv("HOME"), mounts)) return kExitUsage;
  installSignalHandlers();
  bool terminal = canDrawOn(STDOUT_FILENO);
  DisplayOutput output(STDOUT_FILENO);  // for plain text; a terminal display has its own
  std::unique_ptr<Display> display;
  if (terminal) {
    display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, noColorRequested());
  } else {
    display =
        std::make_unique<PlainTextDisplay>([&output](std::string& bytes) { output.send(bytes); });
  }
  // Plain text is a log: a suspend or a resize has nothing to redraw there.
  PosixKeys keys(STDIN_FILENO, terminal ? display.get() : nullptr,
                 terminal && sameTerminal(STDIN_FILENO, STDOUT_FILENO));
  PosixFileSystem files(DriveRoots::fromEnvironment(mounts));
  Console console(*display, keys, files);

  RunEnd result = runProgram(console, dialogue);
  keys.restoreMode();
  reportRunEnd(programName, result, isatty(STDOUT_FILENO) != 1);
  return result.exitStatus;
}

}  // namespace vx
