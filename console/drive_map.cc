#include "drive_map.h"

#include "path_text.h"
#include "safe_text.h"

namespace vx {

DriveMap DriveMap::fromEnvironment(const DosboxMounts& mounts, System& system) {
  DriveMap drives;
  for (int drive = 0; drive < 26; ++drive) {
    if (const auto& mount = mounts.drives[drive]) {
      drives.mapped[drive] = mount->directory;
      drives.kinds[drive] = mount->kind;
    }
    std::string name = "VORTELIX_DRIVE_";
    name += static_cast<char>('A' + drive);
    if (auto value = system.environment(name); value && !value->empty()) {
      // Taken from the working directory, and named so in what is said of it.
      drives.mapped[drive] = isAbsolutePath(*value) ? *value : system.absolutePath(*value);
      drives.kinds[drive] = MountKind::kDirectory;
    }
  }
  return drives;
}

std::optional<DosError> DriveMap::refusal(int drive) const {
  if (drive < 0 || mapped[drive].empty()) return std::nullopt;
  if (kinds[drive] == MountKind::kWriteProtected) return kWriteProtected;
  if (kinds[drive] == MountKind::kImage) return kDriveNotReady;
  return std::nullopt;
}

std::string DriveMap::refusalReason(int drive) const {
  std::string name =
      std::string(1, static_cast<char>('A' + drive)) + ": (" + safeToShow(mapped[drive]) + ")";
  if (kinds[drive] == MountKind::kImage)
    return "drive " + name + " is a disk image, which only DOSBox writes";
  return "drive " + name + " is mounted read-only";
}

}  // namespace vx
