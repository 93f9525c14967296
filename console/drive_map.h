// What each DOS drive stands for on the host: a directory of its own, and
// what kind of drive it is, from DOSBox's mounts and VORTELIX_DRIVE_<letter>.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/dosbox_config.h"
#include "console/platform.h"

namespace vx {

struct DriveMap {
  std::array<std::string, 26> mapped;  // a directory, or empty for the host's own meaning
  std::array<MountKind, 26> kinds{};
  // The mount line behind each drive, in words for a failure's explanation,
  // or empty for a drive no such line made.
  std::array<std::string, 26> origins;

  // The drives `mounts` maps, then VORTELIX_DRIVE_A to VORTELIX_DRIVE_Z over
  // them, each a writable directory.
  static DriveMap fromEnvironment(const DosboxMounts& mounts, System& system);

  // The error for every file on `drive` (0 for A to 25 for Z, or -1 for
  // none): a write-protected disk, or a disk image that only DOSBox writes.
  std::optional<DosError> refusal(int drive) const;
  // The refusal of `drive`, when it has one, in plain words.
  std::string refusalReason(int drive) const;
  // `reason`, a failure on `drive`, with the mount line behind the drive.
  std::string withOrigin(int drive, std::string reason) const;
};

}  // namespace vx
