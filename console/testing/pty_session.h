// For end-to-end tests: a program run in a pseudo-terminal, everything it
// writes passed through a terminal emulator whose cells, colours and cursor
// the test reads, and through a reader by the Linux console's rules.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/testing/linux_console.h"

struct VTerm;
struct VTermScreen;

namespace vx {

class PtySession {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    std::string workingDirectory = ".";
    // NAME=value, added to a minimal one or in place of its NAME; a NAME
    // alone takes it out.
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    long fileSizeLimit = -1;        // bytes (RLIMIT_FSIZE), or -1 for none
    long addressSpaceLimit = -1;    // bytes (RLIMIT_AS), or -1 for none
    long descriptorLimit = -1;      // open files (RLIMIT_NOFILE), or -1 for none
    bool closedOutput = false;      // start with standard output closed
    bool errorsOnTerminal = false;  // standard error on the terminal too, not a pipe
    bool closedInput = false;       // start with standard input closed
    bool closedError = false;       // start with standard error closed
    // Standard output or standard error opened for writing on this path
    // (created, truncated) instead of the pipe or terminal; empty for none.
    std::string outputPath, errorPath;
    // Standard input opened for reading on this path (a directory too).
    std::string inputPath;
    // Signals the program starts with ignored, as nohup and a shell's `&` start
    // one; every other signal starts with its default action.
    std::vector<int> ignoredSignals;
    // Signals the program starts with blocked, as a parent's mask may leave
    // them; no other signal starts blocked.
    std::vector<int> blockedSignals;
  };

  struct CellView {
    char character;  // a blank for an empty cell
    int foreground;  // ANSI colour index 0 to 15, -1 for the default
    int background;
    bool blink;
  };

  PtySession(const std::string& program, const Options& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as typed at the keyboard.
  void type(std::string_view bytes);
  // Reads output until `done` holds; false when it did not within the time.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool waitForText(std::string_view text) {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; });
  }
  // Waits for the program to end and reads what it wrote; the exit status,
  // or 128 + the signal that ended it.
  int waitExit();
  // After waitExit(): whether a signal ended it, as a parent sees it.
  bool endedBySignal() const { return endedBySignal_; }
  void resize(int rows, int columns);
  // Closes the terminal as closing its window does.
  void hangUp();
  // The bytes typed and not yet read by the program.
  int unreadInput() const;

  std::string row(int r) const;    // 1-based, every column
  std::string screenText() const;  // every row, each followed by '\n'
  CellView cell(int r, int c) const;
  std::pair<int, int> cursor() const;  // {row, column}, 1-based
  bool cursorVisible() const { return cursorVisible_; }
  const std::string& output() const { return output_; }
  // The same output as the Linux console shows it.
  const LinuxConsoleReader& console() const { return console_; }
  // The first place where the emulator and the Linux console showed a cell
  // differently, looked at whenever output came: the characters, the
  // background, and for a character other than a blank its colour and
  // blinking. Empty when they always agreed.
  const std::string& consoleDisagreement() const { return disagreement_; }
  std::string errorOutput();     // what the program wrote to standard error
  termios terminalMode() const;  // the pseudo-terminal's mode now
  const termios& initialMode() const { return initialMode_; }  // before the program ran
  pid_t pid() const { return pid_; }
  long peakResidentKiB() const { return peakResidentKiB_; }  // once ended

 private:
  void readAvailable(int timeoutMs);
  void compareWithConsole();

  int master_ = -1, slave_ = -1, errors_ = -1;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  bool endedBySignal_ = false;
  long peakResidentKiB_ = 0;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::string output_;
  LinuxConsoleReader console_;
  std::string disagreement_;
  int rows_, columns_;
  termios initialMode_{};
};

// For end-to-end tests: a program run with pipes for its standard streams.
struct PipedRun {
  int exitStatus;
  std::string output;
  std::string errorOutput;
};
PipedRun runWithPipes(const std::string& program, const std::string& input,
                      const PtySession::Options& options);

// For end-to-end tests: a program whose standard output is a pipe that nobody
// reads. Its standard input is `input`.
struct UnreadRun {
  pid_t pid;
  int output;                  // the pipe's read end, never read; closed by finish()
  bool endedBySignal = false;  // set by finish()
};
UnreadRun startWithUnreadOutput(const std::string& program, const std::string& input,
                                const PtySession::Options& options);
// For end-to-end tests: a program whose standard error is a pipe that nobody
// reads, full before the program starts, so that its first write there
// waits. Standard output is /dev/null unless `options` names a path.
UnreadRun startWithFullErrorPipe(const std::string& program, const std::string& input,
                                 const PtySession::Options& options);
// Whether the run's output pipe is full, so that its next write waits.
bool outputFull(const UnreadRun& run);
// Waits at most `limit` for the run to end: its exit status, or 128 + the
// signal that ended it (and endedBySignal set); -1 (after killing it) when
// it did not end in time.
int finish(UnreadRun& run, std::chrono::milliseconds limit);

// `text` filled with blanks to `width`: a row as the terminal shows it.
inline std::string padded(const std::string& text, size_t width = 80) {
  return text + std::string(width - text.size(), ' ');
}

// Whether two terminal modes agree in every flag and control character.
bool sameMode(const termios& a, const termios& b);

}  // namespace vx
