#include "console/drive_map.h"

#include "console/safe_text.h"

namespace vx {

namespace {

// Where a drive comes from; for a directory written as a shell would take
// it, what DOSBox makes of it.
std::string originOf(int drive, const Mount& mount, const DosboxMounts& mounts) {
  std::string origin = "drive " + std::string(1, static_cast<char>('A' + drive)) + " is " +
                       quoted(safeToShow(mount.written)) + " from line " +
                       std::to_string(mount.line) + " of " + mounts.shownFile();
  if (mount.written.starts_with('\'') || mount.written.find('$') != std::string::npos) {
    origin += "; DOSBox takes only \" as a quote and expands no variables";
  }
  return origin;
}

}  // namespace

DriveMap DriveMap::fromEnvironment(const DosboxMounts& mounts, System& system) {
  DriveMap drives;
  for (int drive = 0; drive < 26; ++drive) {
    if (const auto& mount = mounts.drives[drive]) {
      drives.mapped[drive] = mount->directory;
      drives.kinds[drive] = mount->kind;
      drives.origins[drive] = originOf(drive, *mount, mounts);
    }
    std::string name = "VORTELIX_DRIVE_";
    name += static_cast<char>('A' + drive);
    if (auto value = system.environment(name); value && !value->empty()) {
      // A relative one is below the working directory, as the host holds it.
      drives.mapped[drive] = *value;
      drives.kinds[drive] = MountKind::kDirectory;
      drives.origins[drive].clear();
    }
  }
  return drives;
}

std::optional<DosError> DriveMap::refusal(int drive) const {
  // The sign is tested first, as -1 must not index the arrays.
  if (drive < 0 || mapped[drive].empty()) return std::nullopt;
  if (kinds[drive] == MountKind::kWriteProtected) return kWriteProtected;
  if (kinds[drive] == MountKind::kImage) return kDriveNotReady;
  return std::nullopt;
}

std::string DriveMap::refusalReason(int drive) const {
  std::string name =
      std::string(1, static_cast<char>('A' + drive)) + ": (" + safeToShow(mapped[drive]) + ")";
  if (kinds[drive] == MountKind::kImage)
    return withOrigin(drive, "drive " + name + " is a disk image, which only DOSBox writes");
  return withOrigin(drive, "drive " + name + " is mounted read-only");
}

std::string DriveMap::withOrigin(int drive, std::string reason) const {
  if (drive < 0 || origins[drive].empty()) return reason;
  return reason + "; " + origins[drive];
}

}  // namespace vx
