// The drives a DOSBox configuration mounts: what its [autoexec] section's
// mount and imgmount lines make of each drive letter, in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"
#include "platform.h"

namespace vx {

enum class MountKind : uint8_t {
  kDirectory,       // a host directory, written as any other
  kWriteProtected,  // -t cdrom, -t floppy or -ro
  kImage,           // imgmount: a disk image, which only DOSBox can write
};

struct Mount {
  std::string directory;  // the host directory (for an image, the image's path)
  MountKind kind = MountKind::kDirectory;
};

struct DosboxMounts {
  std::array<std::optional<Mount>, 26> drives;  // A to Z
  int errorLine = 0;                            // the first line that cannot be understood, or 0
  std::string error;                            // what is wrong with it
  std::string file;                             // the configuration read, or empty for none
  bool fromEnvironment = false;                 // `file` is VORTELIX_DOSBOX_CONF's

  // The configuration as messages name it: its path, safe to show, and the
  // variable that named it when it was one.
  std::string shownFile() const;
};

// Reads the configuration's text. Keywords, options and drive letters are
// taken in any case; a path may be quoted to hold blanks; a leading "~" is
// `home`, and a relative path is taken from `base` (the directory that holds
// the file). "mount -u X" unmounts X. Other sections, comments ("#"), "@",
// and every other command are ignored; a UTF-8 byte-order mark that opens
// the text is skipped. A mount line with an unterminated quote, a drive that
// is not a letter, no directory, an empty one or one that holds a NUL byte
// stops the reading with its line number.
DosboxMounts readDosboxMounts(std::string_view text, std::string_view home, std::string_view base);

// The drives of the DOSBox configuration that `options` names, or else
// VORTELIX_DOSBOX_CONF, read with the user's home directory for "~"; none
// when neither is given. False after a line on standard error, after
// "`programName`: ", naming the file that cannot be read (as shownFile()), or
// the file and line that cannot be understood.
bool loadDosboxMounts(const char* programName, const CommandLine& options, System& system,
                      DosboxMounts& mounts);

}  // namespace vx
