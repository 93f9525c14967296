// For tools/test-linux-console: the runs it types on a real Linux console,
// and what each must show there. Each run goes through the dialogue in this
// process, its keys from a script, its display the terminal display for
// TERM=linux on a pseudo-terminal of 25 rows of 80. At every wait for a key,
// and once the run has ended, it notes the grid the screen holds (what the
// program means) and what the Linux console reader makes of the bytes sent
// (what the console's text memory should hold, the software cursor's change
// included). Prints every run as one JSON array on standard output.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_dialogue.h"
#include "console/console.h"
#include "console/posix/display.h"
#include "console/program.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/linux_console.h"
#include "console/testing/memory_console.h"
#include "console/testing/memory_host.h"
#include "uplist/upload_list.h"

namespace vx {
namespace {

struct Run {
  const char* name;
  const char* program;
  void (*dialogue)(Console&);
  std::string keys;  // 13 Enter, 8 Backspace, 27 Esc
};

std::vector<Run> runs() {
  std::vector<std::string> refused = {
      "7", "2", "x", "m", "9600", "C:\\COMM\\DX\bL", "C:\\COMM\\PROT", "C:\\COMM",
      "q", "y", "t", "C", "n",    "maybe\x1bn"};
  std::vector<std::string> menu = typicalAnswers();
  menu.back() = "0";
  menu.insert(menu.end(), {"27", "9"});
  std::vector<std::string> scrolling = typicalAnswers();
  scrolling.insert(scrolling.begin(), 26, "5");
  std::vector<std::string> names = {
      "0",         "3", "C:\\UP\\ONE.ZIP", "y", "C:\\UP\\TWO.ZIP", "n", "C:\\UP\\2.ZIP", "Y",
      "D:\\THREE", "y"};
  return {
      {"a whole vxconfig dialogue with refused answers", "vxconfig", runConfigDialogue,
       typed(refused)},
      {"the protocol menu", "vxconfig", runConfigDialogue, typed(menu)},
      {"a failure report", "vxconfig", runConfigDialogue, typed({"1E39"})},
      {"scrolling past row 24", "vxconfig", runConfigDialogue, typed(scrolling)},
      {"quildrop with names", "quildrop", runUploadListDialogue, typed(names)},
  };
}

std::string json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// 25 rows of 80 cells, a character byte and an attribute byte each, as the
// text memory of a colour text mode holds them.
std::string textMemory(const ScreenState& grid) {
  std::string bytes;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kMaxColumns; ++c) {
      bytes += static_cast<char>(grid.cell(r, c).character);
      bytes += static_cast<char>(grid.cell(r, c).attribute);
    }
  }
  return bytes;
}

std::string textMemory(const LinuxConsoleReader& console) {
  std::string bytes;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kMaxColumns; ++c) {
      bool underCursor = std::make_pair(r, c) == console.cursor();
      LinuxConsoleReader::Shown shown = underCursor ? console.cursorCell() : console.cell(r, c);
      bytes += shown.character;
      bytes +=
          static_cast<char>(shown.foreground | shown.background << 4 | (shown.blink ? 128 : 0));
    }
  }
  return bytes;
}

// Keys from the script that note both pictures at each wait.
class NotingKeys : public MemoryInput {
 public:
  explicit NotingKeys(int master) : master_(master) {}
  Wait wait(int timeoutMs) override {
    note();
    return MemoryInput::wait(timeoutMs);
  }
  void readSent() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
      console_.feed({buffer, static_cast<size_t>(n)});
  }
  void note() {
    readSent();
    const ScreenState& grid = screen->state();
    auto [row, column] = console_.cursor();
    notes.push_back("{\"model\": " + json(hex(textMemory(grid))) + ", \"cursor\": [" +
                    std::to_string(grid.cursorRow) + ", " + std::to_string(grid.cursorColumn) +
                    "], \"visible\": " + (grid.cursorVisible ? "true" : "false") +
                    ", \"console\": " + json(hex(textMemory(console_))) + ", \"consoleCursor\": [" +
                    std::to_string(row) + ", " + std::to_string(column) +
                    "], \"consoleVisible\": " + (console_.cursorVisible() ? "true" : "false") +
                    "}");
  }
  bool understood() const { return console_.unknown().empty(); }
  LinuxConsoleReader& console() { return console_; }

  const Screen* screen = nullptr;
  std::vector<std::string> notes;

 private:
  int master_;
  LinuxConsoleReader console_{kScreenRows, kMaxColumns};
};

std::string describe(const Run& run) {
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kMaxColumns;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("screen_model: openpty");
    std::exit(1);
  }
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // as the program leaves the console
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFL, O_NONBLOCK);

  TerminalDisplay display(slave, false, true);
  NotingKeys keys(master);
  HostKeys keyQueue(keys, {}, nullptr);
  MemoryDrives files;
  Console console(display, keyQueue, files.dos);
  keys.screen = &console.screen;
  keys.type(run.keys);
  RunEnd end = runProgram(console, run.dialogue);
  // The screen the run leaves: the program's rows above the cursor it gives
  // back, then what standard error on the same terminal says after them,
  // its line ends turned to CR LF as the terminal's restored mode does.
  keys.readSent();
  int ownRows = keys.console().cursor().first - 1;
  MemoryHost system;
  reportRunEnd(system, run.program, end, true);
  for (char c : system.error) keys.console().feed(c == '\n' ? "\r\n" : std::string(1, c));
  keys.note();
  close(slave);
  close(master);
  if (keys.keysLeft() != 0) {
    std::fprintf(stderr, "screen_model: %s: the run ended with keys left\n", run.name);
    std::exit(1);
  }
  if (!keys.understood()) {
    std::fprintf(stderr, "screen_model: %s: the reader met sequences it does not know\n", run.name);
    std::exit(1);
  }

  std::string out = "{\"name\": " + json(run.name) + ", \"program\": " + json(run.program) +
                    ", \"keys\": " + json(run.keys) +
                    ",\n \"exit\": " + std::to_string(end.exitStatus) + ", \"files\": {";
  const char* separator = "";
  for (const auto& [path, bytes] : files.files()) {
    // By the file's own name: these runs write each name once.
    out += separator + json(path.substr(path.find_last_of('\\') + 1)) + ": " + json(hex(bytes));
    separator = ", ";
  }
  out += "},\n \"waits\": [";
  for (size_t i = 0; i + 1 < keys.notes.size(); ++i) out += (i ? ",\n  " : "\n  ") + keys.notes[i];
  return out + "],\n \"ownRows\": " + std::to_string(ownRows) +
         ", \"final\": " + keys.notes.back() + "}";
}

}  // namespace
}  // namespace vx

int main() {
  std::string out = "[";
  for (const vx::Run& run : vx::runs()) out += (out.size() > 1 ? ",\n" : "") + vx::describe(run);
  std::printf("%s]\n", out.c_str());
  return 0;
}
