/*
 * Feeds small configurations to readDosboxMounts as strings, with a fixed home and base directory,
 * and checks the drives, or the error and its line number, that come back. No file is read, so
 * loadDosboxMounts is outside these tests.
 */
#include "dosbox_config.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

// Indexes into `drives`, counted from A as 0.
constexpr int kC = 2, kD = 3, kE = 4, kF = 5;

// With these two directories, a result under /home/u shows that "~" was expanded, and one under
// /conf that a relative path was resolved.
DosboxMounts read(const std::string& text) {
  return readDosboxMounts(text, "/home/u", "/conf");
}

// One text mixes lines that must count with lines that must not. Among the latter are a mount in
// [sdl], a commented one, an image on BIOS disk 2 and a bare "mount", none of which may raise an
// error.
TEST(ReadDosboxMounts, MountLinesOfTheAutoexecSection) {
  DosboxMounts mounts = read(
      "[sdl]\n"
      "fullscreen=false\n"
      "mount x /not/autoexec\n"
      "# a comment\n"
      "[AUTOEXEC]\r\n"
      "# mount y /commented\n"
      "@echo off\n"
      "MOUNT C ~/dos\n"
      "@mount d: \"/srv/dos games\" -label GAMES -freesize 100\n"
      "mount e cd -t CDROM\n"
      "mount f /floppy -t floppy\n"
      "mount g \"~\" -ro\n"
      "mount h /gone\n"
      "mount -u h\n"
      "imgmount i disk.img -t hdd -fs fat\n"
      "imgmount 2 bios.img -t hdd\n"
      "c:\n"
      "cd \\comm\n"
      "mount\n");
  EXPECT_EQ(mounts.errorLine, 0) << mounts.error;
  const struct {
    int drive;
    const char* directory;
    MountKind kind;
  } cases[] = {
      {kC, "/home/u/dos", MountKind::kDirectory},   {kD, "/srv/dos games", MountKind::kDirectory},
      {kE, "/conf/cd", MountKind::kWriteProtected},  // relative: from the file's directory
      {kF, "/floppy", MountKind::kWriteProtected},  {6, "/home/u", MountKind::kWriteProtected},
      {8, "/conf/disk.img", MountKind::kImage},
  };
  for (const auto& c : cases) {
    // ASSERT rather than EXPECT, because the next lines dereference the optional.
    ASSERT_TRUE(mounts.drives[c.drive]) << c.directory;
    EXPECT_EQ(mounts.drives[c.drive]->directory, c.directory);
    EXPECT_EQ(mounts.drives[c.drive]->kind, c.kind) << c.directory;
  }
  EXPECT_FALSE(mounts.drives[7]) << "unmounted";
  EXPECT_FALSE(mounts.drives[23]) << "another section";
  EXPECT_FALSE(mounts.drives[24]) << "a comment";
}

TEST(ReadDosboxMounts, LinesThatCannotBeUnderstood) {
  const std::pair<const char*, int> cases[] = {
      {"[autoexec]\nmount c \"/unterminated\n", 2},
      {"[autoexec]\nmount c /ok\nmount 1 /dos\n", 3},
      {"[autoexec]\n\n\nmount cd /dos\n", 4},
      {"[autoexec]\nmount c\n", 2},
      {"[autoexec]\nmount -u 7\n", 2},
  };
  for (auto [text, line] : cases) {
    DosboxMounts mounts = read(text);
    EXPECT_EQ(mounts.errorLine, line) << text;
    EXPECT_FALSE(mounts.error.empty()) << text;
  }
  EXPECT_EQ(read("[autoexec]\necho \"unterminated\n").errorLine, 0) << "not a mount line";
}

TEST(ReadDosboxMounts, ADirectoryThatIsEmptyOrHoldsANulByteIsRefused) {
  using namespace std::string_literals;
  // The texts are std::string with the s suffix because a plain character pointer would end at the
  // embedded NUL, and the parser would never see the rest.
  const struct {
    std::string text;
    int line;
    const char* error;
  } cases[] = {
      {"[autoexec]\nmount c \"\"\n"s, 2, "the directory is empty"},
      {"[autoexec]\nmount c /ok\nMOUNT D: \"\" -t dir\n"s, 3, "the directory is empty"},
      {"[autoexec]\nmount c \"/dos\0/etc\"\n"s, 2, "the directory holds a NUL byte"},
      {"[autoexec]\n\nmount c /dos\0x\n"s, 3, "the directory holds a NUL byte"},
  };
  for (const auto& c : cases) {
    DosboxMounts mounts = read(c.text);
    EXPECT_EQ(mounts.errorLine, c.line) << c.text;
    EXPECT_EQ(mounts.error, c.error) << c.text;
  }
}

// A and Z are the two ends of the array, 0 and 25; "Z:" also covers an upper-case letter with its
// colon.
TEST(ReadDosboxMounts, EveryLetterToZIsADriveAndAByteOrderMarkOpeningTheFileIsSkipped) {
  DosboxMounts mounts = read("\xEF\xBB\xBF[autoexec]\nmount a /a\nmount Z: /z\nmount y /y\n");
  EXPECT_EQ(mounts.errorLine, 0) << mounts.error;
  const std::pair<int, const char*> cases[] = {{0, "/a"}, {24, "/y"}, {25, "/z"}};
  for (auto [drive, directory] : cases) {
    ASSERT_TRUE(mounts.drives[drive]) << directory;
    EXPECT_EQ(mounts.drives[drive]->directory, directory);
  }
  // Here the mark sticks to the word "mount", which then matches no command, so the line is
  // ignored and C stays unmapped.
  EXPECT_FALSE(read("[autoexec]\n\xEF\xBB\xBFmount c /c\n").drives[kC])
      << "a mark further on is part of the line";
}

}  // namespace
}  // namespace vx
