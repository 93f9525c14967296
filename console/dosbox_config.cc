#include "console/dosbox_config.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "console/ascii.h"
#include "console/path_text.h"
#include "console/safe_text.h"

namespace vx {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

// The words of a line; a quote keeps blanks inside a word. False when a quote
// is not closed.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (isBlank(c) && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return !quoted;
}

// The drive a word names: a letter, with or without its colon; -1 otherwise.
int driveOf(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return -1;
  char letter = lowerAscii(word[0]);
  return letter >= 'a' && letter <= 'z' ? letter - 'a' : -1;
}

std::string hostDirectory(const std::string& path, std::string_view home, std::string_view base) {
  if (path == "~" || path.rfind("~/", 0) == 0) return std::string(home) + path.substr(1);
  if (isAbsolutePath(path)) return path;
  return std::string(base) + '/' + path;
}

// The options of mount and imgmount that take a value.
bool takesValue(std::string_view option) {
  for (std::string_view o : {"-t", "-label", "-freesize", "-size", "-usecd", "-fs", "-ide"}) {
    if (option == o) return true;
  }
  return false;
}

enum class Section : uint8_t { kNone, kAutoexec, kSerial, kOther };

// The section a header names; none when DOSBox takes it for no section of
// its own, which leaves the lines that follow in the section before it.
std::optional<Section> sectionNamed(std::string_view header) {
  size_t close = header.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  std::string name = lowerAscii(header.substr(1, close - 1));
  if (name == "autoexec") return Section::kAutoexec;
  if (name == "serial") return Section::kSerial;
  for (std::string_view known : {"sdl", "dosbox", "render", "cpu", "mixer", "midi", "sblaster",
                                 "gus", "speaker", "joystick", "dos", "ipx"}) {
    if (name == known) return Section::kOther;
  }
  return std::nullopt;
}

constexpr std::string_view kSerialTypeNames[] = {"disabled", "dummy", "modem", "nullmodem",
                                                 "directserial"};

SerialPort defaultSerialPort(size_t port) {
  SerialPort unset;
  unset.type = port < 2 ? SerialType::kDummy : SerialType::kDisabled;
  unset.value = serialTypeName(unset.type);
  return unset;
}

// A line "serialN=TYPE OPTIONS" of [serial]: the key in any case, blanks
// around it and the value dropped, the type the value's first word before a
// space, taken only as one of the names exactly. Other lines set nothing.
void readSerialLine(std::string_view line, int number, DosboxMounts& mounts) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  std::string key = lowerAscii(trimmed(line.substr(0, equals)));
  if (key.size() != 7 || !key.starts_with("serial") || key[6] < '1' || key[6] > '4') return;
  size_t port = key[6] - '1';
  std::string_view value = trimmed(line.substr(equals + 1));
  std::string_view word = value.substr(0, value.find(' '));
  SerialPort set = defaultSerialPort(port);
  set.line = number;
  const auto* name = std::find(std::begin(kSerialTypeNames), std::end(kSerialTypeNames), word);
  if (name == std::end(kSerialTypeNames)) {
    set.refusedType = std::string(word);
  } else {
    set.type = static_cast<SerialType>(name - std::begin(kSerialTypeNames));
    set.value = value;
  }
  mounts.serialPorts[port] = std::move(set);
}

struct MountLine {
  std::vector<std::string> positional;
  std::string type;  // of -t, lower case
  bool readOnly = false;
  bool unmount = false;
};

MountLine parseMountLine(const std::vector<std::string>& words) {
  MountLine line;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string option = lowerAscii(words[i]);
    if (option.size() < 2 || option.front() != '-') {
      line.positional.push_back(words[i]);
    } else if (takesValue(option)) {
      if (i + 1 < words.size() && option == "-t") line.type = lowerAscii(words[i + 1]);
      ++i;
    } else if (option == "-ro") {
      line.readOnly = true;
    } else if (option == "-u") {
      line.unmount = true;
    }
  }
  return line;
}

}  // namespace

std::string_view serialTypeName(SerialType type) {
  return kSerialTypeNames[static_cast<size_t>(type)];
}

std::string DosboxMounts::shownFile() const {
  return safeToShow(file) + (fromEnvironment ? " (from VORTELIX_DOSBOX_CONF)" : "");
}

bool loadDosboxMounts(const char* programName, const CommandLine& options, System& system,
                      DosboxMounts& mounts) {
  DosboxMounts given;
  given.file = options.dosboxConfig;
  if (given.file.empty()) {
    given.file = system.environment("VORTELIX_DOSBOX_CONF").value_or("");
    given.fromEnvironment = true;
  }
  if (given.file.empty()) return true;
  std::string prefix = std::string(programName) + ": ";
  Result<std::string> text = system.readFile(given.file);
  if (!text.ok()) {
    system.writeError(prefix + "cannot read the DOSBox configuration " + given.shownFile() + ": " +
                      reasonOf(text.error()) + '\n');
    return false;
  }
  mounts = readDosboxMounts(*text, system.homeDirectory(), directoryOf(given.file));
  mounts.file = given.file;
  mounts.fromEnvironment = given.fromEnvironment;
  if (mounts.errorLine == 0) return true;
  std::string origin = mounts.fromEnvironment ? " (in the file VORTELIX_DOSBOX_CONF names)" : "";
  system.writeError(prefix + safeToShow(given.file) + ':' + std::to_string(mounts.errorLine) +
                    ": cannot understand this mount line: " + mounts.error + origin + '\n');
  return false;
}

DosboxMounts readDosboxMounts(std::string_view text, std::string_view home, std::string_view base) {
  DosboxMounts mounts;
  // An editor may have saved the file in UTF-8 with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  for (size_t port = 0; port < mounts.serialPorts.size(); ++port) {
    mounts.serialPorts[port] = defaultSerialPort(port);
  }
  Section section = Section::kNone;
  int number = 0;
  auto fail = [&](const char* error) {
    mounts.errorLine = number;
    mounts.error = error;
    return mounts;
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == '%') continue;
    if (line.front() == '[') {
      section = sectionNamed(line).value_or(section);
      continue;
    }
    if (section == Section::kSerial) readSerialLine(line, number, mounts);
    if (section != Section::kAutoexec) continue;
    if (line.front() == '@') line = trimmed(line.substr(1));
    std::vector<std::string> words;
    bool closed = splitWords(line, words);
    std::string command = words.empty() ? std::string() : lowerAscii(words.front());
    if (command != "mount" && command != "imgmount") continue;
    if (!closed) return fail("an unterminated quote");
    MountLine mount = parseMountLine(words);
    if (mount.positional.empty()) continue;  // only asks DOSBox what is mounted
    int drive = driveOf(mount.positional.front());
    if (command == "imgmount") {
      // A number is a BIOS disk, which no DOS path names.
      if (drive >= 0) {
        std::string image = mount.positional.size() > 1 ? mount.positional[1] : std::string();
        mounts.drives[drive] =
            Mount{hostDirectory(image, home, base), MountKind::kImage, number, image};
        mounts.mountsADrive = true;
      }
      continue;
    }
    if (drive < 0) return fail("the drive is not a letter");
    if (mount.unmount) {
      mounts.drives[drive].reset();
      continue;
    }
    if (mount.positional.size() < 2) return fail("no directory to mount");
    const std::string& directory = mount.positional[1];
    if (directory.empty()) return fail("the directory is empty");
    // The host would take the path only up to the NUL: not the directory shown.
    if (directory.find('\0') != std::string::npos) return fail("the directory holds a NUL byte");
    bool protectedDrive = mount.readOnly || mount.type == "cdrom" || mount.type == "floppy";
    mounts.drives[drive] = Mount{
        hostDirectory(directory, home, base),
        protectedDrive ? MountKind::kWriteProtected : MountKind::kDirectory, number, directory};
    mounts.mountsADrive = true;
  }
  return mounts;
}

std::vector<std::string> serialPortWarnings(const DosboxMounts& mounts, int comPort, bool modem) {
  std::vector<std::string> lines;
  std::string file = mounts.shownFile();
  for (size_t port = 0; port < mounts.serialPorts.size(); ++port) {
    const SerialPort& set = mounts.serialPorts[port];
    if (!set.refusedType) continue;
    lines.push_back(
        quoted(safeToShow(*set.refusedType)) + " in " + file + " (line " +
        std::to_string(set.line) + ") is not a type DOSBox takes for serial" +
        std::to_string(port + 1) +
        " under [serial] (disabled, dummy, modem, nullmodem or directserial, in lower case): the "
        "port is its default, " +
        quoted(serialTypeName(set.type)));
  }
  if (comPort < 1 || comPort > 4) return lines;
  const SerialPort& port = mounts.serialPorts[comPort - 1];
  std::string number = std::to_string(comPort);
  std::string com = "COM" + number + " is ";
  // TCP ports below 1024 are the administrator's, so the advice names one a user may open.
  std::string fits =
      "serial" + number + (modem ? "=modem listenport:5000" : "=nullmodem port:5000");
  std::string at = " in " + file + " (line " + std::to_string(port.line) + ")";
  switch (port.type) {
    case SerialType::kDisabled:
    case SerialType::kDummy: {
      std::string type = quoted(serialTypeName(port.type));
      std::string advice = " (or directserial realport:...) under [serial]";
      lines.push_back(port.line > 0
                          ? com + type + at + ": VORTELIX will reach nothing there; make it " +
                                fits + advice
                          : com + "not set in " + file + ", so DOSBox makes it " + type +
                                " (unless a configuration read before it sets it): VORTELIX will "
                                "reach nothing there; add " +
                                fits + advice);
      break;
    }
    case SerialType::kNullModem:
      if (modem) {
        lines.push_back(com + "a null-modem cable" + at + ", not a modem; MODEM usually wants " +
                        fits + " under [serial]");
      }
      break;
    case SerialType::kModem:
      if (!modem) {
        lines.push_back(com + "a modem" + at + ", not a null-modem cable; DIRECT usually wants " +
                        fits + " under [serial]");
      }
      break;
    case SerialType::kDirectSerial: break;
  }
  return lines;
}

}  // namespace vx
