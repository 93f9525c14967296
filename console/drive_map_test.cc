/*
 * Builds drive maps from hand-made mounts and an in-memory host whose variables the test sets,
 * then checks which source wins and what each kind of drive refuses.
 */
#include "drive_map.h"

#include <gtest/gtest.h>

#include "memory_platform.h"

namespace vx {
namespace {

TEST(DriveMap, DriveVariablesWinOverTheMounts) {
  DosboxMounts mounts;
  // E starts out write-protected so that the test can tell whether the variable replaces the kind
  // along with the directory.
  mounts.drives[4] = Mount{"/d", MountKind::kWriteProtected};
  // F has no variable and must keep its mount, though it shares its directory with E.
  mounts.drives[5] = Mount{"/work", MountKind::kDirectory};
  MemoryPlatform host;
  host.variables["VORTELIX_DRIVE_E"] = "/work";
  host.variables["VORTELIX_DRIVE_G"] = "";  // empty is unset
  DriveMap drives = DriveMap::fromEnvironment(mounts, host);
  EXPECT_EQ(drives.mapped[4], "/work");
  EXPECT_EQ(drives.kinds[4], MountKind::kDirectory);
  EXPECT_FALSE(drives.refusal(4));
  EXPECT_EQ(drives.mapped[5], "/work");
  EXPECT_EQ(drives.mapped[6], "");
}

TEST(DriveMap, RefusalsOfProtectedDrivesAndImages) {
  DosboxMounts mounts;
  mounts.drives[0] = Mount{"/floppy", MountKind::kWriteProtected};
  mounts.drives[3] = Mount{"/disk.img", MountKind::kImage};
  MemoryPlatform host;
  DriveMap drives = DriveMap::fromEnvironment(mounts, host);
  EXPECT_EQ(drives.refusal(0), kWriteProtected);
  EXPECT_EQ(drives.refusal(3), kDriveNotReady);
  EXPECT_FALSE(drives.refusal(2)) << "an unmapped drive refuses nothing";
  // -1 stands for a path without a drive, and must be answered without touching the arrays.
  EXPECT_FALSE(drives.refusal(-1));
}

}  // namespace
}  // namespace vx
