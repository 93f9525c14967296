#include "dosbox_config.h"

#include <vector>

#include "ascii.h"
#include "path_text.h"
#include "safe_text.h"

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
  std::string text;
  if (auto reason = system.readFile(given.file, text)) {
    system.writeError(prefix + "cannot read the DOSBox configuration " + given.shownFile() + ": " +
                      *reason + '\n');
    return false;
  }
  mounts = readDosboxMounts(text, system.homeDirectory(), directoryOf(given.file));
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
  bool inAutoexec = false;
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
    if (!line.empty() && line.front() == '[') {
      inAutoexec = lowerAscii(line) == "[autoexec]";
      continue;
    }
    if (!inAutoexec || line.empty() || line.front() == '#') continue;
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
        mounts.drives[drive] = Mount{hostDirectory(image, home, base), MountKind::kImage};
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
    mounts.drives[drive] =
        Mount{hostDirectory(directory, home, base),
              protectedDrive ? MountKind::kWriteProtected : MountKind::kDirectory};
  }
  return mounts;
}

}  // namespace vx
