#include "console/testing/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace vx {

namespace {

// `user` is the session's cursorVisible_, registered with the callbacks. Returning 1 tells
// libvterm that the property was handled.
int onSettermprop(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean;
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, onSettermprop, nullptr, nullptr, nullptr, nullptr,
};

// -1 stands for the default colour and -2 for one given as RGB, which has no index.
int colourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// An emulator's colour index as a PC colour number; the default colour as
// the Linux console's, `standard`.
int pcColour(int ansi, int standard) {
  // ANSI counts red as 1 and blue as 4, the PC the other way round, so those two bits swap. The
  // bright bit, 8, stays: ANSI 12 gives kPcColour[4] + 8 = 9.
  constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ansi < 0 ? standard : kPcColour[ansi & 7] + (ansi & 8);
}

// Starts `program` with the given standard streams, in its own session with
// `in` as its controlling terminal when `terminal` is set.
pid_t spawn(const std::string& program, const PtySession::Options& options, int in, int out,
            int err, bool terminal) {
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TERM=xterm"};
  for (const std::string& e : options.environment) {
    std::string name = e.substr(0, e.find('='));
    std::erase_if(environment, [&](const std::string& d) { return d.rfind(name + '=', 0) == 0; });
    if (e.find('=') != std::string::npos) environment.push_back(e);
  }
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> envp, argv;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (terminal) ioctl(in, TIOCSCTTY, 0);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (auto [fd, path] : {std::pair{1, &options.outputPath}, std::pair{2, &options.errorPath}}) {
      if (path->empty()) continue;
      int file = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0 || dup2(file, fd) != fd) _exit(126);
      close(file);
    }
    if (!options.inputPath.empty()) {
      int file = open(options.inputPath.c_str(), O_RDONLY);
      if (file < 0 || dup2(file, 0) != 0) _exit(126);
      close(file);
    }
    if (options.closedInput) close(0);
    if (options.closedOutput) close(1);
    if (options.closedError) close(2);
    if (chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    // The program starts as the options say, whatever this process was
    // started with: a suite run in the background (`&`, nohup) ignores
    // SIGINT and SIGQUIT, which the program would then keep ignored.
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction current {};
      if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        ::signal(signal, SIG_DFL);
      }
    }
    for (int ignored : options.ignoredSignals) ::signal(ignored, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : options.blockedSignals) sigaddset(&blocked, signal);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    // A signal that dumps core would leave the core in the scratch directory.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (options.fileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.addressSpaceLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                   static_cast<rlim_t>(options.addressSpaceLimit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (options.descriptorLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.descriptorLimit),
                   static_cast<rlim_t>(options.descriptorLimit)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Ends when every write end is closed, so the caller must first close its own copy.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// A file that holds `input`, read from its start.
int inputFile(const std::string& input) {
  char inputPath[] = "/tmp/vx-input.XXXXXX";
  int in = mkstemp(inputPath);
  // The name goes at once; the file lives on until its last descriptor is closed.
  unlink(inputPath);
  if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("cannot write the input");
  }
  // The child shares this file offset and would otherwise start reading at the end.
  lseek(in, 0, SEEK_SET);
  return in;
}

// A program killed by SIGKILL, signal 9, gives 137, the same number as one that exits with 137.
int statusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

UnreadRun startWithUnreadOutput(const std::string& program, const std::string& input,
                                const PtySession::Options& options) {
  int in = inputFile(input);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = spawn(program, options, in, out[1], 2, false);
  close(in);
  close(out[1]);
  return {pid, out[0]};
}

UnreadRun startWithFullErrorPipe(const std::string& program, const std::string& input,
                                 const PtySession::Options& options) {
  int in = inputFile(input);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Filled without waiting, then made to wait again for the program.
  fcntl(err[1], F_SETFL, O_NONBLOCK);
  // Whole pages go in until one no longer fits, then single bytes take up what room is left.
  std::string page(4096, 'x');
  while (write(err[1], page.data(), page.size()) > 0) {
  }
  while (write(err[1], page.data(), 1) > 0) {
  }
  // The flag belongs to the open pipe, which the child shares, so it must be cleared before the
  // program starts or its write would fail instead of waiting.
  fcntl(err[1], F_SETFL, 0);
  int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = spawn(program, options, in, out, err[1], false);
  close(in);
  close(out);
  close(err[1]);
  // The read end stays open: without a reader the program's write would raise SIGPIPE rather than
  // wait.
  return {pid, err[0]};
}

bool outputFull(const UnreadRun& run) {
  // Small writes fill the pipe's pages unevenly: a page short of its size is full.
  int queued = 0;
  // With a capacity of 65536 bytes, 61440 queued already count as full.
  return ioctl(run.output, FIONREAD, &queued) == 0 &&
         queued + 4096 >= fcntl(run.output, F_GETPIPE_SZ);
}

int finish(UnreadRun& run, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  int result = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
      result = statusOf(status);
      run.endedBySignal = WIFSIGNALED(status);
      break;
    }
    usleep(5000);
  }
  if (result < 0) {
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
  }
  close(run.output);
  return result;
}

PipedRun runWithPipes(const std::string& program, const std::string& input,
                      const PtySession::Options& options) {
  int in = inputFile(input);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = spawn(program, options, in, out[1], err[1], false);
  close(in);
  close(out[1]);
  close(err[1]);
  PipedRun run;
  // Read before waiting: a program with more output than the pipe holds cannot end until someone
  // reads it.
  run.output = readAll(out[0]);
  run.errorOutput = readAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitStatus = statusOf(status);
  return run;
}

// Compared field by field; line speeds do not count.
bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

PtySession::PtySession(const std::string& program, const Options& options)
    : console_(options.rows, options.columns), rows_(options.rows), columns_(options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // The program must not inherit the master, or hangUp() would leave a copy open and the terminal
  // would not hang up.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the program starts, so that a test can check that it puts the mode back.
  tcgetattr(slave_, &initialMode_);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn(program, options, slave_, slave_, options.errorsOnTerminal ? slave_ : errorPipe[1],
               true);
  close(errorPipe[1]);
  errors_ = errorPipe[0];

  vterm_ = vterm_new(options.rows, options.columns);
  // Bytes are taken as single characters, not as UTF-8 sequences.
  vterm_set_utf8(vterm_, 0);
  screen_ = vterm_obtain_screen(vterm_);
  // Set before the reset, which reports the initial cursor visibility through them.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursorVisible_);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // Once waitExit() has reaped the program its number may belong to another process, so only an
  // unreaped one is killed.
  if (exitStatus_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  vterm_free(vterm_);
  for (int fd : {master_, slave_, errors_}) {
    if (fd >= 0) close(fd);
  }
}

void PtySession::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readAvailable(10);  // the terminal's input is full: let the program read
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    // Reading between writes keeps the program's output from filling the terminal and blocking it
    // while it is typed to.
    readAvailable(0);
  }
}

void PtySession::readAvailable(int timeoutMs) {
  if (master_ < 0) {  // hung up: nothing more to read
    // Sleeps the time poll() would have taken, so that the waiting loops do not spin.
    if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return;
  }
  pollfd input{master_, POLLIN, 0};
  bool came = false;
  while (poll(&input, 1, timeoutMs) > 0 && (input.revents & POLLIN)) {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    came = true;
    output_.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
    console_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    // Only the first poll waits; the rest take what is already there.
    timeoutMs = 0;
  }
  // Compared once for the whole batch, not after each buffer.
  if (came) compareWithConsole();
}

void PtySession::compareWithConsole() {
  // Only the first disagreement is kept, as later ones may merely follow from it.
  if (!disagreement_.empty()) return;
  for (int r = 1; r <= rows_; ++r) {
    for (int c = 1; c <= columns_; ++c) {
      CellView emulated = cell(r, c);
      const LinuxConsoleReader::Shown& shown = console_.cell(r, c);
      // A blank shows neither its foreground nor blinking, so only its background must agree.
      // Default colours count as 7 on 0.
      bool blank = emulated.character == ' ';
      if (emulated.character == shown.character &&
          pcColour(emulated.background, 0) == shown.background &&
          (blank || (pcColour(emulated.foreground, 7) == shown.foreground &&
                     emulated.blink == shown.blink))) {
        continue;
      }
      disagreement_ = "row " + std::to_string(r) + ", column " + std::to_string(c) +
                      ": the emulator shows '" + emulated.character + "' in colour " +
                      std::to_string(emulated.foreground) + " on " +
                      std::to_string(emulated.background) + ", the Linux console '" +
                      shown.character + "' in PC colour " + std::to_string(shown.foreground) +
                      " on " + std::to_string(shown.background);
      return;
    }
  }
}

bool PtySession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Tested before any reading, so a condition that already holds returns at once, even on text
  // from earlier.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(20);
  }
  return true;
}

int PtySession::waitExit() {
  // The program can be reaped only once, so later calls answer from the stored status.
  if (exitStatus_ >= 0) return exitStatus_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  rusage usage{};
  for (;;) {
    // Reading goes on during the wait, since a program blocked on a full terminal would never end.
    readAvailable(10);
    pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
  }
  // Fetches what was written between the last read and the end.
  readAvailable(50);
  peakResidentKiB_ = usage.ru_maxrss;
  endedBySignal_ = WIFSIGNALED(status);
  exitStatus_ = statusOf(status);
  return exitStatus_;
}

void PtySession::hangUp() {
  close(master_);
  // Keeps the destructor from closing the number again and tells readAvailable() to stop polling.
  master_ = -1;
}

// Asked on the slave side, where the program reads; -1 when the call fails.
int PtySession::unreadInput() const {
  int queued = -1;
  ioctl(slave_, FIONREAD, &queued);
  return queued;
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the terminal's foreground processes when the size changes.
  // Emulator, console reader and rows_ and columns_ must follow together, as the comparison walks
  // all cells of both.
  ioctl(master_, TIOCSWINSZ, &size);
  vterm_set_size(vterm_, rows, columns);
  console_.resize(rows, columns);
  rows_ = rows;
  columns_ = columns;
}

PtySession::CellView PtySession::cell(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  char character = cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
  return {character, colourIndex(cell.fg, true), colourIndex(cell.bg, false),
          cell.attrs.blink != 0};
}

std::string PtySession::row(int r) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += cell(r, c).character;
  return text;
}

std::string PtySession::screenText() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += row(r) + '\n';
  return text;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

// Never waits, and gives only what came since the last call. Once the pipe is closed and empty,
// poll() still reports it and read() returns 0, which ends the loop.
std::string PtySession::errorOutput() {
  std::string text;
  char buffer[1024];
  pollfd input{errors_, POLLIN, 0};
  while (poll(&input, 1, 0) > 0) {
    ssize_t n = read(errors_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

termios PtySession::terminalMode() const {
  termios mode{};
  // Works after the program has ended too, as the session holds the slave side open itself.
  tcgetattr(slave_, &mode);
  return mode;
}

}  // namespace vx
