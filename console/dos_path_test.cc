#include "dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using Names = std::vector<std::string>;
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
  };
  for (const auto& c : cases) {
    DosLocation location = locateDosPath(c.path, current);
    EXPECT_FALSE(location.error) << c.path;
    EXPECT_EQ(location.drive, c.drive) << c.path;
    EXPECT_EQ(location.directories, c.directories) << c.path;
    EXPECT_EQ(location.fileName, c.fileName) << c.path;
  }
}

TEST(LocateDosPath, APathThatNamesADirectoryIsAccessDenied) {
  for (const char* path : {"", "C:", "C:\\", "SUB\\", "SUB\\..", ".", "C:\\SUB\\."}) {
    EXPECT_EQ(locateDosPath(path, {}).error, (DosError{false, 5})) << path;
  }
}

TEST(LocateDosPath, NoCurrentDriveMeansTheDrivesOwnRoot) {
  DosLocation location = locateDosPath("SUB\\X", {});
  EXPECT_EQ(location.drive, -1);
  EXPECT_EQ(location.directories, Names{"SUB"});
}

TEST(CurrentDirectoryOf, TheDeepestRootThatHoldsTheWorkingDirectory) {
  std::array<std::string, 26> roots;
  roots[kC] = "/srv/dos";
  roots[kD] = "/srv/dos/d";
  roots[4] = "/srv/dosbox";  // a prefix by characters only
  const struct {
    const char* working;
    int drive;
    Names directories;
  } cases[] = {
      {"/srv/dos", kC, {}},
      {"/srv/dos/comm/dl", kC, {"comm", "dl"}},
      {"/srv/dos/d/net", kD, {"net"}},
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
  roots[kC] = "C:\\";
  roots[kD] = "C:\\DOSBOX\\D";
  EXPECT_EQ(currentDirectoryOf("C:\\DOSBOX\\D\\NET", roots).drive, kD);
  EXPECT_EQ(currentDirectoryOf("C:\\DOSBOX\\D\\NET", roots).directories, Names{"NET"});
  CurrentDirectory onC = currentDirectoryOf("C:\\DOSBOX\\DL", roots);
  EXPECT_EQ(onC.drive, kC);
  EXPECT_EQ(onC.directories, (Names{"DOSBOX", "DL"}));
}

}  // namespace
}  // namespace vx
