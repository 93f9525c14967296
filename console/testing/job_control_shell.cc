// For tests: a parent that does job control as an interactive shell does.
// Runs `job_control_shell PROGRAM ARGS...` with the terminal on standard input:
// the program in a process group of its own, in the foreground. When it
// stops, and with it every process of its group (as a shell waits for each
// process of a job), the terminal comes back to this helper, which writes
// "[stopped]" and waits for a line; then it gives the terminal back and continues the
// program, as `fg` does. The terminal's modes are left as the program leaves
// them, so a test sees what the program itself restored. With "-u" before
// PROGRAM it reads nothing while the program is stopped but continues it on
// SIGUSR1, so that keys typed ahead are still there for the program. Exits
// with the program's status, 128 + N when signal N ended it.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Whether every process of group `group` has stopped, from /proc. The
// program's own children are not ours to wait for; a pipeline's last member
// may still be handling its stop signal when the first has stopped, and a
// continue sent before it stops would be lost.
bool groupStopped(pid_t group) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return true;
  bool stopped = true;
  while (dirent* entry = readdir(proc)) {
    char path[300];
    snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
    FILE* file = fopen(path, "r");
    if (file == nullptr) continue;
    char text[512] = {};
    size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[length] = 0;
    // pid (comm) state ppid pgrp ...: the name may hold anything but ") ".
    const char* after = strrchr(text, ')');
    char state = 0;
    int parent = 0, pgrp = 0;
    if (after == nullptr || sscanf(after + 1, " %c %d %d", &state, &parent, &pgrp) != 3) continue;
    if (pgrp == group && state != 'T' && state != 't' && state != 'Z') stopped = false;
  }
  closedir(proc);
  return stopped;
}

}  // namespace

int main(int argc, char** argv) {
  bool continueOnSignal = argc > 1 && strcmp(argv[1], "-u") == 0;
  if (continueOnSignal) ++argv, --argc;
  if (argc < 2) return 2;
  signal(SIGTTOU, SIG_IGN);  // taking the terminal back from the background
  sigset_t continueSignal;
  sigemptyset(&continueSignal);
  sigaddset(&continueSignal, SIGUSR1);
  sigprocmask(SIG_BLOCK, &continueSignal, nullptr);  // taken by sigwait only
  pid_t child = fork();
  if (child == 0) {
    sigprocmask(SIG_UNBLOCK, &continueSignal, nullptr);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) != child) return 125;
    if (!WIFSTOPPED(status)) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    for (int tries = 0; tries < 2000 && !groupStopped(child); ++tries) usleep(5000);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const char kStopped[] = "[stopped]\n";
    if (write(STDOUT_FILENO, kStopped, sizeof kStopped - 1) < 0) return 125;
    int signal = 0;
    char line[256];
    if (continueOnSignal ? sigwait(&continueSignal, &signal) != 0
                         : read(STDIN_FILENO, line, sizeof line) <= 0) {
      return 125;
    }
    tcsetpgrp(STDIN_FILENO, child);
    kill(-child, SIGCONT);
  }
}
