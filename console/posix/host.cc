#include "host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "dosbox_config.h"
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

// The text of a file, or nothing (errno set) when it cannot be read.
std::optional<std::string> readFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

// The drives of the DOSBox configuration in use, if any; false after telling
// why it cannot be used.
bool readDriveMounts(const char* programName, const CommandLine& options, DosboxMounts& mounts) {
  std::string path = options.dosboxConfig;
  if (const char* fromEnvironment = std::getenv("VORTELIX_DOSBOX_CONF");
      path.empty() && fromEnvironment) {
    path = fromEnvironment;
  }
  if (path.empty()) return true;
  std::optional<std::string> text = readFile(path);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read the DOSBox configuration %s: %s\n", programName,
                 path.c_str(), std::strerror(errno));
    return false;
  }
  const char* home = std::getenv("HOME");
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  mounts = readDosboxMounts(*text, home ? home : "", base);
  if (mounts.errorLine == 0) return true;
  std::fprintf(stderr, "%s: %s:%d: cannot understand this mount line: %s\n", programName,
               path.c_str(), mounts.errorLine, mounts.error.c_str());
  return false;
}

}  // namespace

int runOnHost(const char* programName, void (*dialogue)(Console&), const CommandLine& options) {
  openMissingStandardStreams();
  DosboxMounts mounts;
  if (!readDriveMounts(programName, options, mounts)) return kExitUsage;
  installSignalHandlers();
  bool terminal = isatty(STDOUT_FILENO) == 1;
  std::unique_ptr<Display> display;
  if (terminal) {
    display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, noColorRequested());
  } else {
    display = std::make_unique<PlainTextDisplay>(STDOUT_FILENO);
  }
  // Plain text is a log: a suspend or a resize has nothing to redraw there.
  PosixKeys keys(STDIN_FILENO, terminal ? display.get() : nullptr);
  PosixFileSystem files(DriveRoots::fromEnvironment(mounts));
  Console console(*display, keys, files);

  RunEnd result = runProgram(console, dialogue);
  keys.restoreMode();
  if (!result.notice.empty()) std::fprintf(stderr, "%s: %s\n", programName, result.notice.c_str());
  if (!terminal && !result.report.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, result.report.c_str());
  }
  return result.exitStatus;
}

}  // namespace vx
