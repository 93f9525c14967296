// For tests run as root: the user "nobody", who plants links and files and
// moves directories as another user would.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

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

// Moves `name` in the directory `shared` to `moved` and puts a link to
// `elsewhere` in its place; as "nobody" when `byNobody`. 0 when done.
inline int swapAway(const std::string& shared, const char* name, const char* moved,
                    const std::string& elsewhere, bool byNobody) {
  int at = open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  auto swap = [&] {
    return renameat(at, name, at, moved) == 0 && symlinkat(elsewhere.c_str(), at, name) == 0 ? 0
                                                                                             : 1;
  };
  int status = byNobody ? asNobody(swap) : swap();
  close(at);
  return status;
}

}  // namespace vx
