// For tests: a parent that does job control as an interactive shell does.
// Runs `job_control_shell PROGRAM ARGS...` with the terminal on standard input:
// the program in a process group of its own, in the foreground. When it
// stops, the terminal comes back to this helper, which writes "[stopped]" and
// waits for a line; then it gives the terminal back and continues the
// program, as `fg` does. The terminal's modes are left as the program leaves
// them, so a test sees what the program itself restored. Exits with the
// program's status, 128 + N when signal N ended it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  signal(SIGTTOU, SIG_IGN);  // taking the terminal back from the background
  pid_t child = fork();
  if (child == 0) {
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
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const char kStopped[] = "[stopped]\n";
    if (write(STDOUT_FILENO, kStopped, sizeof kStopped - 1) < 0) return 125;
    char line[256];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) return 125;
    tcsetpgrp(STDIN_FILENO, child);
    kill(-child, SIGCONT);
  }
}
