// What a DOSBox configuration makes of the DOS machine: the drives its
// [autoexec] section's mount and imgmount lines make of each letter, in
// order, and the four serial ports of its [serial] section.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/platform.h"

namespace vx {

enum class MountKind : uint8_t {
  kDirectory,       // a host directory, written as any other
  kWriteProtected,  // -t cdrom, -t floppy or -ro
  kImage,           // imgmount: a disk image, which only DOSBox can write
};

struct Mount {
  std::string directory;  // the host directory (for an image, the image's path)
  MountKind kind = MountKind::kDirectory;
  int line = 0;         // the line that mounts it
  std::string written;  // the directory as that line writes it
};

// The types DOSBox takes for a serial port, in lower case and no other.
enum class SerialType : uint8_t { kDisabled, kDummy, kModem, kNullModem, kDirectSerial };

// A type as the configuration writes it.
std::string_view serialTypeName(SerialType type);

struct SerialPort {
  SerialType type = SerialType::kDisabled;
  int line = 0;       // the line that sets it last, or 0 for DOSBox's default
  std::string value;  // the type and its options as that line writes them; the type for a default
  // The word that line gives, which DOSBox does not take as a type and so
  // makes the port its default.
  std::optional<std::string> refusedType;
  // What DOSBox makes of the words after the type. A modem or a null-modem
  // server listens for calls on the TCP port `listenPort`, 0 for none, which
  // the word `listenWord` gives, empty for the default.
  int listenPort = 0;
  std::string listenWord;
  std::optional<std::string> realPort;  // directserial: the device realport: names
};

struct DosboxMounts {
  std::array<std::optional<Mount>, 26> drives;  // A to Z
  int errorLine = 0;                            // the first line that cannot be understood, or 0
  std::string error;                            // what is wrong with it
  std::string file;                             // the configuration read, or empty for none
  bool fromEnvironment = false;                 // `file` is VORTELIX_DOSBOX_CONF's
  bool mountsADrive = false;                    // some line mounts a drive letter
  std::array<SerialPort, 4> serialPorts;        // COM1 to COM4

  // The configuration as messages name it: its path, safe to show, and the
  // variable that named it when it was one.
  std::string shownFile() const;
};

// Reads the configuration's text as DOSBox does. A header names a section
// only when it closes with "]" and DOSBox knows the name; any other header
// leaves the section as it was. Lines starting with "#" or "%" are comments.
// In [autoexec], keywords, options and drive letters are taken in any case; a
// path may be quoted to hold blanks; a leading "~" is `home`, and a relative
// path is taken from `base` (the directory that holds the file). "mount -u X"
// unmounts X. "@" and every other command are ignored; a UTF-8 byte-order
// mark that opens the text is skipped. A mount line with an unterminated
// quote, a drive that is not a letter, no directory, an empty one or one that
// holds a NUL byte stops the reading with its line number. In [serial], the
// keys serial1 to serial4 in any case, the last line of each winning; a type
// other than the five words makes the port its default, as an unset one is:
// dummy for COM1 and COM2, disabled for COM3 and COM4. The words after the
// type are split at spaces, a quote that opens a word holding spaces up to
// the next; a word is "name:value", the name in lower case only, the first
// of a name winning, any other word ignored; a number is read from its
// leading digits, as 32 bits. A null-modem listens on port: (1 to 65535,
// else 23) unless it has a server: or inhsocket:1; a modem on listenport:'s
// low 16 bits, 23 when that is no number, none when it is 0.
DosboxMounts readDosboxMounts(std::string_view text, std::string_view home, std::string_view base);

// The drives of the DOSBox configuration that `options` names, or else
// VORTELIX_DOSBOX_CONF, read with the user's home directory for "~"; none
// when neither is given. False after a line on standard error, after
// "`programName`: ", naming the file that cannot be read (as shownFile()), or
// the file and line that cannot be understood.
bool loadDosboxMounts(const char* programName, const CommandLine& options, System& system,
                      DosboxMounts& mounts);

// What `mounts`' serial ports say against the COM port (1 to 4) and line
// answered: each type DOSBox did not take, then whether the port can carry
// the line, then, for a port of the line's type or directserial, what it
// will not do on this host: listen on a TCP port reserved to the
// administrator (System::firstListeningPort), or open its device, looked at
// through System::serialDevice. Lines without the program's name or
// "warning: ".
std::vector<std::string> serialPortWarnings(const DosboxMounts& mounts, int comPort, bool modem,
                                            System& system);

}  // namespace vx
