#include "console/drive_map.h"

#include <gtest/gtest.h>

#include "console/testing/memory_host.h"

namespace vx {
namespace {

TEST(DriveMap, DriveVariablesWinOverTheMounts) {
  DosboxMounts mounts;
  mounts.file = "/conf/dosbox.conf";
  mounts.drives[4] = Mount{"/d", MountKind::kWriteProtected, 3, "/d"};
  mounts.drives[5] = Mount{"/work", MountKind::kDirectory, 4, "/work"};
  mounts.drives[7] = Mount{"/h", MountKind::kDirectory, 5, "/h"};
  MemoryHost host;
  host.variables["VORTELIX_DRIVE_E"] = "/work";
  host.variables["VORTELIX_DRIVE_G"] = "";  // empty is unset
  host.variables["VORTELIX_DRIVE_H"] = "";  // and leaves the mount
  DriveMap drives = DriveMap::fromEnvironment(mounts, host);
  EXPECT_EQ(drives.mapped[4], "/work");
  EXPECT_EQ(drives.kinds[4], MountKind::kDirectory);
  EXPECT_FALSE(drives.refusal(4));
  EXPECT_EQ(drives.mapped[5], "/work");
  EXPECT_EQ(drives.mapped[6], "");
  EXPECT_EQ(drives.mapped[7], "/h");
  EXPECT_EQ(drives.withOrigin(4, "gone"), "gone") << "no mount line behind the variable's drive";
  EXPECT_EQ(drives.withOrigin(5, "gone"),
            "gone; drive F is \"/work\" from line 4 of /conf/dosbox.conf");
  EXPECT_EQ(drives.withOrigin(-1, "gone"), "gone");
}

TEST(DriveMap, RefusalsOfProtectedDrivesAndImages) {
  DosboxMounts mounts;
  mounts.file = "/c.conf";
  mounts.fromEnvironment = true;
  mounts.drives[0] = Mount{"/floppy", MountKind::kWriteProtected, 2, "/floppy"};
  mounts.drives[3] = Mount{"/disk.img", MountKind::kImage, 7, "disk.img"};
  MemoryHost host;
  DriveMap drives = DriveMap::fromEnvironment(mounts, host);
  EXPECT_EQ(drives.refusal(0), kWriteProtected);
  EXPECT_EQ(drives.refusal(3), kDriveNotReady);
  EXPECT_FALSE(drives.refusal(2)) << "an unmapped drive refuses nothing";
  EXPECT_FALSE(drives.refusal(-1));
  EXPECT_EQ(
      drives.refusalReason(0),
      "drive A: (/floppy) is mounted read-only; drive A is \"/floppy\" from line 2 of /c.conf (from VORTELIX_DOSBOX_CONF)");
  EXPECT_EQ(
      drives.refusalReason(3),
      "drive D: (/disk.img) is a disk image, which only DOSBox writes; drive D is \"disk.img\" from line 7 of /c.conf (from VORTELIX_DOSBOX_CONF)");
}

// What DOSBox makes of a directory written as a shell would take it.
TEST(DriveMap, TheMountLineBehindADriveAndWhatDosboxMakesOfQuotesAndVariables) {
  const std::pair<const char*, bool> cases[] = {
      {"'~/dos'", true}, {"$HOME/dos", true}, {"/a$b", true},
      {"dos", false},    {"it's", false},     {"~/dos", false},
  };
  for (auto [written, hinted] : cases) {
    DosboxMounts mounts;
    mounts.file = "/c.conf";
    mounts.drives[2] = Mount{std::string("/conf/") + written, MountKind::kDirectory, 3, written};
    MemoryHost host;
    DriveMap drives = DriveMap::fromEnvironment(mounts, host);
    std::string origin = std::string("drive C is \"") + written + "\" from line 3 of /c.conf";
    if (hinted) origin += "; DOSBox takes only \" as a quote and expands no variables";
    EXPECT_EQ(drives.withOrigin(2, "why"), "why; " + origin) << written;
  }
}

}  // namespace
}  // namespace vx
