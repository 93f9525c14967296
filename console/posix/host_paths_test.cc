/*
 * Checks how resolveDosPath turns DOS paths into host paths, using real directories because the
 * answers depend on what exists on disk. Each test starts with a fresh scratch tree, adjusts the
 * shared roots_ (mapped directories, drive kinds, working directory) and only then resolves names.
 * Successes are compared as paths relative to the scratch directory, failures as DOS error values.
 */
#include "host_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "scratch_directory.h"

namespace vx {
namespace {

// A scratch tree: work/ is the working directory, and d/ a DOS tree that
// drive D can stand for.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed case matters: the tests ask in other spellings, so a lookup that compared names
    // exactly would miss these directories.
    for (const char* dir : {"work/Sub", "d/Net/Comm"}) scratch_.makeDirectory(dir);
    scratch_.write("d/Net/Comm/vortelix.cfg", "old");
    roots_.workingDirectory = base_ + "/work";
  }

  // For paths inside the scratch tree only, since it cuts off as many characters as base_ has. The
  // error code is read only when the expectation fails, so an empty optional is not dereferenced.
  std::string resolved(std::string_view dosPath) {
    HostPath host = resolveDosPath(dosPath, roots_);
    EXPECT_FALSE(host.error) << dosPath << " gave code " << host.error->code;
    return host.path.substr(base_.size());
  }
  std::optional<DosError> errorOf(std::string_view dosPath) {
    return resolveDosPath(dosPath, roots_).error;
  }
  // Takes an upper-case letter, as 'D' gives index 3. An empty `dir` maps the scratch directory
  // itself, and the directory need not exist.
  void mapDrive(char letter, const std::string& dir) { roots_.mapped[letter - 'A'] = base_ + dir; }

  ScratchDirectory scratch_;
  // Must stay below scratch_: members are initialized in declaration order, and this one reads
  // scratch_.
  std::string base_ = scratch_.path();
  DriveRoots roots_;
};

TEST_F(DosPathTest, UnmappedDrivesAllLandInTheWorkingDirectory) {
  EXPECT_EQ(resolved("VORTELIX.CFG"), "/work/VORTELIX.CFG");
  EXPECT_EQ(resolved("\\VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("C:\\VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("C:VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("SUB\\X"), "/work/Sub/X") << "directory found regardless of case";
}

TEST_F(DosPathTest, MappedDriveAndCaseBlindNames) {
  mapDrive('D', "/d");
  EXPECT_EQ(resolved("D:\\NET\\COMM\\VORTELIX.BAT"), "/d/Net/Comm/VORTELIX.BAT");
  EXPECT_EQ(resolved("D:/net/comm/VORTELIX.CFG"), "/d/Net/Comm/vortelix.cfg")
      << "an existing entry is rewritten, not joined by a second";
  EXPECT_EQ(resolved("D:VORTELIX.BAT"), "/d/VORTELIX.BAT") << "not the current drive: its root";
}

TEST_F(DosPathTest, DotDotNeverClimbsAboveTheRoot) {
  mapDrive('D', "/d");
  EXPECT_EQ(resolved("D:\\..\\..\\X"), "/d/X");
  // Step by step: Net, back to the root, Net, Comm, back to Net, then X.
  EXPECT_EQ(resolved("D:\\NET\\.\\..\\NET\\COMM\\..\\X"), "/d/Net/X");
  EXPECT_EQ(resolved("..\\..\\X"), "/work/X");
}

TEST_F(DosPathTest, CurrentDriveIsTheDeepestMappedRootHoldingTheWorkingDirectory) {
  mapDrive('C', "");
  mapDrive('E', "/d");
  mapDrive('F', "/d/Net");
  roots_.workingDirectory = base_ + "/d/Net/Comm";
  // C, E and F all hold the working directory; F, the deepest, is current, so a bare name starts
  // in Comm, one level below F's root.
  EXPECT_EQ(resolved("X"), "/d/Net/Comm/X");
  EXPECT_EQ(resolved("\\X"), "/d/Net/X");
  EXPECT_EQ(resolved("F:X"), "/d/Net/Comm/X") << "the current drive's current directory";
  EXPECT_EQ(resolved("E:X"), "/d/X");
  // The first ".." reaches F's root and the other two stay there.
  EXPECT_EQ(resolved("..\\..\\..\\X"), "/d/Net/X");
}

TEST_F(DosPathTest, Errors) {
  mapDrive('Q', "/missing");
  // The last two leave no file name: "C:" is the working directory itself, and "SUB\.." cancels
  // out to it.
  const std::pair<const char*, int> cases[] = {
      {"1:\\X", 3},      // no drive: a directory "1:" that does not exist
      {"Q:\\X", 15},     // a root that does not exist
      {"\\NOPE\\X", 3},  // a missing directory
      {"C:\\SUB\\", 5},  // names a directory
      {"C:", 5},        {"SUB\\..", 5},
  };
  for (auto [path, code] : cases) {
    auto error = errorOf(path);
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(*error, (DosError{false, code})) << path;
  }
  scratch_.write("work/FILE", "");
  EXPECT_EQ(errorOf("FILE\\X"), (DosError{false, 3})) << "a file on the way";
  mapDrive('F', "/work/FILE");
  EXPECT_EQ(errorOf("F:\\X"), (DosError{false, 15})) << "a drive that is a file";
}

TEST_F(DosPathTest, WriteProtectedDrivesAndDiskImages) {
  mapDrive('E', "/d");
  // Kinds are indexed like the mapped roots, from A as 0, so 4 is E and 5 is F.
  roots_.kinds[4] = MountKind::kWriteProtected;
  EXPECT_EQ(errorOf("E:\\X"), (DosError{true, 0})) << "a write-protected disk: 70";
  // No such image is created, yet the expected error is not the 15 of a missing root.
  mapDrive('F', "/d/image.img");
  roots_.kinds[5] = MountKind::kImage;
  EXPECT_EQ(errorOf("F:\\X"), (DosError{true, 2})) << "the drive is not ready: 71";
}

TEST_F(DosPathTest, OnlyALetterAndAColonMakeADrive) {
  for (const char* name : {"1:", "::", "?:"}) {
    scratch_.makeDirectory(std::string("work/") + name);
    EXPECT_EQ(resolved(std::string(name) + "\\VORTELIX.BAT"),
              std::string("/work/") + name + "/VORTELIX.BAT");
  }
  scratch_.makeDirectory("work/:");
  EXPECT_EQ(resolved("\\:\\X"), "/work/:/X") << "under the root, which is the working directory";
}

// Whatever state the host is in, the answer is a path or a DOS error.
TEST_F(DosPathTest, DeletedWorkingDirectoryAndOtherOddHostStates) {
  scratch_.makeDirectory("gone");
  roots_.workingDirectory = base_ + "/gone";
  scratch_.makeDirectory("x");
  ASSERT_EQ(rmdir((base_ + "/gone").c_str()), 0);
  roots_.mapped[2] = "/";
  EXPECT_EQ(resolveDosPath("\\VORTELIX.BAT", roots_).error, kNoSuchDrive)
      << "the current drive's root, the working directory, is gone";
  HostPath onC = resolveDosPath("C:VORTELIX.BAT", roots_);
  EXPECT_FALSE(onC.error);
  // The root "/" is followed by a separator, hence two slashes. The path lies outside the scratch
  // tree, so resolved() cannot be used here.
  EXPECT_EQ(onC.path, "//VORTELIX.BAT") << "C's current directory is its root";
  roots_.workingDirectory = "";
  EXPECT_EQ(resolveDosPath("X", roots_).error, kNoSuchDrive);
  // Names far longer than Linux allows for one path component, so neither directory can exist.
  roots_.workingDirectory = base_ + "/" + std::string(5000, 'w');
  roots_.mapped[2] = base_ + "/" + std::string(5000, 'm');
  HostPath host = resolveDosPath("C:\\" + std::string(300, 'n'), roots_);
  EXPECT_TRUE(host.error) << "a root that cannot be reached is no drive";
}

}  // namespace
}  // namespace vx
