#include "posix_file_system.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <set>

#include "failure.h"
#include "memory_console.h"
#include "output_files.h"
#include "posix_failures.h"
#include "scratch_directory.h"
#include "signals.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  static DriveRoots rootsAt(const std::string& dir) {
    DriveRoots roots;
    roots.workingDirectory = dir;
    return roots;
  }

  // Writes `text` under the DOS name and closes it: the failure, or 0.
  int writeWhole(std::string_view dosName, std::string_view text) {
    return writeWholeFile(disk_, dosName, text);
  }
  mode_t modeOf(const std::string& name) {
    struct stat info {};
    lstat((dir_ + "/" + name).c_str(), &info);
    return info.st_mode;
  }
  // Runs `child` in a child process; its exit status, or 128 + the signal.
  static int inChild(const std::function<int()>& child) {
    pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  ScratchDirectory scratch_;
  std::string dir_ = scratch_.path();
  PosixFileSystem disk_{rootsAt(dir_)};
  OutputFiles files_{disk_};
};

TEST_F(PosixFileSystemTest, ExistingFileIsReplacedWholeUnderItsOwnNameAndPermissions) {
  scratch_.write("batchfle", "a much longer old content");
  chmod((dir_ + "/batchfle").c_str(), 0640);
  files_.openOutput(1, "BATCHFLE");
  files_.fileText(1, "new");
  EXPECT_EQ(scratch_.read("batchfle"), "a much longer old content") << "untouched until closed";
  files_.closeFile(1);
  EXPECT_EQ(scratch_.read("batchfle"), "new");
  EXPECT_EQ(scratch_.names(), Names{"batchfle"}) << "no second file, nothing left beside it";
  EXPECT_EQ(modeOf("batchfle") & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, NewFileTakesTheUpperCaseNameAndOrdinaryPermissions) {
  mode_t old = umask(022);
  EXPECT_EQ(writeWhole("batchfle", ""), 0);
  umask(old);
  EXPECT_EQ(scratch_.names(), Names{"BATCHFLE"});
  EXPECT_EQ(modeOf("BATCHFLE") & 0777, 0644u);
}

TEST_F(PosixFileSystemTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  scratch_.makeDirectory("real");
  scratch_.write("real/list.txt", "old");
  ASSERT_EQ(symlink("real/list.txt", (dir_ + "/BATCHFLE").c_str()), 0);
  EXPECT_EQ(writeWhole("BATCHFLE", "new"), 0);
  EXPECT_TRUE(S_ISLNK(modeOf("BATCHFLE")));
  EXPECT_EQ(scratch_.read("real/list.txt"), "new");
  EXPECT_EQ(scratch_.names(), (Names{"BATCHFLE", "real"}));
  ASSERT_EQ(symlink("LOOP", (dir_ + "/LOOP").c_str()), 0);
  EXPECT_EQ(writeWhole("LOOP", "x"), 51) << "a link to itself";
}

TEST_F(PosixFileSystemTest, AbandonedFileLeavesTheOldOneAndNothingBeside) {
  scratch_.write("VORTELIX.CFG", "old");
  files_.openOutput(1, "VORTELIX.CFG");
  files_.fileText(1, "half");
  EXPECT_EQ(scratch_.names().size(), 2u) << "the new file is written beside the old";
  files_.closeAllFiles();
  EXPECT_EQ(scratch_.read("VORTELIX.CFG"), "old");
  EXPECT_EQ(scratch_.names(), Names{"VORTELIX.CFG"});
}

TEST_F(PosixFileSystemTest, RenameRefusedAtCloseIsItsFailureAndLeavesNothing) {
  files_.openOutput(1, "BATCHFLE");
  files_.fileText(1, "new");
  scratch_.makeDirectory("BATCHFLE/inside");  // the name became a directory meanwhile
  EXPECT_EQ(failureOf([&] { files_.closeFile(1); }), 75);
  EXPECT_EQ(scratch_.names(), Names{"BATCHFLE"}) << "the new file is gone";
}

TEST_F(PosixFileSystemTest, ReadOnlyFileIsRefusedWhoeverRuns) {
  scratch_.write("RO", "keep");
  chmod((dir_ + "/RO").c_str(), 0444);
  EXPECT_EQ(writeWhole("RO", "new"), 75);
  EXPECT_EQ(scratch_.read("RO"), "keep");
  EXPECT_EQ(scratch_.names(), Names{"RO"});
}

TEST_F(PosixFileSystemTest, FailuresOnRealFaults) {
  mkdir((dir_ + "/ADIR").c_str(), 0755);
  EXPECT_EQ(writeWhole("\\NOPE\\X", "x"), 76);
  EXPECT_EQ(writeWhole("adir", "x"), 75) << "a directory of that name";
  ASSERT_EQ(symlink("/dev/full", (dir_ + "/FULL").c_str()), 0);
  EXPECT_EQ(writeWhole("FULL", "x"), 61) << "a device is written in place";
  EXPECT_EQ(scratch_.names(), (Names{"ADIR", "FULL"}));
}

TEST_F(PosixFileSystemTest, MoreFailuresOnRealFaults) {
  ASSERT_EQ(symlink("LOOP", (dir_ + "/LOOP").c_str()), 0);
  EXPECT_EQ(writeWhole("LOOP", "x"), 51) << "a link to itself";
  EXPECT_EQ(inChild([&] {
              rlimit limit{3, 3};  // only the standard streams
              setrlimit(RLIMIT_NOFILE, &limit);
              return writeWhole("X", "x");
            }),
            67)
      << "no free handle";
  DriveRoots roots = rootsAt(dir_);
  roots.mapped[3] = dir_ + "/missing";
  PosixFileSystem withD(roots);
  OutputFiles files(withD);
  EXPECT_EQ(failureOf([&] { files.openOutput(1, "D:\\X"); }), 53)
      << "a drive whose directory is missing";
  EXPECT_EQ(scratch_.names(), Names{"LOOP"});
}

TEST_F(PosixFileSystemTest, FifoWithoutReaderIsNotReadyAndDevNullTakesTheBytes) {
  ASSERT_EQ(mkfifo((dir_ + "/BATCHFLE").c_str(), 0644), 0);
  EXPECT_EQ(writeWhole("BATCHFLE", "x"), 71) << "at once, not waiting for a reader";
  EXPECT_TRUE(S_ISFIFO(modeOf("BATCHFLE")));
  ASSERT_EQ(symlink("/dev/null", (dir_ + "/NULL").c_str()), 0);
  EXPECT_EQ(writeWhole("NULL", "x"), 0);
  EXPECT_EQ(scratch_.names(), (Names{"BATCHFLE", "NULL"}));
}

TEST_F(PosixFileSystemTest, CrashWhileWritingRemovesTheUnfinishedFile) {
  scratch_.write("BATCHFLE", "old");
  int status = inChild([&] {
    installSignalHandlers();
    files_.openOutput(1, "BATCHFLE");
    files_.fileText(1, "half");
    raise(SIGSEGV);
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGSEGV);
  EXPECT_EQ(scratch_.read("BATCHFLE"), "old");
  EXPECT_EQ(scratch_.names(), Names{"BATCHFLE"});
}

TEST_F(PosixFileSystemTest, TwoWritersAtOnceNeverMix) {
  // Each round two processes write the same name, started together; the file
  // is always one writer's whole file.
  std::string first(3000, 'a'), second(2000, 'b');
  for (int round = 0; round < 40; ++round) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
      writers[i] = fork();
      if (writers[i] == 0) {
        char byte;
        close(go[1]);
        if (read(go[0], &byte, 1) != 0) _exit(9);
        int failure = failureOf([&] {
          files_.openOutput(1, "BATCHFLE");
          const std::string& text = i == 0 ? first : second;
          for (size_t at = 0; at < text.size(); at += 100) files_.fileText(1, text.substr(at, 100));
          files_.closeFile(1);
        });
        _exit(failure);
      }
    }
    close(go[0]);
    close(go[1]);  // both start now
    for (pid_t writer : writers) {
      int status = 0;
      waitpid(writer, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    }
    std::string file = scratch_.read("BATCHFLE");
    EXPECT_TRUE(file == first || file == second) << round << ": " << file.size() << " bytes";
    EXPECT_EQ(scratch_.names(), Names{"BATCHFLE"}) << round;
  }
}

// In a private mount namespace (root only, as CI runs), the scratch
// directory bound read-only is a write-protected disk.
TEST_F(PosixFileSystemTest, ReadOnlyFileSystemIsWriteProtected) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  scratch_.write("OLD", "keep");
  int status = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) ||
        mount(nullptr, dir_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)) {
      return 99;
    }
    int newFile = writeWhole("X", "x"), oldFile = writeWhole("OLD", "x");
    return newFile == 70 && oldFile == 70 ? 70 : newFile * 100 + oldFile;
  });
  if (status == 99) GTEST_SKIP() << "mount namespaces are not allowed here";
  EXPECT_EQ(status, 70);
  EXPECT_EQ(scratch_.read("OLD"), "keep");
  EXPECT_EQ(scratch_.names(), Names{"OLD"});
}

// Faults of the system calls behind a close, provoked through FileCalls: one
// call of one kind fails with an error number, as a broken disk or a network
// file system would make it.
struct CallFault {
  int call = 0;  // which call of the faulty kind fails, from 1
  int error = 0;
  int calls = 0;
};
CallFault fault;
mode_t modeAtChange = 0;  // the temporary file's mode when fchmod was called

bool faultNow() {
  if (++fault.calls != fault.call) return false;
  errno = fault.error;
  return true;
}
int faultyFsync(int fd) {
  return faultNow() ? -1 : ::fsync(fd);
}
int faultyClose(int fd) {
  if (!faultNow()) return ::close(fd);
  ::close(fd);
  errno = fault.error;
  return -1;
}
int faultyRename(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return faultNow() ? -1 : ::renameat(fromDirectory, from, toDirectory, to);
}
int observedFchmod(int fd, mode_t mode) {
  struct stat info {};
  fstat(fd, &info);
  modeAtChange = info.st_mode & 07777;
  return faultNow() ? -1 : ::fchmod(fd, mode);
}

TEST_F(PosixFileSystemTest, EachFailureOfACloseIsReportedAndOnlyTheLastKeepsTheNewFile) {
  struct Case {
    const char* call;
    int number;  // of that kind of call
    int error;
    int failure;
    bool newFileStands;
  };
  const Case cases[] = {
      {"fsync", 1, ENOSPC, 61, false},  {"fsync", 1, EIO, 72, false},
      {"close", 1, EDQUOT, 61, false},  {"close", 1, EIO, 72, false},
      {"rename", 1, EACCES, 75, false}, {"rename", 1, EXDEV, 51, false},
      {"fsync", 2, EIO, 72, true},  // the directory, after the rename
  };
  for (const Case& c : cases) {
    std::string name = std::string(c.call) + std::to_string(c.error);
    scratch_.write(name, "old");
    fault = {c.number, c.error, 0};
    FileCalls calls;
    if (std::string_view(c.call) == "fsync") calls.fsync = faultyFsync;
    if (std::string_view(c.call) == "close") calls.close = faultyClose;
    if (std::string_view(c.call) == "rename") calls.renameat = faultyRename;
    PosixFileSystem disk(rootsAt(dir_), calls);
    EXPECT_EQ(writeWholeFile(disk, name, "new"), c.failure) << name;
    EXPECT_EQ(scratch_.read(name), c.newFileStands ? "new" : "old") << name;
    unlink((dir_ + "/" + name).c_str());
    EXPECT_EQ(scratch_.names(), Names{}) << name << ": no temporary file left";
  }
}

TEST_F(PosixFileSystemTest, AReplacementIsNeverWiderThanTheOldFileWhileItIsWritten) {
  fault = {};
  PosixFileSystem disk(rootsAt(dir_), FileCalls{.fchmod = observedFchmod});
  OutputFiles files(disk);
  for (mode_t old : {0600u, 0640u, 0644u, 0604u}) {
    scratch_.write("PRIVATE", "old");
    chmod((dir_ + "/PRIVATE").c_str(), old);
    modeAtChange = 0777;
    files.openOutput(1, "PRIVATE");
    EXPECT_EQ(modeAtChange, 0600u) << "made private, before its mode is set";
    Names names = scratch_.names();
    ASSERT_EQ(names.size(), 2u);
    const std::string& temporary = names[0] == "PRIVATE" ? names[1] : names[0];
    EXPECT_EQ(modeOf(temporary) & 07777, old) << "the old mode before anything is written";
    files.fileText(1, "new");
    files.closeFile(1);
    EXPECT_EQ(modeOf("PRIVATE") & 07777, old);
  }
}

TEST_F(PosixFileSystemTest, AModeThatCannotBeSetIsAFailureUnlessTheFileSystemHasNoModes) {
  for (auto [error, failure] : {std::pair{EPERM, 0}, std::pair{EIO, 72}}) {
    scratch_.write("OLD", "old");
    chmod((dir_ + "/OLD").c_str(), 0640);
    fault = {1, error, 0};
    PosixFileSystem disk(rootsAt(dir_), FileCalls{.fchmod = observedFchmod});
    EXPECT_EQ(writeWholeFile(disk, "OLD", "new"), failure) << error;
    EXPECT_EQ(scratch_.read("OLD"), failure ? "old" : "new") << error;
    EXPECT_EQ(scratch_.names(), Names{"OLD"}) << error;
  }
}

// The failures this host can produce are those the failure table marks so:
// every host error's, no such drive, a full disk, and the core's own.
TEST(DosErrorFor, TheFailureTableMarksWhatThisHostProduces) {
  std::set<int> produced = {failureForDosError({false, 15}), 61, 5, 6, 11, 14, 54, 55, 64};
  for (int error = 1; error < 134; ++error) produced.insert(failureForDosError(dosErrorFor(error)));
  EXPECT_EQ(produced, std::set<int>(std::begin(kPosixFailures), std::end(kPosixFailures)));
}

TEST(DosErrorFor, HostErrorsOntoTheDosTables) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, {false, 3}}, {ENOTDIR, {false, 3}}, {EACCES, {false, 5}}, {EPERM, {false, 5}},
      {EISDIR, {false, 5}}, {ETXTBSY, {false, 5}}, {EMFILE, {false, 4}}, {ENFILE, {false, 4}},
      {EROFS, {true, 0}},   {ENOSPC, {false, 5}},  {EDQUOT, {false, 5}}, {EIO, {true, 10}},
      {ENXIO, {true, 2}},   {ENODEV, {true, 2}},   {ENOMEM, {false, 8}}, {ELOOP, {false, 0}},
  };
  for (auto [error, dos] : cases) EXPECT_EQ(dosErrorFor(error), dos) << error;
  // And the failure numbers they give.
  EXPECT_EQ(failureForDosError(dosErrorFor(EROFS)), 70);
  EXPECT_EQ(failureForDosError(dosErrorFor(EMFILE)), 67);
  EXPECT_EQ(failureForDosError(dosErrorFor(ENXIO)), 71);
  EXPECT_EQ(failureForDosError(dosErrorFor(EIO)), 72);
  EXPECT_EQ(failureForDosError(dosErrorFor(EINVAL)), 51);
}

}  // namespace
}  // namespace vx
