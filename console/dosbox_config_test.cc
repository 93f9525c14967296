#include "dosbox_config.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

constexpr int kC = 2, kD = 3, kE = 4, kF = 5;

DosboxMounts read(const std::string& text) {
  return readDosboxMounts(text, "/home/u", "/conf");
}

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

}  // namespace
}  // namespace vx
