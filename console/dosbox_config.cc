#include "console/dosbox_config.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "console/ascii.h"
#include "console/path_text.h"
#include "console/safe_text.h"

namespace vx {

namespace {

// The carriage return counts as a blank so that a file with CR LF line ends reads the same as one
// with plain LF: the line is cut at the LF, and trimmed drops the CR left behind.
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
      // An opening quote starts a word even when nothing follows it, so `""` yields an empty word.
      // That is how `mount c ""` reaches the check for an empty directory instead of looking like
      // a missing one.
      inWord = true;
    } else if (isBlank(c) && !quoted) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is cleared before the next word is
      // gathered in it.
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
  // Both "C:" and "c" give 2, while "cd" keeps its two letters and gives -1.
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

// The words after a serial port's type as DOSBox splits them: at spaces
// only; a quote that opens a word holds spaces up to the next quote, which
// ends the word; a quote inside a word is part of it; an open one runs to
// the end.
std::vector<std::string_view> serialWords(std::string_view options) {
  std::vector<std::string_view> words;
  while (!options.empty()) {
    if (options.front() == ' ') {
      options.remove_prefix(1);
    } else if (options.front() == '"') {
      size_t close = options.find('"', 1);
      words.push_back(options.substr(1, close == std::string_view::npos ? close : close - 1));
      options.remove_prefix(close == std::string_view::npos ? options.size() : close + 1);
    } else {
      size_t end = std::min(options.find(' '), options.size());
      words.push_back(options.substr(0, end));
      options.remove_prefix(end);
    }
  }
  return words;
}

// The value of the first word that starts with `name`, spelt as it is.
std::optional<std::string_view> firstValue(const std::vector<std::string_view>& words,
                                           std::string_view name) {
  for (std::string_view word : words) {
    if (word.starts_with(name)) return word.substr(name.size());
  }
  return std::nullopt;
}

// A number as DOSBox reads one, by the C library's "%u": white space
// skipped, a sign, then the leading digits, kept to 32 bits (a number too
// large for 64 is the largest, whatever its sign); nothing when no digit leads.
std::optional<uint32_t> numberOf(std::string_view text) {
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!digit(i)) return std::nullopt;
  uint64_t value = 0;
  bool overflow = false;
  for (; digit(i); ++i) {
    uint64_t d = text[i] - '0';
    overflow = overflow || value > (UINT64_MAX - d) / 10;
    value = value * 10 + d;
  }
  if (overflow) return UINT32_MAX;
  return static_cast<uint32_t>(negative ? 0 - value : value);
}

constexpr int kDefaultListenPort = 23;

// The words after the type, for the type the port has.
void readSerialOptions(std::string_view options, SerialPort& port) {
  std::vector<std::string_view> words = serialWords(options);
  auto listenOn = [&](std::string_view name) {
    port.listenPort = kDefaultListenPort;
    std::optional<std::string_view> value = firstValue(words, name);
    if (value) port.listenWord = std::string(name) + std::string(*value);
    return value ? numberOf(*value) : std::nullopt;
  };
  switch (port.type) {
    case SerialType::kNullModem: {
      std::optional<std::string_view> inherited = firstValue(words, "inhsocket:");
      // A client, or a socket handed over by the program that started DOSBox.
      if (firstValue(words, "server:") || (inherited && numberOf(*inherited) == 1u)) return;
      std::optional<uint32_t> number = listenOn("port:");
      if (number && *number >= 1 && *number <= 65535) port.listenPort = static_cast<int>(*number);
      break;
    }
    case SerialType::kModem:
      // Only the low 16 bits reach the socket: 0 there listens nowhere.
      if (std::optional<uint32_t> number = listenOn("listenport:")) {
        port.listenPort = static_cast<int>(*number & 0xFFFF);
      }
      break;
    case SerialType::kDirectSerial:
      if (std::optional<std::string_view> device = firstValue(words, "realport:")) {
        port.realPort = std::string(*device);
      }
      break;
    case SerialType::kDisabled:
    case SerialType::kDummy: break;
  }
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
    readSerialOptions(value.substr(word.size()), set);
  }
  mounts.serialPorts[port] = std::move(set);
}

struct MountLine {
  std::vector<std::string> positional;
  std::string type;  // of -t, lower case
  bool readOnly = false;
  bool unmount = false;
};

// Sorts the words after the command, which is word 0. Options may stand before, between or after
// the positional words, so "-u h" and "h -u" give the same result. An unknown option is dropped
// without its value, if it has one.
MountLine parseMountLine(const std::vector<std::string>& words) {
  MountLine line;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string option = lowerAscii(words[i]);
    // An empty word or a lone "-" is positional. The word is stored as written, since only options
    // and types may lose their case; a host path may not.
    if (option.size() < 2 || option.front() != '-') {
      line.positional.push_back(words[i]);
    } else if (takesValue(option)) {
      if (i + 1 < words.size() && option == "-t") line.type = lowerAscii(words[i + 1]);
      // Steps over the value so that it is not taken for a drive or a path: in "-freesize 100 d
      // /x" the 100 must not become the drive.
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

namespace {

std::string octal(unsigned mode) {
  std::string text;
  for (int shift = 9; shift >= 0; shift -= 3) {
    text += static_cast<char>('0' + ((mode >> shift) & 7));
  }
  return text;
}

// What the direct serial port `port` (COMn, written at `at`) will not reach
// on this host: a line, or nothing.
std::optional<std::string> deviceWarning(const SerialPort& port, int comPort, const std::string& at,
                                         System& system) {
  std::string com = "COM" + std::to_string(comPort) + " is ";
  if (!port.realPort || port.realPort->empty()) {
    return com + "a direct serial port" + at +
           (port.realPort ? " whose realport: names no device" : " that names no device") +
           ": DOSBox will open none" + (port.realPort ? "" : ", and says nothing") +
           "; add realport: and the host's serial device (ttyS0 for /dev/ttyS0, COM1 on "
           "Windows) to serial" +
           std::to_string(comPort) + " under [serial]";
  }
  const std::string& name = *port.realPort;
  SerialDevice device = system.serialDevice(name);
  std::string is = com + quoted(safeToShow("realport:" + name)) + at + ", the device " +
                   safeToShow(device.path) + ", which ";
  if (!device.present) {
    constexpr std::string_view kDevices = "/dev/";
    if (name.starts_with(kDevices) && device.path == std::string(kDevices) + name) {
      return is + "is not there: DOSBox puts /dev/ in front of the name; make it " +
             quoted(safeToShow("realport:" + name.substr(kDevices.size()))) + " under [serial]";
    }
    return is +
           "is not there: DOSBox will reach nothing; name one that is there after realport: "
           "under [serial]";
  }
  if (device.mayOpen) return std::nullopt;
  std::string who = (device.mode & 060) == 060
                        ? "the members of group " + safeToShow(device.group) +
                              " may open it (joining a group takes effect at the next login)"
                        : "only its owner, " + safeToShow(device.owner) + ", may open it";
  return is + "this user may not open (owner " + safeToShow(device.owner) + ", group " +
         safeToShow(device.group) + ", mode " + octal(device.mode) +
         "): DOSBox will reach nothing; " + who;
}

// What the modem or null-modem `port` (COMn, written at `at`) will not
// listen on on this host: a line, or nothing.
std::optional<std::string> listeningWarning(const SerialPort& port, int comPort,
                                            const std::string& at, System& system) {
  bool modem = port.type == SerialType::kModem;
  // A modem given no port was not set up to be called; DOSBox says so in its window.
  if (port.listenPort == 0 || (modem && port.listenWord.empty())) return std::nullopt;
  int first = system.firstListeningPort();
  if (port.listenPort >= first) return std::nullopt;
  std::string word = quoted(safeToShow(port.listenWord));
  std::string advice = (modem ? "listenport:" : "port:") + std::to_string(std::max(first, 5000)) +
                       " (or another from " + std::to_string(first) + " up)";
  return "COM" + std::to_string(comPort) + " is " + (modem ? "a modem" : "a null-modem cable") +
         at + (modem ? " that answers calls on TCP port " : " that waits for a call on TCP port ") +
         std::to_string(port.listenPort) +
         (port.listenWord.empty() ? "" : " (as DOSBox reads " + word + ")") +
         ", which only the administrator may listen on here: " +
         (modem ? "DOSBox will answer no call (calls out still work)"
                : "DOSBox will not listen, and says nothing") +
         (port.listenWord.empty() ? "; add " + advice + " to serial" + std::to_string(comPort)
                                  : "; make its " + word + " " + advice) +
         " under [serial]";
}

}  // namespace

std::vector<std::string> serialPortWarnings(const DosboxMounts& mounts, int comPort, bool modem,
                                            System& system) {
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
  std::optional<std::string> line;
  if (port.type == SerialType::kDirectSerial) {
    line = deviceWarning(port, comPort, at, system);
  } else if (port.type == (modem ? SerialType::kModem : SerialType::kNullModem)) {
    line = listeningWarning(port, comPort, at, system);
  }
  if (line) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace vx
