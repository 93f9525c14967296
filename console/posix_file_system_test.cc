/*
 * Runs OutputFiles over a real PosixFileSystem in a scratch directory, so that errors come from
 * the host's own system calls. A fault travels from errno through dosErrorFor() to a
 * ProgramFailure, whose number failureOf() hands to the test. The last test checks that mapping
 * alone, without touching the disk.
 */
#include "posix_file_system.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "failure.h"
#include "output_files.h"
#include "scratch_directory.h"

namespace vx {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  static DriveRoots rootsAt(const std::string& dir) {
    DriveRoots roots;
    roots.workingDirectory = dir;
    return roots;
  }

  // Gives 0 when nothing is thrown, so expecting a nonzero number also proves that the action
  // failed. Other exception types pass through and fail the test.
  int failureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramFailure& failure) {
      return failure.failure;
    }
    return 0;
  }

  // The order of these members matters: each is initialised from the one above it.
  ScratchDirectory scratch_;
  std::string dir_ = scratch_.path();
  PosixFileSystem disk_{rootsAt(dir_)};
  OutputFiles files_{disk_};
};

TEST_F(PosixFileSystemTest, ExistingFileIsReplacedWholeInPlace) {
  // The old text is longer than the new, so a missing truncation would leave its tail behind. Mode
  // 0640 differs from the 0644 a new file usually gets, so it shows that the same file was reused.
  scratch_.write("batchfle", "a much longer old content");
  chmod((dir_ + "/batchfle").c_str(), 0640);
  files_.openOutput(1, "BATCHFLE");
  files_.fileText(1, "new");
  files_.closeFile(1);
  EXPECT_EQ(scratch_.read("batchfle"), "new");
  EXPECT_NE(access((dir_ + "/BATCHFLE").c_str(), F_OK), 0) << "no second file beside it";
  struct stat info {};
  stat((dir_ + "/batchfle").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "permissions kept";
}

TEST_F(PosixFileSystemTest, NewFileTakesTheUpperCaseNameAndOrdinaryPermissions) {
  // The umask belongs to the whole process, so it is fixed for the create and then put back: 0666
  // without 022 is 0644.
  mode_t old = umask(022);
  files_.openOutput(1, "batchfle");
  files_.closeFile(1);
  umask(old);
  struct stat info {};
  ASSERT_EQ(stat((dir_ + "/BATCHFLE").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(PosixFileSystemTest, FailuresOnRealFaults) {
  mkdir((dir_ + "/ADIR").c_str(), 0755);
  EXPECT_EQ(failureOf([&] { files_.openOutput(1, "\\NOPE\\X"); }), 76);
  EXPECT_EQ(failureOf([&] { files_.openOutput(1, "adir"); }), 75) << "a directory of that name";
  // Opening /dev/full succeeds but writing gives ENOSPC, which write() turns into zero bytes
  // taken, not an error; failure 61 comes from that short count.
  symlink("/dev/full", (dir_ + "/FULL").c_str());
  files_.openOutput(1, "FULL");
  EXPECT_EQ(failureOf([&] { files_.fileText(1, "x"); }), 61);
  files_.closeAllFiles();
}

TEST_F(PosixFileSystemTest, ReadOnlyFileIsAccessDeniedForOthersThanRoot) {
  // Root passes the permission check, so the open would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  scratch_.write("RO", "keep");
  chmod((dir_ + "/RO").c_str(), 0444);
  EXPECT_EQ(failureOf([&] { files_.openOutput(1, "RO"); }), 75);
  EXPECT_EQ(scratch_.read("RO"), "keep");
}

// In a private mount namespace (root only, as CI runs), the scratch
// directory bound read-only is a write-protected disk.
TEST_F(PosixFileSystemTest, ReadOnlyFileSystemIsWriteProtected) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  // The mounts are made in a child so that the test process keeps its own view of the disk. The
  // child hands back the failure number as its exit status, and _exit() skips the destructors and
  // exit handlers it shares with the parent.
  pid_t child = fork();
  if (child == 0) {
    // The order counts: private propagation first keeps the later mounts out of the host's
    // namespace, then binding the directory onto itself makes it a mount point that can be made
    // read-only alone.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) ||
        mount(nullptr, dir_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)) {
      _exit(99);
    }
    _exit(failureOf([&] { files_.openOutput(1, "X"); }));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "mount namespaces are not allowed here";
  EXPECT_EQ(WEXITSTATUS(status), 70);
}

TEST(DosErrorFor, HostErrorsOntoTheDosTables) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, {false, 3}}, {ENOTDIR, {false, 3}}, {EACCES, {false, 5}}, {EPERM, {false, 5}},
      {EISDIR, {false, 5}}, {ETXTBSY, {false, 5}}, {EMFILE, {false, 4}}, {ENFILE, {false, 4}},
      {EROFS, {true, 0}},   {ENOSPC, {false, 5}},  {EDQUOT, {false, 5}}, {EIO, {true, 10}},
      {ENXIO, {true, 2}},   {ENODEV, {true, 2}},   {ENOMEM, {false, 8}}, {ELOOP, {false, 0}},
  };
  // ELOOP has no case of its own and stands for the default.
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
