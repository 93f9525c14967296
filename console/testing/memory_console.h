// In-memory stand-ins for the host: a display that only counts, a scripted
// input port under the real key queue, and a file system of byte strings.
// Tests drive whole runs with them and read the grid, the files and the exit
// status.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/dos_path.h"
#include "console/host_keys.h"
#include "console/platform.h"
#include "console/program.h"
#include "console/screen.h"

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

// An input port run from a script of steps. Each step is taken by the wait
// that reaches it, in order: bytes and the end are read, a timeout passes, a
// request interrupts. After the last step the input ends.
//
// Keys may be typed into the script too, as a console delivers them, one a
// read; a break pressed between them arrives once the key before it has been
// handed on, as if pressed while the dialogue works. (The key queue looks for
// a request once more when it has read a key, before it hands the key on;
// that look does not see the break yet.)
class MemoryInput : public InputPort {
 public:
  struct Timeout {};
  struct Resize {};
  struct Suspend {};
  struct End {};
  struct Break {};  // pressBreak()
  using Step = std::variant<std::string, Timeout, Resize, Suspend, End, StopRequest, Key, Break>;

  MemoryInput& then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // A request that arrives now, between two waits (a signal while the
  // dialogue works).
  void request(StopRequest request) { stop_ = request; }

  // Types each byte as a key: 13 is Enter, 8 Backspace, 27 Esc, 32 to 126
  // characters, anything else an ignored key.
  MemoryInput& type(std::string_view bytes);
  MemoryInput& press(Key key);
  MemoryInput& pressBreak();
  // The keys and breaks typed that have not been read.
  size_t keysLeft() const;

  Wait wait(int timeoutMs) override;
  void read(Input& input) override;
  std::optional<StopRequest> takeStopRequest() override;
  bool takeResize() override { return std::exchange(resize_, false); }
  bool takeSuspend() override { return std::exchange(suspend_, false); }
  void suspend() override { ++suspensions; }
  // Counted; drops the keys and breaks typed that come next in the script,
  // as a console drops what was typed ahead.
  void discardTypeAhead() override;

  std::vector<int> timeouts;  // what each wait was given
  int suspensions = 0;
  int discards = 0;

 private:
  bool typedNext() const;

  std::deque<Step> steps_;
  std::optional<StopRequest> stop_;
  bool resize_ = false;
  bool suspend_ = false;
  bool justRead_ = false;
};

// Files by the DOS path as given (already upper-cased by openOutput). A file
// takes its place in `files` only when closed. A fault makes one operation
// fail at a chosen call, in the manner of a disk that breaks mid-run.
class MemoryFileSystem : public DosFileSystem {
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
  std::vector<std::string> takeLeftBehind() override { return {}; }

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

// A host's files in memory, by host paths: directories and files in place,
// with the facts of either kind of host. A fault makes one operation fail, as
// MemoryFileSystem's do.
class MemoryDirectories : public FileSystem {
 public:
  // Facts of a host whose names compare with case and whose unmapped drives
  // are all the working directory, paths separated by '/'; or, `asWindows`, of
  // one whose names ignore case and whose unmapped drives are real drives,
  // paths separated by '\\'.
  explicit MemoryDirectories(bool asWindows = false, std::string working = "/memory");

  bool namesIgnoreCase() override { return asWindows_; }
  std::string workingDirectory() override { return working; }
  std::string unmappedDriveRoot(int drive) override;
  std::string drivePath(const std::string& directory) override { return directory; }
  // The path itself where it is a directory.
  std::string canonical(const std::string& path) override;
  std::string childPath(const std::string& directory, const std::string& name) override;
  std::string shownPath(const std::string& path) override { return path; }
  Entry entryMatching(const std::string& directory, const std::string& name,
                      const std::string& drive) override;
  std::optional<DosError> kindOf(const std::string& path, PathKind& kind) override;

  std::optional<DosError> create(const std::string& path, const std::string& drive,
                                 int& handle) override;
  std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) override;
  std::optional<DosError> close(int handle) override;
  void discard(int handle) override { open_.erase(handle); }
  std::optional<DosError> read(const std::string& path, const std::string& drive,
                               std::string& bytes) override;
  std::string placeOf(const std::string& path, const std::string&) override { return path; }
  std::string lastErrorReason() override { return said_; }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind, {}); }

  std::string working;
  std::set<std::string> directories;         // each by its whole host path
  std::set<std::string> unlistable;          // directories that cannot be listed
  std::map<std::string, std::string> files;  // the files in place, by host path
  std::optional<MemoryFileSystem::Fault> fault;
  std::string reason = "the test's fault";  // the reason a fault gives
  std::vector<std::string> created;         // the host paths create() was given, in order
  std::vector<std::string> leftBehind;      // what a fault leaves, as the host would

 private:
  bool same(std::string_view a, std::string_view b) const;
  std::string parentOf(const std::string& path) const;
  bool isDirectory(const std::string& path) const;
  std::optional<DosError> refuse(DosError error, std::string words);

  bool asWindows_;
  std::map<int, std::pair<std::string, std::string>> open_;  // path and bytes
  int nextHandle_ = 0;
  int calls_[3] = {};
  std::string said_;
};

// The failure number that `action` ends with through runFailure, or 0.
int failureOf(const std::function<void()>& action);

// Writes `text` to the file a DOS name gives and closes it, as the programs
// do: the failure, or 0. A file left unfinished is dropped.
int writeWholeFile(DosFileSystem& fileSystem, std::string_view dosName, std::string_view text);

// The bytes of the file a DOS name gives, read as the programs read it;
// nothing when it cannot be read.
std::optional<std::string> readDosFile(DosFileSystem& fileSystem, std::string_view dosName);

// The characters of row r of the grid, every column.
std::string rowText(const ScreenState& screen, int r);

// A console of in-memory parts for one run of a dialogue, without the whole
// run around it (runMain; MemoryHost is the host for that).
struct MemoryConsole {
  explicit MemoryConsole(int width = 80) : display(width) {}

  RunEnd run(void (*dialogue)(Console&)) { return runProgram(console, dialogue); }
  std::string row(int r) const { return rowText(console.screen.state(), r); }
  std::pair<int, int> cursor() const {
    return {console.screen.state().cursorRow, console.screen.state().cursorColumn};
  }

  MemoryDisplay display;
  MemoryInput keys;  // type(), pressBreak() and the rest
  HostKeys keyQueue{keys, {}, &display};
  MemoryFileSystem files;
  Console console{display, keyQueue, files};
};

}  // namespace vx
