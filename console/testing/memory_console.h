// In-memory stand-ins for the host: a display that only counts, a scripted
// input port under the real key queue, and a host file system of byte strings
// under the real DOS path rule.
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
  // The input ends; with `failure`, as a read that failed with those words ends it.
  struct End {
    std::string failure;
  };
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

// A host's files in memory, by host paths: directories and files in place,
// with the facts of either kind of host. A fault makes one operation fail at a
// chosen call, in the manner of a disk that breaks mid-run.
class MemoryHostFileSystem : public FileSystem {
 public:
  enum class Operation { kCreate, kWrite, kClose };
  struct Fault {
    Operation operation;
    int call;  // the call of that operation that fails, counting from 1
    DosError error;
    bool inPlace = false;  // for a close: the new file stands all the same
  };

  // Facts of a host whose names compare with case and whose unmapped drives
  // are all the working directory, paths separated by '/'; or, `asWindows`, of
  // one whose names ignore case and whose unmapped drives are real drives,
  // paths separated by '\\'.
  explicit MemoryHostFileSystem(bool asWindows = false, std::string working = "/memory");

  bool namesIgnoreCase() override { return asWindows_; }
  std::string workingDirectory() override { return working; }
  std::string unmappedDriveRoot(int drive) override;
  std::string drivePath(const std::string& directory) override { return directory; }
  std::string currentDriveRoot(const std::string& root, size_t) override { return root; }
  // The path itself where it is a directory.
  std::string canonical(const std::string& path) override;
  std::string childPath(const std::string& directory, const std::string& name) override;
  std::string shownPath(const std::string& path) override { return path; }
  Result<std::optional<std::string>> entryMatching(const std::string& directory,
                                                   const std::string& name,
                                                   const std::string& drive) override;
  Result<PathKind> kindOf(const std::string& path) override;

  Result<std::unique_ptr<NewFile>> create(const std::string& path,
                                          const std::string& drive) override;
  Result<std::string> read(const std::string& path, const std::string& drive) override;
  std::string placeOf(const std::string& path, const std::string&) override { return path; }
  std::vector<std::string> takeLeftBehind() override { return std::exchange(leftBehind, {}); }

  // The new files neither closed nor dropped.
  int openCount() const { return open_; }

  std::string working;
  std::set<std::string> directories;         // each by its whole host path
  std::set<std::string> unlistable;          // directories that cannot be listed
  std::map<std::string, std::string> files;  // the files in place, by host path
  // Every directory that a new file's path names is there, made as create()
  // needs it: for runs that are not about directories.
  bool everyDirectory = false;
  size_t spaceLeft = SIZE_MAX;  // bytes that still fit on the disk
  std::optional<Fault> fault;
  bool faultFired = false;
  std::string reason = "the test's fault";  // the words a fault gives
  std::vector<std::string> created;         // the host paths create() was given, in order
  std::vector<std::string> closed;          // the host paths put in place, in order
  std::vector<std::string> discarded;       // the host paths dropped unfinished, in order
  std::vector<std::string> leftBehind;      // what a fault leaves, as the host would

 private:
  class File;

  bool same(std::string_view a, std::string_view b) const;
  std::string parentOf(const std::string& path) const;
  bool isDirectory(const std::string& path) const;
  // The fault planned for this call of `operation`, when one is.
  std::optional<Fault> faultAt(Operation operation);
  FileError faultError(const Fault& fault) const;

  bool asWindows_;
  int open_ = 0;
  int calls_[3] = {};
};

// The files of a dialogue's run, named by DOS paths: the real DOS path rule
// over an in-memory host with Windows's facts, so that host paths read as DOS
// paths. Each drive X: is the host's X:\; the run works in M:\WORK, so that a
// path from the current directory, from the current drive's root and from
// another drive each lead somewhere else; every directory is there.
struct MemoryDrives {
  MemoryDrives();

  // The files in place, each by the DOS path that names it: its host path,
  // without "M:\WORK\" for one in the working directory.
  std::map<std::string, std::string> files() const;
  // The bytes of the file a DOS path of that form names; empty when none.
  std::string file(std::string_view dosName) const;
  // Puts a file in place, as if a run before had written it.
  void put(std::string_view dosName, std::string bytes);
  // The files put in place and those dropped unfinished, in order, by DOS paths.
  std::vector<std::string> closed() const;
  std::vector<std::string> discarded() const;

  MemoryHostFileSystem disk{true, "M:\\WORK"};
  DriveFileSystem dos{disk, {}};
};

// The failure number that `action` ends with through runFailure, or 0.
int failureOf(const std::function<void()>& action);

// Writes `text` to the file a DOS name gives and closes it, as the programs
// do: the failure, or 0. A file left unfinished is dropped.
int writeWholeFile(DriveFileSystem& fileSystem, std::string_view dosName, std::string_view text);

// The bytes of the file a DOS name gives, read as the programs read it;
// nothing when it cannot be read.
std::optional<std::string> readDosFile(DriveFileSystem& fileSystem, std::string_view dosName);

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
  MemoryDrives files;
  Console console{display, keyQueue, files.dos};
};

}  // namespace vx
