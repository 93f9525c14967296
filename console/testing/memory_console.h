// In-memory stand-ins for the host: a display that only counts, a scripted
// key queue and a file system of byte strings. Tests drive whole runs with
// them and read the grid, the files and the exit status.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "platform.h"
#include "program.h"
#include "screen.h"

namespace vx {

class MemoryDisplay : public Display {
 public:
  explicit MemoryDisplay(int columns = 80, std::pair<int, int> startCursor = {1, 1})
      : columns_(columns), startCursor_(startCursor) {}

  int columns() override { return columns_; }
  std::pair<int, int> startCursor() override { return startCursor_; }
  void open(const ScreenState&) override { opened = true; }
  void close() override { closed = true; }
  void repaint() override { ++repaints; }
  void charWritten(int, int) override {}
  void lineEnded(bool) override {}
  void cursorMovedBack() override {}
  void cleared() override { ++clears; }
  void flush() override { ++flushes; }
  void settle() override { ++settles; }

  bool opened = false;
  bool closed = false;
  int clears = 0;
  int flushes = 0;
  int settles = 0;
  int repaints = 0;

 private:
  int columns_;
  std::pair<int, int> startCursor_;
};

// Keys as a script. A break in the script is pressed the moment every key
// before it has been taken; an empty script is the end of the input.
class MemoryKeys : public KeySource {
 public:
  // Types each byte: 13 is Enter, 8 Backspace, 27 Esc, 32 to 126 characters,
  // anything else an ignored key.
  MemoryKeys& type(std::string_view bytes);
  MemoryKeys& press(Key key);
  MemoryKeys& pressBreak();

  Key waitKey() override;
  std::optional<int> takeStopRequest() override;
  void discardTypeAhead() override { script_.clear(); }

  size_t keysLeft() const { return script_.size(); }

 private:
  void pressLeadingBreaks();

  std::deque<std::optional<Key>> script_;  // nothing stands for a break
  bool breakPending_ = false;
};

// Files by the DOS path as given (already upper-cased by openOutput). A file
// takes its place in `files` only when closed. A fault makes one operation
// fail at a chosen call, in the manner of a disk that breaks mid-run.
class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation { kCreate, kWrite, kClose };
  struct Fault {
    Operation operation;
    int call;  // the call of that operation that fails, counting from 1
    DosError error;
  };

  std::optional<DosError> create(std::string_view dosPath, int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;
  void discard(int handle) override;
  // Finds the name in `files` regardless of case.
  std::optional<DosError> read(std::string_view dosPath, std::string& bytes) override;
  // The DOS path after kHostRoot.
  std::string hostPath(std::string_view dosPath) override;
  std::string lastErrorReason() override { return reason; }

  static constexpr std::string_view kHostRoot = "/memory/";
  std::string reason = "the test's fault";   // the reason every error gives
  std::map<std::string, std::string> files;  // the files in place
  std::optional<Fault> fault;
  bool faultFired = false;
  size_t spaceLeft = SIZE_MAX;         // bytes that still fit on the disk
  std::vector<std::string> closed;     // paths put in place, in order
  std::vector<std::string> discarded;  // paths dropped unfinished, in order
  size_t openCount() const { return open_.size(); }

 private:
  struct OpenFile {
    std::string path;
    std::string bytes;
  };
  std::optional<DosError> faultAt(Operation operation);

  std::map<int, OpenFile> open_;
  int nextHandle_ = 0;
  int calls_[3] = {};
};

// The failure number that `action` ends with through runFailure, or 0.
int failureOf(const std::function<void()>& action);

// Writes `text` to the file a DOS name gives and closes it, as the programs
// do: the failure, or 0. A file left unfinished is dropped.
int writeWholeFile(FileSystem& fileSystem, std::string_view dosName, std::string_view text);

// The bytes of the file a DOS name gives, read as the programs read it;
// nothing when it cannot be read.
std::optional<std::string> readDosFile(FileSystem& fileSystem, std::string_view dosName);

// The characters of row r of the grid, every column.
std::string rowText(const ScreenState& screen, int r);

// A whole in-memory host for one run.
struct MemoryHost {
  explicit MemoryHost(int width = 80) : display(width) {}

  RunEnd run(void (*dialogue)(Console&)) { return runProgram(console, dialogue); }
  std::string row(int r) const { return rowText(console.screen.state(), r); }
  std::pair<int, int> cursor() const {
    return {console.screen.state().cursorRow, console.screen.state().cursorColumn};
  }

  MemoryDisplay display;
  MemoryKeys keys;
  MemoryFileSystem files;
  Console console{display, keys, files};
};

}  // namespace vx
