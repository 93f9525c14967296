// For tests run as root: the user "nobody", who plants links and files and
// moves directories as another user would.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vx {

inline const passwd& nobody() {
  static const passwd* user = getpwnam("nobody");
  if (!user) ADD_FAILURE() << "no user nobody";
  static const passwd none{};
  return user ? *user : none;
}

// Runs `action` in a child process as the user "nobody": its exit status,
// or 99 when the change of user is refused.
inline int asNobody(const std::function<int()>& action) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 ||
        setresgid(nobody().pw_gid, nobody().pw_gid, nobody().pw_gid) ||
        setresuid(nobody().pw_uid, nobody().pw_uid, nobody().pw_uid)) {
      _exit(99);
    }
    _exit(action());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vx
