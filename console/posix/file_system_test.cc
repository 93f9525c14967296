#include "console/posix/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "console/dosbox_config.h"
#include "console/drive_map.h"
#include "console/failure.h"
#include "console/output_files.h"
#include "console/posix/signals.h"
#include "console/run_notes.h"
#include "console/testing/as_nobody.h"
#include "console/testing/dos_files.h"
#include "console/testing/memory_console.h"
#include "console/testing/memory_host.h"
#include "console/testing/scratch_directory.h"
#include "generated/console/posix/failures.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;

// The DOS error a call gave, or nothing when it succeeded.
template <typename T>
std::optional<DosError> errorOf(const Result<T>& result) {
  if (result.ok()) return std::nullopt;
  return result.error().error;
}

// The failure, with its explanation, of writing `text` under the DOS name
// and closing it; failure 0 when there is none.
ProgramFailure failureWriting(DriveFileSystem& disk, std::string_view dosName,
                              std::string_view text) {
  OutputFiles files(disk);
  ProgramFailure caught;
  try {
    files.openOutput(1, dosName);
    files.fileText(1, text);
    files.closeFile(1);
  } catch (const ProgramFailure& failure) {
    caught = failure;
  }
  files.closeAllFiles();
  return caught;
}

// This host's files in a working directory, reached by DOS paths as the
// programs reach them.
struct PosixHostFiles {
  PosixHostFiles(const std::string& dir, FileCalls calls) : host(heldFileSystem(dir, calls)) {}
  std::unique_ptr<PosixFileSystem> host;
};
struct PosixDisk : PosixHostFiles, DriveFileSystem {
  explicit PosixDisk(const std::string& dir, FileCalls calls = {}, const DriveMap& drives = {})
      : PosixHostFiles(dir, calls), DriveFileSystem(*host, drives) {}
};

class PosixFileSystemTest : public ::testing::Test {
 protected:
  explicit PosixFileSystemTest(ScratchDirectory::Reach reach = ScratchDirectory::Reach::kThisUser)
      : scratch_(reach) {}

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
  PosixDisk disk_{dir_};
  OutputFiles files_{disk_};
};

// For steps taken as another user, who must reach the scratch directory
// whatever TMPDIR is.
class PosixFileSystemAsNobody : public PosixFileSystemTest {
 protected:
  PosixFileSystemAsNobody() : PosixFileSystemTest(ScratchDirectory::Reach::kEveryUser) {}
  void SetUp() override {
    if (scratch_.reachedByEveryUser()) return;
    if (std::getenv("CI")) FAIL() << "neither /tmp nor /var/tmp is a directory every user reaches";
    GTEST_SKIP() << "neither /tmp nor /var/tmp is a directory every user reaches";
  }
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
  for (auto [mask, mode] : {std::pair{022u, 0644u}, std::pair{0u, 0666u}}) {
    mode_t old = umask(mask);
    EXPECT_EQ(writeWhole("batchfle", ""), 0);
    umask(old);
    EXPECT_EQ(scratch_.names(), Names{"BATCHFLE"});
    EXPECT_EQ(modeOf("BATCHFLE") & 07777, mode) << std::oct << mask;
    remove((dir_ + "/BATCHFLE").c_str());
  }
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

// A file is read-only when nobody may write it, whatever else its mode
// allows; one that anybody may write is replaced by whoever is allowed to.
TEST_F(PosixFileSystemTest, ReadOnlyFileIsRefusedWhoeverRuns) {
  struct Case {
    mode_t mode;
    bool readOnly;
    bool replacedOnlyByRoot;  // others than root are refused by the kernel
  };
  const Case cases[] = {
      {0444, true, false},  {0445, true, false},  // only others may run it
      {0644, false, false}, {0464, false, true},  // only its group may write it
      {0446, false, true},                        // only others may write it
  };
  for (auto [mode, readOnly, replacedOnlyByRoot] : cases) {
    if (replacedOnlyByRoot && geteuid() != 0) continue;
    scratch_.write("RO", "keep");
    ASSERT_EQ(chmod((dir_ + "/RO").c_str(), mode), 0);
    EXPECT_EQ(writeWhole("RO", "new"), readOnly ? 75 : 0) << std::oct << mode;
    EXPECT_EQ(scratch_.read("RO"), readOnly ? "keep" : "new") << std::oct << mode;
    EXPECT_EQ(scratch_.names(), Names{"RO"}) << std::oct << mode;
    remove((dir_ + "/RO").c_str());
  }
}

TEST_F(PosixFileSystemTest, FailuresOnRealFaults) {
  mkdir((dir_ + "/ADIR").c_str(), 0755);
  EXPECT_EQ(writeWhole("\\NOPE\\X", "x"), 76);
  EXPECT_EQ(writeWhole("adir", "x"), 75) << "a directory of that name";
  ASSERT_EQ(symlink("/dev/full", (dir_ + "/FULL").c_str()), 0);
  EXPECT_EQ(writeWhole("FULL", "x"), 61) << "a device is written in place";
  EXPECT_EQ(scratch_.names(), (Names{"ADIR", "FULL"}));
}

// The drive's own directory, walked to as a file, is a directory, not a file.
TEST_F(PosixFileSystemTest, TheDrivesOwnDirectoryIsNoFile) {
  Descriptor directory(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(directory.get(), 0);
  for (const std::string& path : {dir_, dir_ + "/"}) {
    HostPath way = walkHostPath(path, WalkStart{directory.get(), dir_, "SHOWN"});
    ASSERT_TRUE(way.error) << path;
    EXPECT_EQ(way.error->words, "Is a directory") << path;
    EXPECT_EQ(way.path, "SHOWN" + path.substr(dir_.size())) << path;
  }
}

// A directory missing on the way is named, whatever follows it, and the host
// path shown goes on with the names as given.
TEST_F(PosixFileSystemTest, AMissingDirectoryIsNamedAsTheFirstThatIsNotThere) {
  scratch_.write("FILE", "");
  const struct {
    const char* dosPath;
    const char* missing;
    const char* shown;
  } cases[] = {
      {"\\NOPE\\SUB\\X", "/NOPE", "/NOPE/SUB/X"},
      {"FILE\\SUB\\X", "/FILE", "/FILE/SUB/X"},
  };
  for (const auto& c : cases) {
    ProgramFailure failure = failureWriting(disk_, c.dosPath, "x");
    EXPECT_EQ(failure.failure, 76) << c.dosPath;
    EXPECT_TRUE(failure.explanation.ends_with(": there is no directory " + dir_ + c.missing))
        << failure.explanation;
    EXPECT_EQ(disk_.hostPath(c.dosPath), dir_ + c.shown);
  }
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
  DriveMap drives;
  drives.mapped[3] = dir_ + "/missing";
  PosixDisk withD(dir_, {}, drives);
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

// What an earlier call left in errno changes nothing: a file replaced, one
// written in place and one read.
TEST_F(PosixFileSystemTest, WhatAnEarlierCallLeftInErrnoChangesNothing) {
  scratch_.write("OLD", "old");
  ASSERT_EQ(symlink("/dev/null", (dir_ + "/NULL").c_str()), 0);
  for (int left : {EEXIST, EINTR}) {
    errno = left;
    EXPECT_EQ(writeWhole("OLD", "new"), 0) << std::strerror(left);
    errno = left;
    EXPECT_EQ(writeWhole("NULL", "x"), 0) << std::strerror(left);
    errno = left;
    Result<std::string> read = readWholeFile(dir_ + "/OLD");
    EXPECT_TRUE(read.ok() && *read == "new") << std::strerror(left);
  }
  EXPECT_EQ(scratch_.names(), (Names{"NULL", "OLD"}));
}

TEST_F(PosixFileSystemTest, CrashWhileWritingRemovesTheUnfinishedFile) {
  scratch_.write("BATCHFLE", "old");
  int status = inChild([&] {
    installSignalHandlers();
    // Files finished before it leave nothing to remove behind them.
    for (const char* done : {"A", "B", "C", "D", "E"}) {
      files_.openOutput(1, done);
      files_.closeFile(1);
    }
    files_.openOutput(1, "BATCHFLE");
    files_.fileText(1, "half");
    raise(SIGSEGV);
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGSEGV);
  EXPECT_EQ(scratch_.read("BATCHFLE"), "old");
  EXPECT_EQ(scratch_.names(), (Names{"A", "B", "BATCHFLE", "C", "D", "E"}));
}

// Whatever files are being written when the run crashes, none is left
// beside the ones put in place before. Each step opens a name and writes to
// it, or ("-NAME") puts it in place.
TEST_F(PosixFileSystemTest, CrashRemovesEveryUnfinishedFileOfTheRun) {
  struct Case {
    const char* what;
    int signal;
    std::vector<std::string> steps;
    Names left;
  };
  const Case cases[] = {
      {"two at once", SIGBUS, {"VORTELIX.CFG", "VORTELIX.BAT"}, {}},
      {"a short name after a longer one was put in place",
       SIGABRT,
       {"LONGNAME.TXT", "-LONGNAME.TXT", "B"},
       {"LONGNAME.TXT"}},
      {"one after another, more than are ever open at once",
       SIGFPE,
       {"A", "-A", "B", "-B", "C", "-C", "D", "-D", "E"},
       {"A", "B", "C", "D"}},
      {"four at once after one was put in place", SIGILL, {"A", "-A", "B", "C", "D", "E"}, {"A"}},
      {"the last of five at once put in place", SIGSEGV, {"A", "B", "C", "D", "E", "-E"}, {"E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = inChild([&] {
      installSignalHandlers();
      std::vector<std::string> opened;
      for (const std::string& step : c.steps) {
        if (step[0] == '-') {
          auto number = std::find(opened.begin(), opened.end(), step.substr(1)) - opened.begin();
          files_.closeFile(static_cast<int>(number) + 1);
        } else {
          opened.push_back(step);
          files_.openOutput(static_cast<int>(opened.size()), step);
          files_.fileText(static_cast<int>(opened.size()), "new");
        }
      }
      raise(c.signal);
      return 0;
    });
    EXPECT_EQ(status, 128 + c.signal);
    EXPECT_EQ(scratch_.names(), c.left);
    for (const std::string& name : scratch_.names()) std::filesystem::remove(dir_ + "/" + name);
  }
}

// A file whose temporary path is too long for a crash to remove is written
// all the same, and the files written beside it are still removed by a
// crash: the long path takes no other file's place.
TEST_F(PosixFileSystemTest, APathTooLongToRemoveOnCrashLeavesTheOthersRemovable) {
  // The directory's path and "/.X." with 8 letters: PATH_MAX bytes exactly.
  std::string deep = dir_;
  while (deep.size() < PATH_MAX - 12) {
    deep += '/' + std::string(std::min<size_t>(200, PATH_MAX - 12 - deep.size() - 1), 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep.size();
  }
  ASSERT_EQ(deep.size() + std::string("/.X.abcdefgh").size(), size_t{PATH_MAX});
  PosixDisk deepDisk(deep);
  OutputFiles deepFiles(deepDisk);
  int status = inChild([&] {
    installSignalHandlers();
    for (int n : {1, 2}) files_.openOutput(n, n == 1 ? "A" : "B");
    files_.closeFile(1);
    deepFiles.openOutput(1, "X");
    files_.openOutput(3, "C");
    deepFiles.closeFile(1);
    files_.openOutput(4, "D");
    raise(SIGSEGV);
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGSEGV);
  EXPECT_EQ(scratch_.names(), (Names{"A", deep.substr(dir_.size() + 1, 200)}));
  EXPECT_TRUE(std::filesystem::exists(deep + "/X"));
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

TEST_F(PosixFileSystemTest, AReplacementKeepsTheOwnerAndGroupOfTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own a file of another user and group";
  for (auto [uid, gid] : {std::pair{0u, nobody().pw_gid}, std::pair{nobody().pw_uid, 0u}}) {
    scratch_.write("BATCHFLE", "old");
    ASSERT_EQ(chown((dir_ + "/BATCHFLE").c_str(), uid, gid), 0);
    EXPECT_EQ(writeWhole("BATCHFLE", "new"), 0);
    struct stat info {};
    ASSERT_EQ(stat((dir_ + "/BATCHFLE").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, uid);
    EXPECT_EQ(info.st_gid, gid);
    EXPECT_EQ(scratch_.read("BATCHFLE"), "new");
  }
  // A new file takes a set-group-ID directory's group, not the old file's.
  scratch_.makeDirectory("SHARED");
  ASSERT_EQ(chown((dir_ + "/SHARED").c_str(), 0, nobody().pw_gid), 0);
  ASSERT_EQ(chmod((dir_ + "/SHARED").c_str(), 02775), 0);
  scratch_.write("SHARED/BATCHFLE", "old");
  ASSERT_EQ(chown((dir_ + "/SHARED/BATCHFLE").c_str(), geteuid(), getegid()), 0);
  EXPECT_EQ(writeWhole("\\SHARED\\BATCHFLE", "new"), 0);
  struct stat info {};
  ASSERT_EQ(stat((dir_ + "/SHARED/BATCHFLE").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, getegid());
  EXPECT_EQ(scratch_.read("SHARED/BATCHFLE"), "new");
}

// Names that differ only in case: the exact one is taken, else the first
// that matches; a directory the same way. (The file system is asked in each
// spelling; the programs ask in upper case.)
TEST_F(PosixFileSystemTest, TheExactCaseIsTakenWhenNamesDifferOnlyInCase) {
  const Names spellings = {"BATCHFLE", "Batchfle", "batchfle"};
  for (const std::string& name : spellings) scratch_.makeDirectory("dir/" + name);
  auto writeAs = [&](const std::string& dosPath, const std::string& text) {
    Result<std::unique_ptr<NewFile>> file = disk_.create(dosPath);
    return file.ok() && (*file)->write(text).ok() && !(*file)->close().error;
  };
  for (const std::string& name : spellings) {
    for (const std::string& other : spellings) scratch_.write(other, "old");
    EXPECT_TRUE(writeAs(name, "new"));
    EXPECT_TRUE(writeAs("DIR\\" + name + "\\X", name));
    for (const std::string& other : spellings) {
      EXPECT_EQ(scratch_.read(other), other == name ? "new" : "old") << name << ", " << other;
      EXPECT_EQ(scratch_.exists("dir/" + other + "/X"), other == name) << name << ", " << other;
      std::filesystem::remove(dir_ + "/dir/" + other + "/X");
    }
  }
}

// A directory that may be searched but not listed: a name in it is found
// when spelt exactly, and one that is not is no "path not found".
TEST_F(PosixFileSystemAsNobody, ADirectoryThatCannotBeListedIsStillSearched) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user who cannot list a directory";
  for (const char* sub : {"SUB", "Other"}) {
    scratch_.makeDirectory(std::string("pub/") + sub);
    chmod((dir_ + "/pub/" + sub).c_str(), 0777);
  }
  chmod(dir_.c_str(), 0755);
  chmod((dir_ + "/pub").c_str(), 0711);
  struct Case {
    const char* dosPath;
    int failure;
  };
  for (Case c : {Case{"PUB\\SUB\\X", 0}, Case{"PUB\\OTHER\\Y", 75}}) {
    EXPECT_EQ(asNobody([&] { return writeWhole(c.dosPath, "new"); }), c.failure) << c.dosPath;
  }
  EXPECT_EQ(scratch_.read("pub/SUB/X"), "new");
  const std::string expected = "cannot create PUB\\OTHER\\Y (" + dir_ +
                               "/pub/OTHER/Y): cannot list " + dir_ + "/pub: Permission denied";
  int said = asNobody([&] {
    return failureWriting(disk_, "PUB\\OTHER\\Y", "new").explanation == expected ? 0 : 1;
  });
  EXPECT_EQ(said, 0) << "the file named where it is, and the directory that could not be listed";
}

// A working directory that cannot be opened gives no file system at all,
// only the error of the open, with the directory's path: one the user may
// not enter, and one opened with no descriptor left.
TEST_F(PosixFileSystemAsNobody, AWorkingDirectoryThatCannotBeOpenedGivesOnlyTheError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  scratch_.makeDirectory("closed");
  chmod(dir_.c_str(), 0755);
  chmod((dir_ + "/closed").c_str(), 0);
  const std::string closed = std::filesystem::canonical(dir_).string() + "/closed";
  // The process's own working directory: the failure of the error, when its
  // words and path are as expected.
  auto failureOpening = [&](const char* words) {
    Result<std::unique_ptr<PosixFileSystem>> files = PosixFileSystem::open();
    if (files.ok()) return 0;
    bool said = files.error().words == words && files.error().path == closed;
    return said ? failureForDosError(files.error().error) : 1;
  };
  EXPECT_EQ(inChild([&] {
              if (chdir(closed.c_str()) != 0) return 98;
              return asNobody([&] { return failureOpening("Permission denied"); });
            }),
            75);
  chmod(closed.c_str(), 0311);
  EXPECT_EQ(inChild([&] {
              if (chdir(closed.c_str()) != 0) return 98;
              return asNobody([&] { return failureOpening(""); });
            }),
            0)
      << "one that may be entered but not listed is held";
  chmod(closed.c_str(), 0755);
  int status = inChild([&] {
    int lowest = dup(0);
    rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    if (lowest < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0 || chdir(closed.c_str()) != 0) {
      return 99;
    }
    return failureOpening("Too many open files");
  });
  EXPECT_EQ(status, 67);
}

// In a directory anyone may write, without the sticky bit, a file that the
// user may not write is not replaced, though a new file could take its name.
TEST_F(PosixFileSystemAsNobody, AFileThatMayNotBeWrittenIsNotReplacedInADirectoryOpenToAll) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own a file another user runs into";
  chmod(dir_.c_str(), 0777);
  scratch_.write("VORTELIX.CFG", "root's");
  chmod((dir_ + "/VORTELIX.CFG").c_str(), 0644);
  int said = asNobody([&] {
    ProgramFailure failure = failureWriting(disk_, "VORTELIX.CFG", "nobody's");
    return failure.failure != 75                                   ? 1
           : !failure.explanation.ends_with(": Permission denied") ? 2
                                                                   : 0;
  });
  EXPECT_EQ(said, 0) << "1: not failure 75, 2: another reason";
  EXPECT_EQ(scratch_.read("VORTELIX.CFG"), "root's");
  struct stat info {};
  ASSERT_EQ(stat((dir_ + "/VORTELIX.CFG").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(scratch_.names(), Names{"VORTELIX.CFG"});
}

// A directory that may be written and searched but not read cannot be
// flushed: the file is put in place all the same, and its place may not
// survive a crash (failure 72).
TEST_F(PosixFileSystemAsNobody, AFileInADirectoryThatCannotBeReadIsPutInPlaceUnflushed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user who cannot read a directory";
  scratch_.makeDirectory("DROP");
  scratch_.write("DROP/BATCHFLE", "old");
  ASSERT_EQ(chown((dir_ + "/DROP/BATCHFLE").c_str(), nobody().pw_uid, nobody().pw_gid), 0);
  chmod(dir_.c_str(), 0755);
  chmod((dir_ + "/DROP").c_str(), 0333);
  int said = asNobody([&] {
    ProgramFailure failure = failureWriting(disk_, "DROP\\BATCHFLE", "new");
    std::string words = " is in place, but its place may not survive a crash: Permission denied";
    return failure.failure != 72 ? 1 : !failure.explanation.ends_with(words) ? 2 : 0;
  });
  EXPECT_EQ(said, 0) << "1: not failure 72, 2: another reason";
  EXPECT_EQ(scratch_.read("DROP/BATCHFLE"), "new");
  EXPECT_EQ(scratch_.names(), Names{"DROP"});
  auto entries = std::filesystem::directory_iterator(dir_ + "/DROP");
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "nothing left beside it";
}

// A device or FIFO written in place: its descriptor is gone after the close,
// and after a drop.
TEST_F(PosixFileSystemTest, ADeviceOrFifoDescriptorIsGoneAfterItsClose) {
  ASSERT_EQ(mkfifo((dir_ + "/FIFO").c_str(), 0644), 0);
  int reader = open((dir_ + "/FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(symlink("/dev/null", (dir_ + "/NULL").c_str()), 0);
  auto descriptors = [] {
    auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return std::distance(begin(entries), end(entries));
  };
  for (const char* name : {"FIFO", "NULL"}) {
    auto before = descriptors();
    Result<std::unique_ptr<NewFile>> file = disk_.create(name);
    ASSERT_TRUE(file.ok()) << name;
    EXPECT_EQ(descriptors(), before + 1) << name;
    EXPECT_EQ(errorOf((*file)->write("x")), std::nullopt) << name;
    Closed closed = (*file)->close();
    EXPECT_FALSE(closed.error) << name;
    EXPECT_TRUE(closed.inPlace) << name;
    EXPECT_EQ(descriptors(), before) << name << ": the descriptor is closed";
    file->reset();
    EXPECT_EQ(descriptors(), before) << name << ": and not closed again";
    EXPECT_TRUE(disk_.create(name).ok()) << name;
    EXPECT_EQ(descriptors(), before) << name << ": a dropped one is closed too";
  }
  close(reader);
  EXPECT_EQ(scratch_.names(), (Names{"FIFO", "NULL"}));
}

// A FIFO whose reader went away takes no more: the write fails with the
// host's error, not as a full disk would.
TEST_F(PosixFileSystemTest, AFifoWhoseReaderLeftRefusesTheWrite) {
  ASSERT_EQ(mkfifo((dir_ + "/FIFO").c_str(), 0644), 0);
  int reader = open((dir_ + "/FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Result<std::unique_ptr<NewFile>> file = disk_.create("FIFO");
  ASSERT_TRUE(file.ok());
  close(reader);
  auto* before = signal(SIGPIPE, SIG_IGN);
  Result<size_t> written = (*file)->write("x");
  signal(SIGPIPE, before);
  ASSERT_FALSE(written.ok()) << *written << " bytes taken";
  EXPECT_EQ(written.error().words, "Broken pipe");
}

// A link swapped in for a device just before it is opened to be written in
// place is not followed: the file it leads to is replaced whole or left, never
// written over in part.
TEST_F(PosixFileSystemTest, ALinkSwappedInForADeviceIsNotWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a device node";
  if (mknod((dir_ + "/NODE").c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "device nodes may not be made here: " << std::strerror(errno);
  }
  ASSERT_EQ(symlink("victim", (dir_ + "/other").c_str()), 0);
  pid_t swapper = fork();
  if (swapper == 0) {
    for (;;) {
      renameat2(AT_FDCWD, (dir_ + "/NODE").c_str(), AT_FDCWD, (dir_ + "/other").c_str(),
                RENAME_EXCHANGE);
    }
  }
  std::string victim = "old";
  for (int i = 0; i < 300 && (victim == "old" || victim == "x"); ++i) {
    scratch_.write("victim", "old");
    writeWhole("NODE", "x");
    victim = scratch_.read("victim");
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_TRUE(victim == "old" || victim == "x") << victim;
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
    // Made after the mount: a disk made before holds the directory beneath it.
    PosixDisk mounted(dir_);
    int newFile = writeWholeFile(mounted, "X", "x"), oldFile = writeWholeFile(mounted, "OLD", "x");
    return newFile == 70 && oldFile == 70 ? 70 : newFile * 100 + oldFile;
  });
  if (status == 99) GTEST_SKIP() << "mount namespaces are not allowed here";
  EXPECT_EQ(status, 70);
  EXPECT_EQ(scratch_.read("OLD"), "keep");
  EXPECT_EQ(scratch_.names(), Names{"OLD"});
}

// As root, with "nobody" planting links and files in directories of each
// kind: a planted one is used only where the kernel's protected-symlinks and
// protected-regular rules allow it, even on a machine that sets them to 0.
TEST(PlantedLinks, AreFollowedOnlyAsTheKernelAllowsAndFilesOfOthersAreNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links and files as another user";
  enum class Planted : uint8_t { kLinkToFile, kLinkToMissing, kLinkToDirectory, kFile };
  struct Case {
    const char* what;
    mode_t mode;             // of the directory the thing is planted in
    bool directoryOfNobody;  // else root's
    Planted planted;
    bool ofNobody;  // else root's own
    int failure;
  };
  const Case cases[] = {
      {"another's link to a file, sticky and open to all", 01777, false, Planted::kLinkToFile, true,
       75},
      {"another's dangling link, sticky and open to all", 01777, false, Planted::kLinkToMissing,
       true, 75},
      {"another's link as a directory on the way", 01777, false, Planted::kLinkToDirectory, true,
       75},
      {"another's file, sticky and open to all", 01777, false, Planted::kFile, true, 75},
      {"one's own link there", 01777, false, Planted::kLinkToFile, false, 0},
      {"one's own dangling link there", 01777, false, Planted::kLinkToMissing, false, 0},
      {"one's own link as a directory there", 01777, false, Planted::kLinkToDirectory, false, 0},
      {"the directory owner's link", 01777, true, Planted::kLinkToFile, true, 0},
      {"one's own link in another's sticky directory", 01777, true, Planted::kLinkToFile, false, 0},
      {"the directory owner's file", 01777, true, Planted::kFile, true, 0},
      {"another's link, open to all, not sticky", 0777, false, Planted::kLinkToFile, true, 0},
      {"another's dangling link, not sticky", 0777, false, Planted::kLinkToMissing, true, 0},
      {"another's link, sticky, not open to all", 01775, false, Planted::kLinkToFile, true, 0},
      {"another's link as a directory, ordinary", 0755, false, Planted::kLinkToDirectory, true, 0},
      {"another's file, not sticky", 0777, false, Planted::kFile, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory s;
    s.makeDirectory("SHARED");
    s.makeDirectory("real");
    s.write("target", "old");
    std::string shared = s / "SHARED";
    uid_t owner = c.ofNobody ? nobody().pw_uid : 0;
    ASSERT_EQ(chown(shared.c_str(), c.directoryOfNobody ? nobody().pw_uid : 0, 0), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
    std::string dosPath = "SHARED\\VORTELIX.CFG";
    std::string written = "target";  // where the new file is to land
    std::string planted = shared + "/VORTELIX.CFG";
    switch (c.planted) {
      case Planted::kLinkToFile:
        ASSERT_EQ(symlink((s / "target").c_str(), planted.c_str()), 0);
        break;
      case Planted::kLinkToMissing:
        ASSERT_EQ(symlink((s / "missing").c_str(), planted.c_str()), 0);
        written = "missing";
        break;
      case Planted::kLinkToDirectory:
        planted = shared + "/DL";
        ASSERT_EQ(symlink((s / "real").c_str(), planted.c_str()), 0);
        dosPath = "SHARED\\DL\\VORTELIX.CFG";
        written = "real/VORTELIX.CFG";
        break;
      case Planted::kFile:
        s.write("SHARED/VORTELIX.CFG", "old");
        written = "SHARED/VORTELIX.CFG";
        break;
    }
    ASSERT_EQ(lchown(planted.c_str(), owner, 0), 0);
    std::string before = s.exists(written) ? s.read(written) : "(none)";

    PosixDisk disk(s.path());
    ProgramFailure failure = failureWriting(disk, dosPath, "new");
    EXPECT_EQ(failure.failure, c.failure) << failure.explanation;
    EXPECT_EQ(s.exists(written) ? s.read(written) : "(none)", c.failure ? before : "new");
    struct stat info {};
    ASSERT_EQ(lstat(planted.c_str(), &info), 0) << "the planted one is still there";
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.planted != Planted::kFile);
    bool linkRefused = c.failure && c.planted != Planted::kFile;
    EXPECT_EQ(errorOf(disk.read(dosPath)),
              linkRefused ? std::optional(kAccessDenied) : std::nullopt)
        << "read by the same rule";
    if (c.failure == 0) continue;
    std::string said = c.planted == Planted::kFile ? ": the file " : ": the symbolic link ";
    said += planted;
    said += c.planted == Planted::kFile ? " was not replaced" : " was not followed";
    said += ": another user owns it in a sticky directory that anyone may write";
    EXPECT_TRUE(failure.explanation.ends_with(said)) << failure.explanation;
    auto entries = std::filesystem::directory_iterator(shared);
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "nothing left beside it";
  }
}

// A held directory is named where it is now, the root as "/". Without /proc
// (an empty file system over it, in a private mount namespace), the one the
// process is in is still named by its path, and another only as it was named
// at the start.
TEST_F(PosixFileSystemTest, AHeldDirectoryIsNamedWhereItIsNowWithOrWithoutProc) {
  EXPECT_EQ(heldFileSystem("/")->canonical("."), "/");
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  std::string real = std::filesystem::canonical(dir_);
  int status = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("none", "/proc", "tmpfs", 0, nullptr) || chdir(dir_.c_str()) != 0) {
      return 99;
    }
    if (heldFileSystem(".")->canonical(".") != real) return 1;
    if (chdir("/") != 0) return 99;
    std::unique_ptr<PosixFileSystem> elsewhere = heldFileSystem(dir_);
    return elsewhere->canonical(".").empty() && elsewhere->shownPath("X") == dir_ + "/X" ? 0 : 2;
  });
  if (status == 99) GTEST_SKIP() << "mount namespaces are not allowed here";
  EXPECT_EQ(status, 0) << "1: the process's own directory, 2: another, unnamed; " << real;
}

// Two directories alike but for their file systems (the roots of two tmpfs,
// in a private mount namespace): one held while the process is in the other
// is named as itself.
TEST_F(PosixFileSystemTest, AHeldDirectoryIsNotTakenForTheProcesssOwnOfTheSameNumber) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  scratch_.makeDirectory("in");
  scratch_.makeDirectory("held");
  std::string real = std::filesystem::canonical(dir_);
  int status = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("none", (real + "/in").c_str(), "tmpfs", 0, nullptr) ||
        mount("none", (real + "/held").c_str(), "tmpfs", 0, nullptr) ||
        chdir((real + "/in").c_str()) != 0) {
      return 99;
    }
    return heldFileSystem(real + "/held")->canonical(".") == real + "/held" ? 0 : 1;
  });
  if (status == 99) GTEST_SKIP() << "mount namespaces are not allowed here";
  EXPECT_EQ(status, 0);
}

// The file system is made in `work`; then `work` is moved away and a link to
// another directory put in its place. What follows from the current
// directory lands in the directory it was made in, which is named where it
// is now, with or without a named drive above it; a path from the drive's
// root, or one that climbs out, goes by the names, following the link as the
// kernel would.
TEST(HeldWorkingDirectory, FilesLandInTheDirectoryMadeInThoughItWasSwapped) {
  for (bool namedDrive : {false, true}) {
    SCOPED_TRACE(namedDrive ? "C: named for the directory above" : "no drive named");
    ScratchDirectory s;
    std::string shared = std::filesystem::canonical(s.path()).string() + "/shared";
    s.makeDirectory("shared/work/SUB");
    s.makeDirectory("elsewhere");
    s.write("shared/work/OLD", "old");
    DriveMap drives;
    if (namedDrive) drives.mapped[2] = shared;
    PosixDisk disk(shared + "/work", {}, drives);
    ASSERT_EQ(rename((shared + "/work").c_str(), (shared + "/work.old").c_str()), 0);
    ASSERT_EQ(symlink((s / "elsewhere").c_str(), (shared + "/work").c_str()), 0);

    for (const char* dosPath : {"BATCHFLE", "SUB\\LIST", "\\VORTELIX.BAT", "C:VORTELIX.CFG"}) {
      EXPECT_EQ(writeWholeFile(disk, dosPath, dosPath), 0) << dosPath;
    }
    EXPECT_EQ(s.read("shared/work.old/BATCHFLE"), "BATCHFLE");
    EXPECT_EQ(s.read("shared/work.old/SUB/LIST"), "SUB\\LIST");
    EXPECT_EQ(s.read("shared/work.old/VORTELIX.CFG"), "C:VORTELIX.CFG");
    EXPECT_EQ(s.read(namedDrive ? "shared/VORTELIX.BAT" : "shared/work.old/VORTELIX.BAT"),
              "\\VORTELIX.BAT")
        << "the drive's root";
    EXPECT_EQ(disk.hostPath("SUB\\LIST"), shared + "/work.old/SUB/LIST") << "where it is now";
    Result<std::string> bytes = disk.read("OLD");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, "old") << "read from there too";
    EXPECT_TRUE(std::filesystem::is_empty(s / "elsewhere"));
    if (namedDrive) {
      EXPECT_EQ(writeWholeFile(disk, "..\\WORK\\CLIMBED", "x"), 0);
      EXPECT_EQ(s.read("elsewhere/CLIMBED"), "x") << "by the names, through one's own link";
    }
  }
}

// A link that another user planted on a drive's own path, in a sticky
// directory open to all, as its last name or as a directory above it: the
// drive, absolute, relative to the working directory or a mount line's, is
// refused by the rule links below a drive meet, the mount line named; one's
// own link there, and another's in a directory not open to all, are followed.
TEST(PlantedLinks, OnADrivesOwnPathAreFollowedOnlyAsTheRuleAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as another user";
  enum class Given : uint8_t { kAbsolute, kRelative, kMount, kRelativeMount };
  struct Case {
    const char* what;
    Given given;
    const char* drive;   // below the shared directory
    const char* linked;  // the name on the way that is a link
    bool ofNobody;       // else root's own
    mode_t mode;         // of the shared directory
    int failure;
  };
  const Case cases[] = {
      {"absolute, the last name", Given::kAbsolute, "drive", "drive", true, 01777, 75},
      {"absolute, a directory above", Given::kAbsolute, "up/drive", "up", true, 01777, 75},
      {"relative, the last name", Given::kRelative, "drive", "drive", true, 01777, 75},
      {"relative, a directory above", Given::kRelative, "up/drive", "up", true, 01777, 75},
      {"a mount, the last name", Given::kMount, "drive", "drive", true, 01777, 75},
      {"a mount, a directory above", Given::kMount, "up/drive", "up", true, 01777, 75},
      {"a relative mount", Given::kRelativeMount, "drive", "drive", true, 01777, 75},
      {"one's own link", Given::kAbsolute, "up/drive", "up", false, 01777, 0},
      {"one's own relative link", Given::kRelative, "drive", "drive", false, 01777, 0},
      {"another's, not sticky", Given::kAbsolute, "up/drive", "up", true, 0777, 0},
      {"another's, a mount, not sticky", Given::kMount, "drive", "drive", true, 0777, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory s;
    std::string shared = std::filesystem::canonical(s.path()).string() + "/shared";
    s.makeDirectory("shared");
    s.makeDirectory("target/drive");
    ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
    std::string link = shared + "/" + c.linked;
    std::string target = std::string_view(c.linked) == "up" ? s / "target" : s / "target/drive";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.ofNobody ? nobody().pw_uid : 0, 0), 0);

    bool relative = c.given == Given::kRelative || c.given == Given::kRelativeMount;
    std::string drive = (relative ? "" : shared + "/") + c.drive;
    DriveMap drives;
    drives.mapped[2] = drive;
    std::string origin;
    if (c.given == Given::kMount || c.given == Given::kRelativeMount) {
      std::string line = "[autoexec]\nmount c " + drive + "\n";
      DosboxMounts mounts = readDosboxMounts(line, "/home", relative ? "." : "/conf");
      mounts.file = "/conf/dosbox.conf";
      MemoryHost environment;
      drives = DriveMap::fromEnvironment(mounts, environment);
      origin = "; drive C is \"" + drive + "\" from line 2 of /conf/dosbox.conf";
    }
    s.makeDirectory("work");
    PosixDisk disk(relative ? shared : s / "work", {}, drives);
    ProgramFailure failure = failureWriting(disk, "C:\\VORTELIX.BAT", "new");
    EXPECT_EQ(failure.failure, c.failure) << failure.explanation;
    EXPECT_EQ(s.exists("target/drive/VORTELIX.BAT"), c.failure == 0);
    if (c.failure == 0) continue;
    std::string said = "cannot create C:\\VORTELIX.BAT: cannot reach the drive's directory ";
    said.append(shared).append("/").append(c.drive).append(": the symbolic link ").append(link);
    said += " was not followed: another user owns it in a sticky directory that anyone may write";
    EXPECT_EQ(failure.explanation, said + origin);
    EXPECT_EQ(errorOf(disk.read("C:\\VORTELIX.BAT")), kAccessDenied) << "read by the same rule";
  }
}

// Each drive is reached as it was when it was first used: the drive that
// holds the working directory up from the held one, another at its first
// file. Then the drive's directory is moved away and another user's link put
// in its place: the files land in the directory moved, which is named where
// it is now; a drive first used after the swap is refused. A drive whose
// directory is not there is found once it is made.
TEST(HeldWorkingDirectory, EveryDriveIsReachedAsItWasWhenFirstUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as another user";
  struct Case {
    const char* what;
    const char* drive;  // its directory, below the shared one unless relative
    const char* work;   // the working directory, below the shared one
    bool usedBefore;    // a file written on C: before the swap
    const char* dosPath;
    const char* landed;  // below the shared directory, or nothing when refused
    char letter = 'C';   // the drive's letter
  };
  const Case cases[] = {
      {"the current drive, absolute", "/drive", "drive/COMM", false, "C:\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT"},
      {"the current drive, A", "/drive", "drive/COMM", false, "A:\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT", 'A'},
      {"the current directory on it", "/drive", "drive/COMM", false, "VORTELIX.CFG",
       "drive.moved/COMM/VORTELIX.CFG"},
      {"the current drive, \".\"", ".", "drive", false, "\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT"},
      {"the current drive, relative", "..", "drive/COMM", false, "\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT"},
      {"another drive, used before", "/drive", "", true, "C:\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT"},
      {"another drive, relative, used before", "drive", "", true, "C:\\VORTELIX.BAT",
       "drive.moved/VORTELIX.BAT"},
      {"another drive, first used after", "/drive", "", false, "C:\\VORTELIX.BAT", nullptr},
      {"another drive, relative, first used after", "drive", "", false, "C:\\VORTELIX.BAT",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory s;
    std::string shared = std::filesystem::canonical(s.path()).string() + "/shared";
    s.makeDirectory("shared/drive/COMM");
    s.makeDirectory("elsewhere");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    DriveMap drives;
    drives.mapped[c.letter - 'A'] = c.drive[0] == '/' ? shared + c.drive : c.drive;
    PosixDisk disk(shared + "/" + c.work, {}, drives);
    if (c.usedBefore) {
      EXPECT_EQ(writeWholeFile(disk, "C:\\FIRST", "first"), 0);
    }
    ASSERT_EQ(rename((shared + "/drive").c_str(), (shared + "/drive.moved").c_str()), 0);
    ASSERT_EQ(symlink((s / "elsewhere").c_str(), (shared + "/drive").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/drive").c_str(), nobody().pw_uid, 0), 0);

    EXPECT_EQ(writeWholeFile(disk, c.dosPath, "new"), c.landed ? 0 : 75);
    EXPECT_TRUE(std::filesystem::is_empty(s / "elsewhere"));
    if (!c.landed) continue;
    EXPECT_EQ(s.read(std::string("shared/") + c.landed), "new");
    EXPECT_EQ(disk.hostPath(c.dosPath), shared + "/" + c.landed) << "where it is now";
  }

  ScratchDirectory s;
  DriveMap drives;
  drives.mapped[3] = s / "later";
  PosixDisk disk(s.path(), {}, drives);
  EXPECT_EQ(writeWholeFile(disk, "D:\\X", "x"), 53);
  s.makeDirectory("later");
  EXPECT_EQ(writeWholeFile(disk, "D:\\X", "x"), 0) << "made during the run";
  EXPECT_EQ(s.read("later/X"), "x");
}

// Drives whose directories share the start of their names, one inside
// another's: after some are moved, each file is named where its own drive's
// directory is now.
TEST(HeldWorkingDirectory, EachDriveIsNamedWhereItsOwnDirectoryIsNow) {
  ScratchDirectory s;
  std::string top = std::filesystem::canonical(s.path()).string();
  const struct {
    int drive;
    const char* directory;  // below the scratch directory
    const char* now;        // where it is after the moves
  } cases[] = {
      {2, "a", "a.moved"},
      {3, "ab", "ab"},
      {4, "b", "b"},
      {5, "ab/in", "in.moved"},
  };
  DriveMap drives;
  for (const auto& c : cases) {
    s.makeDirectory(c.directory);
    drives.mapped[c.drive] = top + "/" + c.directory;
  }
  PosixDisk disk(s.path(), {}, drives);
  auto dosPath = [](int drive) { return std::string(1, static_cast<char>('A' + drive)) + ":\\X"; };
  for (const auto& c : cases) EXPECT_EQ(writeWholeFile(disk, dosPath(c.drive), "first"), 0);
  ASSERT_EQ(rename((top + "/a").c_str(), (top + "/a.moved").c_str()), 0);
  ASSERT_EQ(rename((top + "/ab/in").c_str(), (top + "/in.moved").c_str()), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(disk.hostPath(dosPath(c.drive)), top + "/" + c.now + "/X") << c.directory;
  }
  DriveMap withMissing = drives;
  withMissing.mapped[6] = top + "/ax";  // begins as a moved drive's name did
  DriveFileSystem missing(*disk.host, withMissing);
  EXPECT_EQ(failureWriting(missing, "G:\\X", "x").explanation,
            "cannot create G:\\X: the drive's directory " + top + "/ax is not there");
}

// A drive's directory that cannot be reached for want of a descriptor: the
// walk stops where it began, named as given (from the root when absolute);
// the root itself is named "/".
TEST_F(PosixFileSystemTest, AWalkToADriveWithNoDescriptorLeftStopsWhereItBegan) {
  scratch_.makeDirectory("d");
  EXPECT_EQ(walkToDrive("/", -1, "").path, "/");
  int status = inChild([&] {
    int base = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int lowest = dup(0);
    rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    if (base < 0 || lowest < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) return 99;
    int checks = 0;
    for (const char* path : {"d", "/", "/tmp"}) {
      HostPath way = walkToDrive(path, base, "BASE");
      std::string expected = path[0] == '/' ? path : "BASE";
      bool said = way.error && way.error->words == "Too many open files" && way.path == expected;
      checks = 2 * checks + (said ? 0 : 1);
    }
    return checks;
  });
  EXPECT_EQ(status, 0) << "a bit set for each path whose stop was not as expected";
}

// A drive's directory removed after it was first reached is not there, and
// the message names it, not the file.
TEST_F(PosixFileSystemTest, ADrivesDirectoryRemovedMeanwhileIsNamedAsNotThere) {
  scratch_.makeDirectory("d");
  DriveMap drives;
  drives.mapped[3] = dir_ + "/d";
  PosixDisk disk(dir_, {}, drives);
  EXPECT_EQ(writeWholeFile(disk, "D:\\FIRST", "x"), 0);
  std::filesystem::remove_all(dir_ + "/d");
  ProgramFailure failure = failureWriting(disk, "D:\\VORTELIX.BAT", "new");
  EXPECT_EQ(failure.failure, 53);
  EXPECT_EQ(failure.explanation,
            "cannot create D:\\VORTELIX.BAT: the drive's directory " + dir_ + "/d is not there");
}

// Asked directly, with a drive whose directory is not there, the host gives
// that error for each file on it; it never reaches past it.
TEST_F(PosixFileSystemTest, AFileOnADriveThatIsNotThereIsThatError) {
  std::unique_ptr<PosixFileSystem> files = heldFileSystem(dir_, {});
  std::string drive = dir_ + "/missing";
  EXPECT_EQ(errorOf(files->read(drive + "/X", drive)), kPathNotFound);
  EXPECT_EQ(errorOf(files->create(drive + "/X", drive)), kPathNotFound);
  EXPECT_EQ(scratch_.names(), Names{});
}

// The working directory and a drive already reached are named where they
// are, with no descriptor left to open them again; the drive where its
// directory was moved to, though another took its name.
TEST_F(PosixFileSystemTest, TheHeldDirectoriesAreNamedWhereTheyAreWithNoDescriptorLeft) {
  scratch_.makeDirectory("d");
  const std::string top = std::filesystem::canonical(dir_).string();
  int status = inChild([&] {
    std::unique_ptr<PosixFileSystem> files = heldFileSystem(dir_, {});
    if (!files->kindOf(top + "/d").ok()) return 99;
    if (rename((top + "/d").c_str(), (top + "/moved").c_str()) != 0) return 99;
    if (mkdir((top + "/d").c_str(), 0755) != 0) return 99;
    int lowest = dup(0);
    rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    if (lowest < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) return 99;
    return (files->canonical(".") == top ? 0 : 1) +
           (files->canonical(top + "/d") == top + "/moved" ? 0 : 2);
  });
  EXPECT_EQ(status, 0) << "1: the working directory, 2: the drive, is not named where it is";
}

// Each link of a chain is judged where it lies: one's own link may lead to
// another's, which is refused there.
TEST(PlantedLinks, EachLinkOfAChainIsJudgedWhereItLies) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as another user";
  ScratchDirectory s;
  s.makeDirectory("SHARED");
  s.write("target", "old");
  ASSERT_EQ(chmod((s / "SHARED").c_str(), 01777), 0);
  ASSERT_EQ(symlink((s / "target").c_str(), (s / "SHARED/THEIRS").c_str()), 0);
  ASSERT_EQ(lchown((s / "SHARED/THEIRS").c_str(), nobody().pw_uid, nobody().pw_gid), 0);
  ASSERT_EQ(symlink("SHARED/THEIRS", (s / "MINE").c_str()), 0);
  PosixDisk disk(s.path());
  EXPECT_EQ(writeWholeFile(disk, "MINE", "new"), 75);
  EXPECT_EQ(s.read("target"), "old");
  EXPECT_EQ(disk.hostPath("MINE"), s / "SHARED/THEIRS") << "as far as it was followed";
}

// A link whose target ends in a slash names a directory, as the kernel
// takes it: a file there is no directory on the way, a directory no file.
TEST(LinkChains, ATargetEndingInASlashNamesADirectory) {
  ScratchDirectory s;
  s.write("file", "old");
  s.makeDirectory("dir");
  for (auto [target, failure] : {std::pair{"file/", 76}, std::pair{"dir/", 75}}) {
    ASSERT_EQ(symlink(target, (s / "L").c_str()), 0);
    int kernel = open((s / "L").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_LT(kernel, 0) << "the kernel refuses it too";
    PosixDisk disk(s.path());
    EXPECT_EQ(writeWholeFile(disk, "L", "new"), failure) << target;
    EXPECT_EQ(s.read("file"), "old");
    unlink((s / "L").c_str());
  }
  EXPECT_EQ(s.names(), (Names{"dir", "file"}));
}

// The kernel follows at most 40 links in one path, those of the directories
// on the way included; so does the walk, and the kernel is asked too.
TEST(LinkChains, FortyLinksAreFollowedAndOneMoreIsTooMany) {
  struct Case {
    bool throughDirectoryLink;
    int fileLinks;
    int failure;
  };
  const Case cases[] = {{false, 40, 0}, {false, 41, 51}, {true, 39, 0}, {true, 40, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileLinks) + (c.throughDirectoryLink ? " and a directory" : ""));
    ScratchDirectory s;
    s.write("file", "old");
    for (int i = 1; i <= c.fileLinks; ++i) {
      std::string next = i == c.fileLinks ? "file" : "L" + std::to_string(i + 1);
      ASSERT_EQ(symlink(next.c_str(), (s / ("L" + std::to_string(i))).c_str()), 0);
    }
    ASSERT_EQ(symlink(".", (s / "D").c_str()), 0);
    std::string path = c.throughDirectoryLink ? "D/L1" : "L1";
    EXPECT_EQ(access((s / path).c_str(), F_OK) == 0, c.failure == 0) << "the kernel's own count";
    PosixDisk disk(s.path());
    std::string dosPath = c.throughDirectoryLink ? "D\\L1" : "L1";
    ProgramFailure failure = failureWriting(disk, dosPath, "new");
    EXPECT_EQ(failure.failure, c.failure) << failure.explanation;
    EXPECT_EQ(s.read("file"), c.failure ? "old" : "new");
    if (c.failure) {
      EXPECT_TRUE(failure.explanation.ends_with(": Too many levels of symbolic links"));
    }
  }
}

// Faults of the system calls behind a close, provoked through FileCalls: one
// call of one kind fails with an error number, as a broken disk or a network
// file system would make it.
struct CallFault {
  int call = 0;  // which call of the faulty kind fails, from 1
  int error = 0;
  int calls = 0;
  bool andAfter = false;  // every call from that one on fails
};
CallFault fault;
CallFault unlinkFault;    // of unlinkat, apart, so that it can come with another
mode_t modeAtChange = 0;  // the temporary file's mode when fchmod was called

bool faultNow(CallFault& planned = fault) {
  ++planned.calls;
  if (planned.calls != planned.call && !(planned.andAfter && planned.calls > planned.call)) {
    return false;
  }
  errno = planned.error;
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
int faultyFstatat(int directory, const char* path, struct stat* info, int flags) {
  return faultNow() ? -1 : ::fstatat(directory, path, info, flags);
}
int faultyUnlinkat(int directory, const char* path, int flags) {
  return faultNow(unlinkFault) ? -1 : ::unlinkat(directory, path, flags);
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
      {"fsync", 1, EINTR, 0, true},     {"fsync", 2, EINTR, 0, true},  // a signal: tried again
      {"fsync", 1, EDQUOT, 61, false},  {"close", 1, ENOSPC, 61, false},
      {"close", 1, EINTR, 0, true},   // the descriptor is gone all the same
      {"fsync", 2, EINVAL, 0, true},  // a file system that cannot flush a directory
  };
  for (const Case& c : cases) {
    std::string name = std::string(c.call) + std::to_string(c.error);
    scratch_.write(name, "old");
    fault = {c.number, c.error, 0};
    FileCalls calls;
    if (std::string_view(c.call) == "fsync") calls.fsync = faultyFsync;
    if (std::string_view(c.call) == "close") calls.close = faultyClose;
    if (std::string_view(c.call) == "rename") calls.renameat = faultyRename;
    PosixDisk disk(dir_, calls);
    EXPECT_EQ(writeWholeFile(disk, name, "new"), c.failure) << name;
    EXPECT_EQ(scratch_.read(name), c.newFileStands ? "new" : "old") << name;
    unlink((dir_ + "/" + name).c_str());
    EXPECT_EQ(scratch_.names(), Names{}) << name << ": no temporary file left";
  }
}

// A device whose close fails is not written; one a signal interrupted is.
TEST_F(PosixFileSystemTest, ADeviceWhoseCloseFailsIsNotWritten) {
  ASSERT_EQ(symlink("/dev/null", (dir_ + "/NULL").c_str()), 0);
  for (int error : {EIO, EINTR}) {
    SCOPED_TRACE(strerrorname_np(error));
    fault = {1, error, 0};
    PosixDisk disk(dir_, FileCalls{.close = faultyClose});
    Result<std::unique_ptr<NewFile>> file = disk.create("NULL");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(errorOf((*file)->write("x")), std::nullopt);
    Closed closed = (*file)->close();
    EXPECT_EQ(closed.inPlace, error == EINTR);
    EXPECT_EQ(closed.error ? std::optional(closed.error->error) : std::nullopt,
              error == EINTR ? std::nullopt : std::optional(kWriteFault));
  }
}

// A drive's directory that cannot be looked at: the host's error with the
// system's words; only one that is not there is no such drive; a look that
// a signal interrupted is made again.
TEST_F(PosixFileSystemTest, ADrivesDirectoryThatCannotBeLookedAtGivesTheHostsError) {
  scratch_.makeDirectory("d");
  DriveMap drives;
  drives.mapped[3] = dir_ + "/d";
  const struct {
    int error;
    int failure;
    std::string said;
  } cases[] = {
      {EIO, 72, ": cannot reach the drive's directory " + dir_ + "/d: Input/output error"},
      {EACCES, 75, ": cannot reach the drive's directory " + dir_ + "/d: Permission denied"},
      {ENOENT, 53, ": the drive's directory " + dir_ + "/d is not there"},
      {EINTR, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strerrorname_np(c.error));
    fault = {1, c.error, 0};
    PosixDisk disk(dir_, FileCalls{.fstatat = faultyFstatat}, drives);
    ProgramFailure failure = failureWriting(disk, "D:\\X", "new");
    EXPECT_EQ(failure.failure, c.failure) << failure.explanation;
    EXPECT_TRUE(failure.explanation.ends_with(c.said)) << failure.explanation;
    EXPECT_EQ(scratch_.exists("d/X"), c.failure == 0);
  }
}

// Once a file is in place it is named by the host path it was begun at, even
// when its drive's directory can no longer be looked at.
TEST_F(PosixFileSystemTest, AFilePutInPlaceIsNamedThoughItsDriveBrokeMeanwhile) {
  scratch_.makeDirectory("d");
  DriveMap drives;
  drives.mapped[3] = dir_ + "/d";
  fault = {};
  PosixDisk disk(dir_, FileCalls{.fstatat = faultyFstatat}, drives);
  RunNotes notes;
  OutputFiles files(disk, nullptr, &notes);
  files.openOutput(1, "D:\\X");
  fault = {1, EIO, 0, true};
  files.fileText(1, "new");
  files.closeFile(1);
  ASSERT_EQ(notes.placedFiles().size(), 1u);
  EXPECT_EQ(notes.placedFiles()[0].hostPath, dir_ + "/d/X");
  EXPECT_EQ(scratch_.read("d/X"), "new");
}

// A new file whose flush failed is removed; when removing it fails too, it is
// named, to be removed by hand; a removal that a signal interrupted is tried
// again.
TEST_F(PosixFileSystemTest, ANewFileThatCannotBeRemovedIsNamedAndAnInterruptedRemovalIsRetried) {
  for (int error : {EIO, EINTR, ENOENT}) {
    SCOPED_TRACE(strerrorname_np(error));
    fault = {1, EIO, 0};
    unlinkFault = {1, error, 0};
    PosixDisk disk(dir_, FileCalls{.fsync = faultyFsync, .unlinkat = faultyUnlinkat});
    RunNotes notes;
    OutputFiles files(disk, nullptr, &notes);
    files.openOutput(1, "BATCHFLE");
    files.fileText(1, "new");
    EXPECT_EQ(failureOf([&] { files.closeFile(1); }), 72);
    Names left = scratch_.names();
    if (error == EINTR) {
      EXPECT_EQ(left, Names{});
      EXPECT_EQ(notes.leftBehindFiles(), Names{});
      continue;
    }
    if (error == ENOENT) {  // someone removed it first
      EXPECT_EQ(notes.leftBehindFiles(), Names{});
      for (const std::string& name : left) std::filesystem::remove(dir_ + "/" + name);
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".BATCHFLE.")) << left[0];
    EXPECT_EQ(notes.leftBehindFiles(), Names{dir_ + "/" + left[0]});
    std::filesystem::remove(dir_ + "/" + left[0]);
  }
  // One dropped unfinished, as at the end of a run that a break ended.
  unlinkFault = {1, EIO, 0};
  PosixDisk disk(dir_, FileCalls{.unlinkat = faultyUnlinkat});
  RunNotes notes;
  OutputFiles files(disk, nullptr, &notes);
  files.openOutput(1, "BATCHFLE");
  files.closeAllFiles();
  Names left = scratch_.names();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(notes.leftBehindFiles(), Names{dir_ + "/" + left[0]});
}

TEST_F(PosixFileSystemTest, AFailedCloseSaysWhetherTheNewFileIsInPlace) {
  struct Case {
    int (*fsync)(int);
    int (*renameat)(int, const char*, int, const char*);
    int error;
    std::string words;  // after the name and its host path
  };
  const Case cases[] = {
      {::fsync, faultyRename, EACCES, ": Permission denied"},
      {faultyFsync, ::renameat, EIO,  // the directory's flush, after the rename
       " is in place, but its place may not survive a crash: Input/output error"},
  };
  for (const Case& c : cases) {
    scratch_.write("BATCHFLE", "old");
    fault = {c.fsync == ::fsync ? 1 : 2, c.error, 0};
    PosixDisk disk(dir_, FileCalls{.fsync = c.fsync, .renameat = c.renameat});
    ProgramFailure failure = failureWriting(disk, "BATCHFLE", "new");
    std::string file = "BATCHFLE (" + dir_ + "/BATCHFLE)";
    std::string said = c.fsync == ::fsync ? "cannot put in place " + file : file;
    EXPECT_EQ(failure.explanation, said + c.words);
    EXPECT_EQ(scratch_.read("BATCHFLE"), c.fsync == ::fsync ? "old" : "new");
  }
}

// The host errors of the README's table, each provoked for real where this
// host's file calls can meet it, injected into a rename where they cannot be
// made to happen: the DOS error and the system's words for it.
TEST_F(PosixFileSystemAsNobody, HostErrorsProvokedForRealMapOntoTheDosTables) {
  struct Outcome {
    std::optional<DosError> error;
    std::string reason;
    bool unavailable = false;  // the machine did not allow what provokes it
  };
  Outcome unavailable{std::nullopt, {}, true};
  auto creatingOn = [](DriveFileSystem& disk, std::string_view dosPath) {
    Result<std::unique_ptr<NewFile>> file = disk.create(dosPath);
    if (file.ok()) return Outcome{};
    return Outcome{file.error().error, reasonOf(file.error())};
  };
  auto closing = [](NewFile& file) {
    Closed closed = file.close();
    if (!closed.error) return Outcome{};
    return Outcome{closed.error->error, reasonOf(*closed.error)};
  };
  auto creating = [&](std::string_view dosPath) { return creatingOn(disk_, dosPath); };
  // A sanitizer's first check of a call's dynamic type takes a descriptor:
  // made here, before a child runs out of them.
  creating("WARM");
  // Made after a mount: a disk made before holds the directory beneath it.
  auto creatingAfterAMount = [&](std::string_view dosPath) {
    PosixDisk mounted(dir_);
    return creatingOn(mounted, dosPath);
  };
  // In a private mount namespace, so that mounts vanish with the child.
  auto privately = [] {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  };
  struct Case {
    int error;
    DosError dos;
    std::function<Outcome()> provoke;  // in a child process
    bool needsRoot = false;
  };
  std::vector<Case> cases = {
      {ENOENT, kPathNotFound,
       [&] {
         Result<std::string> bytes = disk_.read("NOPE");
         if (bytes.ok()) return Outcome{};
         return Outcome{bytes.error().error, reasonOf(bytes.error())};
       }},
      {EACCES, kAccessDenied,
       [&] {
         chmod(dir_.c_str(), 0755);
         if (setresuid(nobody().pw_uid, nobody().pw_uid, nobody().pw_uid) != 0) return unavailable;
         return creating("DENIED");
       },
       true},
      {EISDIR, kAccessDenied,
       [&] {
         Result<std::unique_ptr<NewFile>> file = disk_.create("ISDIR");
         scratch_.makeDirectory("ISDIR/inside");
         return file.ok() ? closing(**file) : Outcome{};
       }},
      // No file call of this host opens a regular file for writing: a running
      // program (this one) opened so gives the error.
      {ETXTBSY, kAccessDenied,
       [] {
         int fd = open("/proc/self/exe", O_WRONLY | O_CLOEXEC);
         int error = fd < 0 ? errno : 0;
         return Outcome{dosErrorFor(error), std::strerror(error)};
       }},
      {EMFILE, kNoFreeHandle,
       [&] {
         rlimit limit{3, 3};  // only the standard streams
         setrlimit(RLIMIT_NOFILE, &limit);
         return creating("HANDLES");
       }},
      {EROFS, kWriteProtected,
       [&] {
         if (!privately() || mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
             mount(nullptr, dir_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)) {
           return unavailable;
         }
         return creatingAfterAMount("RO");
       },
       true},
      {ENOSPC, kAccessDenied,  // no room for a new entry
       [&] {
         scratch_.makeDirectory("small");
         if (!privately() ||
             mount("tmpfs", (dir_ + "/small").c_str(), "tmpfs", 0, "size=64k,nr_inodes=1") != 0) {
           return unavailable;
         }
         return creatingAfterAMount("SMALL\\X");
       },
       true},
      {ENXIO, kDriveNotReady,
       [&] {
         mkfifo((dir_ + "/FIFO").c_str(), 0644);
         return creating("FIFO");
       }},
  };
  const std::pair<int, DosError> injected[] = {
      {EPERM, kAccessDenied},  {ENOTDIR, kPathNotFound}, {ENFILE, kNoFreeHandle},
      {EDQUOT, kAccessDenied}, {EIO, kWriteFault},       {ENODEV, kDriveNotReady},
      {ENOMEM, kOutOfMemory},  {ELOOP, kOtherError},     {EXDEV, kOtherError},
  };
  for (auto [error, dos] : injected) {
    cases.push_back({error, dos, [&, error = error] {
                       fault = {1, error, 0};
                       PosixDisk disk(dir_, FileCalls{.renameat = faultyRename});
                       Result<std::unique_ptr<NewFile>> file = disk.create("INJECTED");
                       return file.ok() ? closing(**file) : Outcome{};
                     }});
  }
  std::string skipped;
  for (const Case& c : cases) {
    if (c.needsRoot && geteuid() != 0) {
      skipped += std::string(" ") + strerrorname_np(c.error);
      continue;
    }
    SCOPED_TRACE(strerrorname_np(c.error));
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(said[0]);
      Outcome outcome = c.provoke();
      if (outcome.unavailable) _exit(write(said[1], "unavailable", 11) == 11 ? 0 : 1);
      DosError dos = outcome.error.value_or(DosError::system(-1));
      std::string line = std::to_string(static_cast<int>(dos.kind)) + ' ' +
                         std::to_string(dos.code) + ' ' + outcome.reason;
      _exit(write(said[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(said[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;) line.append(buffer, n);
    close(said[0]);
    waitpid(pid, nullptr, 0);
    if (line == "unavailable") {
      skipped += std::string(" ") + strerrorname_np(c.error);
      continue;
    }
    std::string expected = std::to_string(static_cast<int>(c.dos.kind)) + ' ' +
                           std::to_string(c.dos.code) + ' ' + std::strerror(c.error);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(dosErrorFor(c.error), c.dos);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "a user change or a mount, which this needs, is not allowed here:" << skipped;
}

TEST_F(PosixFileSystemTest, AReplacementIsNeverWiderThanTheOldFileWhileItIsWritten) {
  fault = {};
  PosixDisk disk(dir_, FileCalls{.fchmod = observedFchmod});
  OutputFiles files(disk);
  // The kernel lets only root write a file and keep its set-user-ID and
  // set-group-ID bits.
  mode_t keptByWriting = geteuid() == 0 ? 07777 : 01777;
  for (mode_t old :
       {0600u, 0640u, 0644u, 0604u, 0620u, 0602u, 0710u, 0701u, 04700u, 02710u, 01600u}) {
    scratch_.write("PRIVATE", "old");
    ASSERT_EQ(chmod((dir_ + "/PRIVATE").c_str(), old), 0);
    modeAtChange = 0777;
    files.openOutput(1, "PRIVATE");
    EXPECT_EQ(modeAtChange, 0600u) << "made private, before its mode is set";
    Names names = scratch_.names();
    ASSERT_EQ(names.size(), 2u);
    const std::string& temporary = names[0] == "PRIVATE" ? names[1] : names[0];
    EXPECT_EQ(modeOf(temporary) & 07777, old) << "the old mode before anything is written";
    files.fileText(1, "new");
    files.closeFile(1);
    EXPECT_EQ(modeOf("PRIVATE") & 07777, old & keptByWriting) << std::oct << old;
  }
}

TEST_F(PosixFileSystemTest, AModeThatCannotBeSetIsAFailureUnlessTheFileSystemHasNoModes) {
  for (auto [error, failure] : {std::pair{EPERM, 0}, std::pair{EIO, 72}}) {
    scratch_.write("OLD", "old");
    chmod((dir_ + "/OLD").c_str(), 0640);
    fault = {1, error, 0};
    PosixDisk disk(dir_, FileCalls{.fchmod = observedFchmod});
    EXPECT_EQ(writeWholeFile(disk, "OLD", "new"), failure) << error;
    EXPECT_EQ(scratch_.read("OLD"), failure ? "old" : "new") << error;
    EXPECT_EQ(scratch_.names(), Names{"OLD"}) << error;
  }
}

// The failures this host can produce are those the failure table marks so:
// every host error's, no such drive, a full disk, and the core's own.
TEST(DosErrorFor, TheFailureTableMarksWhatThisHostProduces) {
  std::set<int> produced = {failureForDosError(DosError::system(15)), 61, 5, 6, 11, 14, 54, 55, 64};
  for (int error = 1; error < 134; ++error) produced.insert(failureForDosError(dosErrorFor(error)));
  EXPECT_EQ(produced, std::set<int>(std::begin(kPosixFailures), std::end(kPosixFailures)));
}

TEST(DosErrorFor, HostErrorsOntoTheDosTables) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, DosError::system(3)}, {ENOTDIR, DosError::system(3)}, {EACCES, DosError::system(5)},
      {EPERM, DosError::system(5)},  {EISDIR, DosError::system(5)},  {ETXTBSY, DosError::system(5)},
      {EMFILE, DosError::system(4)}, {ENFILE, DosError::system(4)},  {EROFS, DosError::device(0)},
      {ENOSPC, DosError::system(5)}, {EDQUOT, DosError::system(5)},  {EIO, DosError::device(10)},
      {ENXIO, DosError::device(2)},  {ENODEV, DosError::device(2)},  {ENOMEM, DosError::system(8)},
      {ELOOP, DosError::system(0)},
  };
  for (auto [error, dos] : cases) EXPECT_EQ(dosErrorFor(error), dos) << error;
  // And the failure numbers they give.
  EXPECT_EQ(failureForDosError(dosErrorFor(EROFS)), 70);
  EXPECT_EQ(failureForDosError(dosErrorFor(EMFILE)), 67);
  EXPECT_EQ(failureForDosError(dosErrorFor(ENXIO)), 71);
  EXPECT_EQ(failureForDosError(dosErrorFor(EIO)), 72);
  EXPECT_EQ(failureForDosError(dosErrorFor(EINVAL)), 51);
}

TEST(HomeInPasswd, TheSixthFieldOfTheFirstEntryOfTheUid) {
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "me:x:1000:1000:Me,,,:/home/me:/bin/bash\n"
      "again:x:1000:1000::/home/again:/bin/sh\n"
      "short:x:1001:1001:/home/short\n"
      "six:x:1002:1002::/home/six\n"           // one field short
      "ten:x:10000:10000::/home/ten:/bin/sh";  // the last line without a line end
  const std::pair<unsigned long, const char*> cases[] = {
      {0, "/root"}, {1000, "/home/me"}, {10000, "/home/ten"}, {100, ""}, {1001, ""}, {1002, ""},
      {1, ""},
  };
  for (auto [uid, home] : cases) EXPECT_EQ(homeInPasswd(passwd, uid), home) << uid;
  EXPECT_EQ(homeInPasswd("", 0), "");
}

std::string textOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(NameInDatabase, TheFirstFieldOfTheFirstEntryOfTheIdOrTheNumber) {
  const std::string group =
      "root:x:0:\n"
      "dialout:x:20:me\n"
      "short:x\n"
      "again:x:20:\n"
      "three:x:30\n"   // the fewest fields that name a group
      "last:x:1000:";  // the last line without a line end
  const std::pair<unsigned long, const char*> cases[] = {
      {0, "root"}, {20, "dialout"}, {1000, "last"}, {30, "three"}, {7, "7"},
  };
  for (auto [id, name] : cases) EXPECT_EQ(nameInDatabase(group, id), name) << id;
  EXPECT_EQ(nameInDatabase("me:x:1000:1000:Me:/home/me:/bin/sh\n", 1000), "me") << "a user";
  EXPECT_EQ(nameInDatabase("", 0), "0");
}

// What is not read whole is refused before it is opened, since opening a
// device may act on it: the devices here are of no driver, so an open would
// fail with other words. A link is followed by a path, never as an entry;
// a read that fails gives the host's words.
TEST_F(PosixFileSystemTest, WhatIsNotReadWholeIsRefusedBeforeItIsOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
  if (mknod((dir_ + "/chr").c_str(), S_IFCHR | 0644, makedev(241, 0)) != 0 ||
      mknod((dir_ + "/blk").c_str(), S_IFBLK | 0644, makedev(241, 0)) != 0) {
    GTEST_SKIP() << "device nodes may not be made here: " << std::strerror(errno);
  }
  scratch_.write("file", "text");
  ASSERT_EQ(symlink("chr", (dir_ + "/chrlink").c_str()), 0);
  ASSERT_EQ(symlink("file", (dir_ + "/filelink").c_str()), 0);
  Descriptor at(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct Case {
    const char* what;
    Result<std::string> read;
    FileError::Fact fact;
    int words;  // the error number whose words are given, for kWords
  };
  Case cases[] = {
      {"a character device", readWholeFile(dir_ + "/chr"), FileError::Fact::kDevice, 0},
      {"a block device", readWholeFile(dir_ + "/blk"), FileError::Fact::kDevice, 0},
      {"a link to a device", readWholeFile(dir_ + "/chrlink"), FileError::Fact::kDevice, 0},
      {"the entry of a device", readWholeEntry(at.get(), "chr"), FileError::Fact::kDevice, 0},
      {"an entry that links to a device", readWholeEntry(at.get(), "chrlink"),
       FileError::Fact::kWords, ELOOP},
      {"an entry that links to a file", readWholeEntry(at.get(), "filelink"),
       FileError::Fact::kWords, ELOOP},
      {"a file whose read fails", readWholeFile("/proc/self/mem"), FileError::Fact::kWords, EIO},
  };
  for (Case& c : cases) {
    ASSERT_FALSE(c.read.ok()) << c.what << ": " << *c.read;
    EXPECT_EQ(c.read.error().fact, c.fact) << c.what << ": " << c.read.error().words;
    if (c.words) {
      EXPECT_EQ(c.read.error().words, std::strerror(c.words)) << c.what;
    }
  }
  EXPECT_EQ(*readWholeFile(dir_ + "/filelink"), "text") << "a path follows its link";
}

// A device swapped in between the look and the open is refused all the same,
// by a second look at what was opened. The reads go on until both kinds
// were met often.
TEST_F(PosixFileSystemTest, ADeviceSwappedInBeforeTheOpenIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a device node";
  if (mknod((dir_ + "/other").c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "device nodes may not be made here: " << std::strerror(errno);
  }
  scratch_.write("file", "text");
  pid_t swapper = fork();
  if (swapper == 0) {
    for (;;)
      renameat2(AT_FDCWD, (dir_ + "/file").c_str(), AT_FDCWD, (dir_ + "/other").c_str(),
                RENAME_EXCHANGE);
  }
  int refused = 0, read = 0, wrong = 0;
  for (int i = 0; i < 1000000 && !wrong && (read < 20000 || refused < 20000); ++i) {
    Result<std::string> bytes = readWholeFile(dir_ + "/file");
    if (bytes.ok() && *bytes == "text") {
      ++read;
    } else if (!bytes.ok() && bytes.error().fact == FileError::Fact::kDevice) {
      ++refused;
    } else {
      ++wrong;
    }
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_EQ(wrong, 0) << "the device read, or another error; " << read << " read, " << refused
                      << " refused";
}

// A link to a terminal swapped in just before the open of a file to be read
// whole: the terminal is refused without becoming the controlling terminal of
// a run that has none.
TEST_F(PosixFileSystemTest, ATerminalSwappedInBeforeTheOpenIsNotTakenAsTheControllingOne) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  scratch_.write("text", "text");
  ASSERT_EQ(symlink("text", (dir_ + "/file").c_str()), 0);
  ASSERT_EQ(symlink(ptsname(master), (dir_ + "/other").c_str()), 0);
  int status = inChild([&] {
    if (setsid() < 0) return 2;
    pid_t swapper = fork();
    if (swapper == 0) {
      for (;;) {
        renameat2(AT_FDCWD, (dir_ + "/file").c_str(), AT_FDCWD, (dir_ + "/other").c_str(),
                  RENAME_EXCHANGE);
      }
    }
    int refused = 0;
    for (int i = 0; i < 1000000 && refused < 20000; ++i) {
      Result<std::string> bytes = readWholeFile(dir_ + "/file");
      if (!bytes.ok()) ++refused;
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    return open("/dev/tty", O_RDWR | O_NOCTTY) < 0 ? 0 : 1;
  });
  close(master);
  EXPECT_EQ(status, 0) << "1: it became the controlling terminal; 2: no new session";
}

// A FIFO is read to its writer's end though signals interrupt the wait.
TEST_F(PosixFileSystemTest, AFifoIsReadToTheEndThoughSignalsInterruptTheWait) {
  std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t writer = fork();
  if (writer == 0) {
    int fd = open(fifo.c_str(), O_RDWR);  // a writer there before the reader
    if (write(ready[1], "", 1) != 1) _exit(1);
    usleep(100000);
    if (write(fd, "one ", 4) != 4) _exit(1);
    usleep(300000);
    _exit(write(fd, "two", 3) == 3 ? 0 : 1);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  struct sigaction interrupt {
  }, before{};
  interrupt.sa_handler = [](int) {};  // no SA_RESTART: a wait is interrupted
  sigaction(SIGALRM, &interrupt, &before);
  itimerval often{{0, 20000}, {0, 20000}}, never{};
  setitimer(ITIMER_REAL, &often, nullptr);
  Result<std::string> bytes = readWholeFile(fifo);
  setitimer(ITIMER_REAL, &never, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(bytes.ok()) << bytes.error().words;
  EXPECT_EQ(*bytes, "one two");
}

// What a device is, looked at: whether it is there, whether this user may
// open it for reading and writing, and whose it is. A file stands for a
// device here: only its permissions and owner matter.
TEST_F(PosixFileSystemAsNobody, ADeviceIsLookedAtAsItsUserMayOpenIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own a device another user may not open";
  chmod(dir_.c_str(), 0755);
  scratch_.write("ttyS0", "");
  scratch_.makeDirectory("dir");
  chmod((dir_ + "/ttyS0").c_str(), 0660);
  SerialDevice device = lookAtDevice(dir_ + "/ttyS0");
  EXPECT_EQ(device.path, dir_ + "/ttyS0");
  EXPECT_TRUE(device.present);
  EXPECT_TRUE(device.mayOpen) << "root may";
  EXPECT_EQ(device.owner, "root");
  EXPECT_EQ(device.group, nameInDatabase(textOf("/etc/group"), getegid()));
  EXPECT_EQ(device.mode, 0660u);
  for (const char* absent : {"missing", "dir"}) {
    EXPECT_FALSE(lookAtDevice(dir_ + "/" + absent).present) << absent;
  }
  struct Case {
    const char* name;
    mode_t mode;
    bool mayOpen;  // by nobody
  };
  const Case cases[] = {
      {"ttyS0", 0660, false}, {"ttyS1", 0666, true},
      {"ttyS2", 0662, false},  // written but not read
      {"ttyS3", 0664, false},  // read but not written
      {"ttyS4", 07777, true},  // every bit of the mode shown
  };
  for (Case c : cases) {
    std::string path = dir_ + "/" + c.name;
    scratch_.write(c.name, "");
    chmod(path.c_str(), c.mode);
    int said = asNobody([&] {
      SerialDevice seen = lookAtDevice(path);
      return !seen.present               ? 1
             : seen.mayOpen != c.mayOpen ? 2
             : seen.owner != "root"      ? 3
             : seen.mode != c.mode       ? 4
                                         : 0;
    });
    EXPECT_EQ(said, 0)
        << c.name << " as nobody; 1: not there, 2: the wrong answer, 3: the owner, 4: the mode";
  }
}

// Where the user and group databases cannot be read, the owner and group
// of a device are their numbers.
TEST_F(PosixFileSystemAsNobody, ADevicesOwnerIsANumberWhereTheDatabasesCannotBeRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, for a mount namespace and another user";
  chmod(dir_.c_str(), 0755);
  std::string device = dir_ + "/ttyS0", unreadable = dir_ + "/unreadable";
  scratch_.write("ttyS0", "");
  scratch_.write("unreadable", "");
  chmod(unreadable.c_str(), 0600);
  struct stat info {};
  ASSERT_EQ(stat(device.c_str(), &info), 0);
  nobody();  // looked up while the database can still be read
  int status = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(unreadable.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) ||
        mount(unreadable.c_str(), "/etc/group", nullptr, MS_BIND, nullptr)) {
      return 99;
    }
    return asNobody([&] {
      SerialDevice seen = lookAtDevice(device);
      return seen.owner == std::to_string(info.st_uid) && seen.group == std::to_string(info.st_gid)
                 ? 0
                 : 1;
    });
  });
  if (status == 99) GTEST_SKIP() << "mount namespaces or a change of user are not allowed here";
  EXPECT_EQ(status, 0) << "as nobody, the owner and group by number";
}

// The kernel's setting, stood in for by a file bound over it in a private
// mount namespace, as another user reads it: a number from 0 to 65535 is the
// first port; anything else, or a setting that cannot be read, gives 1024.
TEST_F(PosixFileSystemAsNobody, TheFirstListeningPortIs1024WhenTheSettingMakesNoSense) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, for a mount namespace and another user";
  const char* setting = "/proc/sys/net/ipv4/ip_unprivileged_port_start";
  struct Case {
    const char* text;
    mode_t mode;
    int port;
  };
  const Case cases[] = {
      {"0\n", 0644, 0},        {"1000\n", 0644, 1000}, {"65535\n", 0644, 65535},
      {"65536\n", 0644, 1024}, {"-1\n", 0644, 1024},   {"many\n", 0644, 1024},
      {"1000\n", 0600, 1024},  // not to be read by another user
  };
  std::string standIn = dir_ + "/setting";
  for (Case c : cases) {
    scratch_.write("setting", c.text);
    chmod(standIn.c_str(), c.mode);
    int status = inChild([&] {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
          mount(standIn.c_str(), setting, nullptr, MS_BIND, nullptr)) {
        return 99;
      }
      return asNobody([&] { return firstListeningPort() == c.port ? 0 : 1; });
    });
    if (status == 99) GTEST_SKIP() << "mount namespaces or a change of user are not allowed here";
    EXPECT_EQ(status, 0) << c.text << " with mode " << std::oct << c.mode;
  }
}

// Root may listen on every port; another user from the kernel's setting.
TEST_F(PosixFileSystemAsNobody, TheFirstListeningPortIsTheKernelsForAUserOtherThanRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as root and as another user";
  EXPECT_EQ(firstListeningPort(), 0);
  std::string setting = textOf("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  int expected = setting.empty() ? 1024 : std::stoi(setting);
  EXPECT_EQ(asNobody([&] { return firstListeningPort() == expected ? 0 : 1; }), 0)
      << "as nobody: " << expected;
}

}  // namespace
}  // namespace vx
