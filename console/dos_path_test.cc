#include "console/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/memory_console.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;
// Drive numbers count from 0 for A, the same index that the roots, the mapped directories and the
// mount kinds use.
constexpr int kC = 2, kD = 3;

TEST(LocateDosPath, Samples) {
  // The current drive is D:, in \NET\COMM.
  const CurrentDirectory current{kD, {"NET", "COMM"}};
  const struct {
    const char* path;
    int drive;
    Names directories;
    const char* fileName;
  } cases[] = {
      {"VORTELIX.CFG", kD, {"NET", "COMM"}, "VORTELIX.CFG"},
      {"\\VORTELIX.BAT", kD, {}, "VORTELIX.BAT"},
      {"/VORTELIX.BAT", kD, {}, "VORTELIX.BAT"},
      {"C:\\COMM\\VORTELIX.BAT", kC, {"COMM"}, "VORTELIX.BAT"},
      {"c:/comm\\x", kC, {"comm"}, "x"},
      {"C:X", kC, {}, "X"},  // another drive's current directory is its root
      {"D:X", kD, {"NET", "COMM"}, "X"},
      {"..\\X", kD, {"NET"}, "X"},
      {"..\\..\\..\\..\\X", kD, {}, "X"},  // never above the root
      {"D:\\NET\\.\\..\\NET\\COMM\\..\\X", kD, {"NET"}, "X"},
      {"\\\\A\\\\\\B", kD, {"A"}, "B"},  // empty names between separators
      {"1:\\VORTELIX.BAT", kD, {"NET", "COMM", "1:"}, "VORTELIX.BAT"},  // no drive letter
      {"?:X", kD, {"NET", "COMM"}, "?:X"},
      {"A:X", 0, {}, "X"},
      {"z:X", 25, {}, "X"},
      {"[:X", kD, {"NET", "COMM"}, "[:X"},  // the character after Z
  };
  for (const auto& c : cases) {
    DosLocation location = locateDosPath(c.path, current);
    EXPECT_FALSE(location.error) << c.path;
    EXPECT_EQ(location.drive, c.drive) << c.path;
    EXPECT_EQ(location.directories, c.directories) << c.path;
    EXPECT_EQ(location.fileName, c.fileName) << c.path;
  }
  // A path is not read past its end: here "C" of "C:".
  EXPECT_EQ(locateDosPath(std::string_view("C:", 1), current).fileName, "C");
}

TEST(LocateDosPath, FromTheCurrentDirectoryWhileDotDotLeavesItsDepth) {
  const CurrentDirectory current{kD, {"NET", "COMM"}};
  const std::pair<const char*, bool> cases[] = {
      {"X", true},
      {"SUB\\..\\X", true},  // back at the current directory's depth
      {"..\\COMM\\X", false},
      {"\\NET\\COMM\\X", false},
      {"C:X", false},
  };
  for (auto [path, fromCurrent] : cases) {
    EXPECT_EQ(locateDosPath(path, current).fromCurrent, fromCurrent) << path;
  }
}

TEST(LocateDosPath, APathThatNamesADirectoryIsAccessDenied) {
  for (const char* path : {"", "C:", "C:\\", "SUB\\", "SUB\\..", ".", "C:\\SUB\\."}) {
    EXPECT_EQ(locateDosPath(path, {}).error, DosError::system(5)) << path;
  }
}

TEST(LocateDosPath, NoCurrentDriveMeansTheDrivesOwnRoot) {
  // Drive -1 is passed on rather than turned into an error; DriveFileSystem later gives it the
  // working directory as its root.
  DosLocation location = locateDosPath("SUB\\X", {});
  EXPECT_EQ(location.drive, -1);
  EXPECT_EQ(location.directories, Names{"SUB"});
}

TEST(CurrentDirectoryOf, TheDeepestRootThatHoldsTheWorkingDirectory) {
  std::array<std::string, 26> roots;
  roots[kC] = "/srv/dos";
  roots[kD] = "/srv/dos/d";
  roots[4] = "/srv/dosbox";  // a prefix by characters only
  roots[0] = "/srv/dos/a";   // deeper than C's, on the first drive
  roots[5] = "/srv/dos";     // the same as C's: the first drive takes it
  roots[25] = "/srv/z";
  const struct {
    const char* working;
    int drive;
    Names directories;
  } cases[] = {
      {"/srv/dos", kC, {}},
      {"/srv/dos/comm/dl", kC, {"comm", "dl"}},
      {"/srv/dos/d/net", kD, {"net"}},
      {"/srv/dos/a/x", 0, {"x"}},
      {"/srv/z/q", 25, {"q"}},
      {"/srv/dosx", -1, {}},
      {"/home/user", -1, {}},
      {"", -1, {}},  // a working directory that cannot be had
  };
  for (const auto& c : cases) {
    CurrentDirectory current = currentDirectoryOf(c.working, roots);
    EXPECT_EQ(current.drive, c.drive) << c.working;
    EXPECT_EQ(current.directories, c.directories) << c.working;
  }
  roots = {};
  roots[kC] = "/";
  EXPECT_EQ(currentDirectoryOf("/home/user", roots).directories, (Names{"home", "user"}));
}

TEST(CurrentDirectoryOf, WindowsStyleHostPaths) {
  std::array<std::string, 26> roots;
  // This root ends in its separator, so "DOSBOX" may follow directly. D's root has none and needs
  // one next in the path.
  roots[kC] = "C:\\";
  roots[kD] = "C:\\DOSBOX\\D";
  EXPECT_EQ(currentDirectoryOf("C:\\DOSBOX\\D\\NET", roots).drive, kD);
  EXPECT_EQ(currentDirectoryOf("C:\\DOSBOX\\D\\NET", roots).directories, Names{"NET"});
  CurrentDirectory onC = currentDirectoryOf("C:\\DOSBOX\\DL", roots);
  EXPECT_EQ(onC.drive, kC);
  EXPECT_EQ(onC.directories, (Names{"DOSBOX", "DL"}));
}

// The rules on a host whose names compare with case and whose unmapped
// drives are the working directory: work/ is the working directory, and d/ a
// DOS tree that drive D can stand for.
class DriveFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty name makes the base directory itself, which one test maps as a drive.
    for (const char* dir : {"", "/work", "/work/Sub", "/d", "/d/Net", "/d/Net/Comm"}) {
      makeDirectory(dir);
    }
    host_.files[base_ + "/d/Net/Comm/vortelix.cfg"] = "old";
  }

  void makeDirectory(const std::string& dir) { host_.directories.insert(base_ + dir); }
  std::string resolved(std::string_view dosPath) {
    HostLocation host = DriveFileSystem(host_, drives_).locate(dosPath);
    EXPECT_FALSE(host.error) << dosPath << " gave code " << host.error->error.code;
    return host.path.substr(base_.size());
  }
  // The error of creating the file, where the rules or the host refuse it.
  std::optional<DosError> errorOf(std::string_view dosPath) {
    Result<std::unique_ptr<NewFile>> file = DriveFileSystem(host_, drives_).create(dosPath);
    if (file.ok()) return std::nullopt;
    return file.error().error;
  }
  // The words of the refusal of creating the file.
  std::string reasonCreating(DriveFileSystem& files, std::string_view dosPath) {
    Result<std::unique_ptr<NewFile>> file = files.create(dosPath);
    return file.ok() ? "(created)" : reasonOf(file.error());
  }
  void mapDrive(char letter, const std::string& dir) { drives_.mapped[letter - 'A'] = base_ + dir; }

  std::string base_ = "/s";
  MemoryHostFileSystem host_{false, base_ + "/work"};
  DriveMap drives_;
};

TEST_F(DriveFileSystemTest, UnmappedDrivesAllLandInTheWorkingDirectory) {
  EXPECT_EQ(resolved("VORTELIX.CFG"), "/work/VORTELIX.CFG");
  EXPECT_EQ(resolved("\\VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("C:\\VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("C:VORTELIX.BAT"), "/work/VORTELIX.BAT");
  EXPECT_EQ(resolved("SUB\\X"), "/work/Sub/X") << "directory found regardless of case";
}

TEST_F(DriveFileSystemTest, MappedDriveAndCaseBlindNames) {
  mapDrive('D', "/d");
  EXPECT_EQ(resolved("D:\\NET\\COMM\\VORTELIX.BAT"), "/d/Net/Comm/VORTELIX.BAT");
  EXPECT_EQ(resolved("D:/net/comm/VORTELIX.CFG"), "/d/Net/Comm/vortelix.cfg")
      << "an existing entry is rewritten, not joined by a second";
  EXPECT_EQ(resolved("D:VORTELIX.BAT"), "/d/VORTELIX.BAT") << "not the current drive: its root";
  EXPECT_EQ(resolved("D:\\NOPE\\net\\X"), "/d/NOPE/net/X")
      << "below a directory that matches nothing, names as given";
  mapDrive('A', "/d/Net");
  EXPECT_EQ(resolved("A:\\X"), "/d/Net/X") << "drive A as any other";
}

TEST_F(DriveFileSystemTest, DotDotNeverClimbsAboveTheRoot) {
  mapDrive('D', "/d");
  EXPECT_EQ(resolved("D:\\..\\..\\X"), "/d/X");
  // NET is entered and left, then NET and COMM are entered and COMM is left, so one directory
  // remains and takes the spelling Net.
  EXPECT_EQ(resolved("D:\\NET\\.\\..\\NET\\COMM\\..\\X"), "/d/Net/X");
  // No drive is current here, so there are no directories to climb out of and the name lands in
  // the working directory.
  EXPECT_EQ(resolved("..\\..\\X"), "/work/X");
}

TEST_F(DriveFileSystemTest, CurrentDriveIsTheDeepestMappedRootHoldingTheWorkingDirectory) {
  mapDrive('C', "");
  mapDrive('E', "/d");
  mapDrive('F', "/d/Net");
  // The roots of C, E and F all hold this directory. F's is the longest, so F is current with Comm
  // as its one directory.
  host_.working = base_ + "/d/Net/Comm";
  EXPECT_EQ(resolved("X"), "/d/Net/Comm/X");
  EXPECT_EQ(resolved("\\X"), "/d/Net/X");
  EXPECT_EQ(resolved("F:X"), "/d/Net/Comm/X") << "the current drive's current directory";
  // E is not the current drive, so its path starts at its root although the working directory lies
  // below it.
  EXPECT_EQ(resolved("E:X"), "/d/X");
  // The first ".." removes Comm and the other two stop at F's root, not at the host directory
  // above it.
  EXPECT_EQ(resolved("..\\..\\..\\X"), "/d/Net/X");
}

// On a host whose names compare with case, a root that differs from the
// working directory only in case does not hold it; drive A is a drive as
// any other.
TEST_F(DriveFileSystemTest, RootsHoldTheWorkingDirectoryOnlyAsTheHostComparesNames) {
  makeDirectory("/D");
  makeDirectory("/D/NET");
  mapDrive('D', "/D/NET");  // deeper than A's /d, were case not to count
  mapDrive('A', "/d");
  host_.working = base_ + "/d/Net";
  EXPECT_EQ(resolved("\\X"), "/d/X") << "the current drive is A";
  EXPECT_EQ(resolved("A:\\X"), "/d/X");
  EXPECT_EQ(resolved("D:\\X"), "/D/NET/X");
  drives_ = {};
  mapDrive('Z', "/d");
  EXPECT_EQ(resolved("\\X"), "/d/X") << "the current drive is Z, the last";
}

TEST_F(DriveFileSystemTest, Errors) {
  mapDrive('Q', "/missing");
  const std::pair<const char*, int> cases[] = {
      {"1:\\X", 3},      // no drive: a directory "1:" that does not exist
      {"Q:\\X", 15},     // a root that does not exist
      {"Q:\\", 15},      // that before the path's own fault
      {"\\NOPE\\X", 3},  // a missing directory
      {"C:\\SUB\\", 5},  // names a directory
      {"C:", 5},        {"SUB\\..", 5},
  };
  for (auto [path, code] : cases) {
    auto error = errorOf(path);
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(*error, DosError::system(code)) << path;
  }
  host_.files[base_ + "/work/FILE"] = "";
  EXPECT_EQ(errorOf("FILE\\X"), DosError::system(3)) << "a file on the way";
  mapDrive('F', "/work/FILE");
  EXPECT_EQ(errorOf("F:\\X"), DosError::system(15)) << "a drive that is a file";
  DriveFileSystem files(host_, drives_);
  EXPECT_EQ(reasonCreating(files, "Q:\\X"), "the drive's directory /s/missing is not there");
  EXPECT_EQ(files.hostPath("Q:\\X"), "") << "it stands for no host file";
  EXPECT_EQ(reasonCreating(files, "C:\\SUB\\"), "the path names a directory, not a file");
}

TEST_F(DriveFileSystemTest, WriteProtectedDrivesAreReadAndDiskImagesAreNot) {
  mapDrive('E', "/d");
  drives_.kinds[4] = MountKind::kWriteProtected;
  EXPECT_EQ(errorOf("E:\\X"), DosError::device(0)) << "a write-protected disk: 70";
  DriveFileSystem files(host_, drives_);
  Result<std::string> bytes = files.read("E:\\NET\\COMM\\VORTELIX.CFG");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, "old");
  EXPECT_EQ(files.hostPath("E:\\X"), "") << "refused before any host path";
  mapDrive('F', "/d");
  drives_.kinds[5] = MountKind::kImage;
  EXPECT_EQ(errorOf("F:\\X"), DosError::device(2)) << "the drive is not ready: 71";
  Result<std::string> image = DriveFileSystem(host_, drives_).read("F:\\NET\\COMM\\VORTELIX.CFG");
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().error, DosError::device(2));
  EXPECT_EQ(reasonOf(image.error()), "drive F: (/s/d) is a disk image, which only DOSBox writes");
}

TEST_F(DriveFileSystemTest, OnlyALetterAndAColonMakeADrive) {
  // Each has a colon in second place but no letter before it, so it is taken as a directory name,
  // and that directory has to exist under this very spelling.
  for (const char* name : {"1:", "::", "?:"}) {
    makeDirectory(std::string("/work/") + name);
    EXPECT_EQ(resolved(std::string(name) + "\\VORTELIX.BAT"),
              std::string("/work/") + name + "/VORTELIX.BAT");
  }
  makeDirectory("/work/:");
  // Here too the second character is a colon, but a separator stands before it, so the path starts
  // at the root and goes into a directory named ":".
  EXPECT_EQ(resolved("\\:\\X"), "/work/:/X") << "under the root, which is the working directory";
}

// Each refusal has its own words: the rules' own, or the host's after them.
TEST_F(DriveFileSystemTest, EachRefusalHasItsOwnReason) {
  mapDrive('Q', "/missing");
  DriveFileSystem files(host_, drives_);
  Result<std::unique_ptr<NewFile>> first = files.create("A");
  Result<std::unique_ptr<NewFile>> second = files.create("B");
  ASSERT_TRUE(first.ok() && second.ok());
  Result<std::unique_ptr<NewFile>> none = files.create("Q:\\X");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().error, kNoSuchDrive);
  host_.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kWrite, 1, kWriteFault};
  host_.reason = "the disk broke";
  Result<size_t> written = (*first)->write("x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().error, kWriteFault);
  EXPECT_EQ(reasonOf(written.error()), "the disk broke");
  EXPECT_EQ(reasonCreating(files, "Q:\\X"), "the drive's directory /s/missing is not there");
  host_.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 1, kWriteFault};
  host_.reason = "the flush failed";
  Closed closed = (*second)->close();
  ASSERT_TRUE(closed.error);
  EXPECT_FALSE(closed.inPlace);
  EXPECT_EQ(closed.error->error, kWriteFault);
  EXPECT_EQ(reasonOf(*closed.error), "the flush failed");
}

// Asking where a file is, which the explanation of a failure does, leaves the
// failure's words as they were, whatever that question met on the way.
TEST_F(DriveFileSystemTest, AskingForAHostPathKeepsTheReasonOfTheLastRefusal) {
  DriveFileSystem files(host_, drives_);
  Result<std::unique_ptr<NewFile>> file = files.create("SUB\\X");
  ASSERT_TRUE(file.ok());
  host_.unlistable.insert(base_ + "/work/Sub");
  host_.fault =
      MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kWrite, 1, kWriteFault};
  host_.reason = "the disk broke";
  Result<size_t> written = (*file)->write("x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().error, kWriteFault);
  EXPECT_EQ(files.hostPath("SUB\\X"), base_ + "/work/Sub/X");
  EXPECT_EQ(reasonOf(written.error()), "the disk broke") << "not the listing's refusal";
}

// Whatever state the host is in, the answer is a path or a DOS error.
TEST_F(DriveFileSystemTest, DeletedWorkingDirectoryAndOtherOddHostStates) {
  host_.working = base_ + "/gone";  // never made, or deleted
  host_.directories.insert("/");
  drives_.mapped[2] = "/";
  DriveFileSystem files(host_, drives_);
  EXPECT_EQ(files.locate("\\VORTELIX.BAT").error.value_or(FileError{}).error, kNoSuchDrive)
      << "the current drive's root, the working directory, is gone";
  HostLocation onC = files.locate("C:VORTELIX.BAT");
  EXPECT_FALSE(onC.error);
  EXPECT_EQ(onC.path, "//VORTELIX.BAT") << "C's current directory is its root";
  host_.working = "";
  EXPECT_EQ(files.locate("X").error.value_or(FileError{}).error, kNoSuchDrive);
  host_.working = base_ + "/" + std::string(5000, 'w');
  drives_.mapped[2] = base_ + "/" + std::string(5000, 'm');
  HostLocation host = DriveFileSystem(host_, drives_).locate("C:\\" + std::string(300, 'n'));
  EXPECT_TRUE(host.error) << "a root that cannot be reached is no drive";
}

// A directory that cannot be listed gives a name spelt exactly, and refuses one
// that is not, naming the directory.
TEST_F(DriveFileSystemTest, ADirectoryThatCannotBeListedIsStillSearched) {
  makeDirectory("/work/pub");
  makeDirectory("/work/pub/SUB");
  makeDirectory("/work/pub/Other");
  host_.unlistable.insert(base_ + "/work/pub");
  EXPECT_EQ(resolved("PUB\\SUB\\X"), "/work/pub/SUB/X");
  DriveFileSystem files(host_, drives_);
  EXPECT_EQ(errorOf("PUB\\OTHER\\Y"), kAccessDenied);
  EXPECT_EQ(reasonCreating(files, "PUB\\OTHER\\Y"), "cannot list /s/work/pub: Permission denied");
  EXPECT_EQ(files.hostPath("PUB\\OTHER\\Y"), "/s/work/pub/OTHER/Y");
  EXPECT_TRUE(host_.created.empty()) << "nothing asked of the host";
}

// The rules on a host whose names ignore case and whose unmapped drives are
// its own drives of the same letter.
TEST(DriveFileSystemOnRealDrives, UnmappedDrivesAreTheHostsOwnAndNamesAreLeftAsGiven) {
  MemoryHostFileSystem host(true, "C:\\Work");
  for (const char* dir : {"A:\\", "C:\\", "C:\\DOSBOX\\D", "C:\\DOSBOX\\D\\NET", "E:\\"}) {
    host.directories.insert(dir);
  }
  DriveMap drives;
  drives.mapped[3] = "C:\\DOSBOX\\D";
  const struct {
    const char* working;
    const char* dosPath;
    const char* path;
  } cases[] = {
      {"C:\\Work", "VORTELIX.CFG", "C:\\Work\\VORTELIX.CFG"},  // the working directory's own
      {"C:\\Work", "\\VORTELIX.BAT", "C:\\VORTELIX.BAT"},
      {"C:\\Work", "e:x", "E:\\x"},
      {"C:\\Work", "a:x", "A:\\x"},
      {"C:\\Work", "D:\\net\\x", "C:\\DOSBOX\\D\\net\\x"},
      {"c:\\dosbox\\d\\net", "X", "c:\\dosbox\\d\\net\\X"},  // the current drive is D
      {"c:\\dosbox\\d\\net", "\\X", "C:\\DOSBOX\\D\\X"},
      {"c:\\dosbox\\d\\net", "C:X", "C:\\X"},
      {"\\\\server\\share", "X", "\\\\server\\share\\X"},    // on no drive
      {"\\\\server\\share", "\\X", "\\\\server\\share\\X"},  // its root is the working one
  };
  for (const auto& c : cases) {
    host.working = c.working;
    host.directories.insert(c.working);
    HostLocation location = DriveFileSystem(host, drives).locate(c.dosPath);
    EXPECT_FALSE(location.error) << c.working << ", " << c.dosPath;
    EXPECT_EQ(location.path, c.path) << c.working << ", " << c.dosPath;
  }
  HostLocation missing = DriveFileSystem(host, drives).locate("Q:\\X");
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->error, kNoSuchDrive) << "a real drive that is not there";
  EXPECT_EQ(reasonOf(*missing.error), "the drive's directory Q:\\ is not there");
}

// Windows lets only an administrator create files in a drive's root: the
// refusal says so there, and only there, with how to name another folder.
TEST(DriveFileSystemOnRealDrives, AccessDeniedInADrivesRootSaysHowToNameAnotherFolder) {
  auto hintFor = [](char letter) {
    return "the test's fault; on Windows only a program run as administrator may create files in a drive's root: name a folder of your own for drive " +
           std::string(1, letter) + " with VORTELIX_DRIVE_" + letter;
  };
  const std::string hint = hintFor('C');
  const struct {
    bool asWindows;
    const char* working;
    const char* dosPath;
    DosError error;
    bool mapped;
    std::string reason;
  } cases[] = {
      {true, "C:\\Work", "\\VORTELIX.BAT", kAccessDenied, false, hint},
      {true, "C:\\Work", "C:\\VORTELIX.BAT", kAccessDenied, false, hint},
      {true, "C:\\", "VORTELIX.CFG", kAccessDenied, false, hint},  // the working directory's own
      {true, "C:\\Work", "VORTELIX.CFG", kAccessDenied, false, "the test's fault"},
      {true, "C:\\Work", "C:\\COMM\\VORTELIX.CFG", kAccessDenied, false, "the test's fault"},
      {true, "C:\\Work", "\\VORTELIX.BAT", kWriteFault, false, "the test's fault"},
      {true, "C:\\Work", "\\VORTELIX.BAT", kAccessDenied, true, "the test's fault"},
      {true, "C:\\Work", "A:\\VORTELIX.BAT", kAccessDenied, false, hintFor('A')},
      {false, "/w", "\\VORTELIX.BAT", kAccessDenied, false, "the test's fault"},
      {false, "/w", "C:\\VORTELIX.BAT", kAccessDenied, false, "the test's fault"},
  };
  for (const auto& c : cases) {
    MemoryHostFileSystem host(c.asWindows, c.working);
    host.everyDirectory = true;
    host.directories.insert({c.working, c.asWindows ? "C:\\" : "/", c.asWindows ? "A:\\" : "/"});
    host.fault = MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 1, c.error};
    DriveMap drives;
    if (c.mapped) drives.mapped[2] = "C:\\Work";
    Result<std::unique_ptr<NewFile>> file = DriveFileSystem(host, drives).create(c.dosPath);
    ASSERT_FALSE(file.ok()) << c.working << ", " << c.dosPath;
    EXPECT_EQ(file.error().error, c.error) << c.working << ", " << c.dosPath;
    EXPECT_EQ(reasonOf(file.error()), c.reason) << c.working << ", " << c.dosPath;
  }
}

}  // namespace
}  // namespace vx
