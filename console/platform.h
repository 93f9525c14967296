// The seam between the console text layer and the host: the display, the keys
// and the file system. The dialogues and the console layer reach the host only
// through these interfaces; tests put in-memory ones in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ScreenState;
struct RunEnd;

// Presents the cell grid of a ScreenState. The screen calls one of the
// notices below after each change to the grid and flush() at the end of each
// operation; a display may read the grid it was opened on at any time. The
// cursor's visibility needs to be right only when the program waits: a
// display may leave it unsent until settle().
class Display {
 public:
  virtual ~Display() = default;

  // How many columns the display shows when the program starts; the screen
  // picks its grid width from them (gridWidth in screen.h).
  virtual int columns() = 0;
  // Where the host's cursor stands when the program starts, as {row, column}.
  virtual std::pair<int, int> startCursor() = 0;
  // Takes the display over. `screen` outlives close() and is what repaints show.
  virtual void open(const ScreenState& screen) = 0;
  // Gives the display back as it was found, the cursor at the grid's cursor:
  // at the end of the run, and for a while when the run is suspended.
  virtual void close() = 0;
  // Takes the display over again, after a suspend or when its size changed,
  // and draws the whole grid anew, as settle() leaves it.
  virtual void repaint() = 0;
  // The run goes on after a suspend, on a display that is not drawn anew.
  virtual void resumed() {}

  // The cell at (row, column) has been written; the grid's cursor moved past it.
  virtual void charWritten(int row, int column) = 0;
  // A new-line step; `scrolled` when rows 1 to 24 moved up to make room.
  virtual void lineEnded(bool scrolled) = 0;
  // The grid's cursor moved back one position.
  virtual void cursorMovedBack() = 0;
  // Every cell of the grid is blank in the current attribute.
  virtual void cleared() = 0;
  // Hands everything noticed since the last flush to the host in one write.
  virtual void flush() = 0;
  // The program is about to wait, for a key or for slow work: as flush(), and
  // the host's cursor shown at the grid's cursor or hidden, as the grid has it.
  virtual void settle() = 0;
};

// What the key queue (host_keys.h) delivers. The kinds beyond Ignored are not
// keys: Wake means the wait ended without a key (look at takeStopRequest
// again), and InputEnded that no key will ever come.
enum class KeyKind : uint8_t { Character, Backspace, Escape, Enter, Ignored, Wake, InputEnded };

struct Key {
  KeyKind kind = KeyKind::Ignored;
  char character = 0;  // codes 32 to 126, for KeyKind::Character only

  bool operator==(const Key&) const = default;
};

// Why the run is asked to end from outside the dialogue.
struct StopRequest {
  enum class Kind : uint8_t { kBreak, kHangUp, kSignal };
  Kind kind = Kind::kBreak;
  int signal = 0;  // for kSignal: the host's signal number

  bool operator==(const StopRequest&) const = default;
};

// The host's side of the keys: where they come from and what interrupts the
// wait for them. The core's key queue (host_keys.h) decodes, queues and acts
// on what this delivers.
class InputPort {
 public:
  virtual ~InputPort() = default;

  enum class Wait : uint8_t { kReady, kTimedOut, kEvent };
  // Waits until read() has something to deliver (kReady), `timeoutMs` have
  // passed (kTimedOut; -1 waits without a limit), or one of the requests
  // below is pending (kEvent). A request that comes with input goes first.
  virtual Wait wait(int timeoutMs) = 0;

  struct Input {
    std::string bytes;      // for the key decoder
    std::vector<Key> keys;  // decoded by the host itself (console records)
    bool ended = false;     // no input will ever follow
    std::string failure;    // with `ended`, the system's words when a read failed
  };
  // Hands over what is ready. Blocks only where wait() cannot tell in
  // advance (a pipe on some hosts).
  virtual void read(Input& input) = 0;

  // Each request taken and cleared.
  virtual std::optional<StopRequest> takeStopRequest() = 0;
  virtual bool takeResize() = 0;
  virtual bool takeSuspend() = 0;

  // Stops the process until it is continued, the input's modes given back
  // meanwhile and taken again after.
  virtual void suspend() = 0;
  // Drops the input typed ahead that the host still holds.
  virtual void discardTypeAhead() = 0;
};

// A failure of the host file system in DOS numbering.
struct DosError {
  enum class Kind : uint8_t {
    kSystem,    // a system error code
    kDevice,    // a device (critical) error code
    kDiskFull,  // a disk that could not take what was written, which neither
                // DOS table names: failure 61, as a short write is
  };
  Kind kind = Kind::kSystem;
  int code = 0;  // for kSystem and kDevice

  static constexpr DosError system(int code) { return {Kind::kSystem, code}; }
  static constexpr DosError device(int code) { return {Kind::kDevice, code}; }
  bool operator==(const DosError&) const = default;
};

// The errors the hosts decide themselves.
inline constexpr DosError kOtherError = DosError::system(0);
inline constexpr DosError kFileNotFound = DosError::system(2);
inline constexpr DosError kPathNotFound = DosError::system(3);
inline constexpr DosError kNoFreeHandle = DosError::system(4);
inline constexpr DosError kAccessDenied = DosError::system(5);
inline constexpr DosError kOutOfMemory = DosError::system(8);
inline constexpr DosError kNoSuchDrive = DosError::system(15);
inline constexpr DosError kWriteProtected = DosError::device(0);
inline constexpr DosError kDriveNotReady = DosError::device(2);
inline constexpr DosError kWriteFault = DosError::device(10);
inline constexpr DosError kDiskFull{DosError::Kind::kDiskFull, 0};

// Why a call of the seam failed: the DOS error, and what the host knows of
// why, as facts: the system's own words for its error, or what it found of
// the file or of a path on the way. The core makes of them the words a user
// reads (reasonOf).
struct FileError {
  enum class Fact : uint8_t {
    kWords,            // `words` say why
    kNoDirectory,      // `path`, a directory on the way, is not there
    kLinkNotFollowed,  // the symbolic link `path` is another user's in a sticky
                       // directory that anyone may write
    kFileNotReplaced,  // the file `path` is another user's there
    kReadOnly,         // the file has no write permission at all
    kDirectory,        // the path names a directory
    kDevice,           // a device, which is not read whole
    kFifoWithoutWriter,
    kTooLarge,  // a file that holds more than kMaxWholeFileBytes
  };
  DosError error;
  Fact fact = Fact::kWords;
  std::string words;
  std::string path;
};

// The error's reason, in words, for a failure's explanation.
std::string reasonOf(const FileError& error);

// What a call of the seam that can fail gives: its value, or the error.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(FileError error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  const FileError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<FileError> error_;
};

// What a call that gives no value gives: nothing, or the error.
using Status = std::optional<FileError>;

// What a host path is.
enum class PathKind : uint8_t { kMissing, kDirectory, kFile, kOther };

// What closing a new file gives: whether the new file stands in place of the
// name, and the error, if any. A file in place with an error is one whose
// place could not be made to last a crash of the system.
struct Closed {
  bool inPlace = false;
  Status error;
};

// A file that FileSystem::create() started, open for writing, owned by its
// holder. Dropped without a close(), it is dropped unfinished: the named file
// stays as it was.
class NewFile {
 public:
  virtual ~NewFile() = default;
  // Hands `bytes` to the host in one write: the count it took; fewer than
  // offered means the disk is full.
  virtual Result<size_t> write(std::string_view bytes) = 0;
  // Puts the file's bytes on the disk and the file in place of the name,
  // once: the file is finished then, even when it is not in place.
  virtual Closed close() = 0;
};

// The host's files, by host paths only; the DOS path rules are the core's
// (dos_path.h). Files are replaced whole or not at all: what is written to a
// NewFile takes the place of the named file only when its close() puts it
// there; until then the named file is as it was.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Facts of the host. Whether names compare without regard to case.
  virtual bool namesIgnoreCase() = 0;
  // The directory the run works in, as a host path. A host that holds it
  // open from its start gives the path that stands for the held directory,
  // which nothing moved or put in its place meanwhile changes.
  virtual std::string workingDirectory() = 0;
  // Where a drive that nothing maps (0 for A to 25 for Z) leads: the root of
  // the host's own drive of that letter, or empty where every such drive is
  // the working directory.
  virtual std::string unmappedDriveRoot(int drive) = 0;
  // A drive's directory as the paths on it are built from it and shown.
  virtual std::string drivePath(const std::string& directory) = 0;
  // The directory of the current drive, whose root `root` holds the working
  // directory `levels` names below it. A host that holds the working
  // directory reaches it up from there, so that the run's files on that
  // drive stay in the tree it started in.
  virtual std::string currentDriveRoot(const std::string& root, size_t levels) = 0;
  // The form in which two host paths to one directory compare equal (links
  // resolved where the host resolves them); empty when it cannot be had.
  virtual std::string canonical(const std::string& path) = 0;
  // The path of the entry `name` in `directory`, in the host's spelling.
  virtual std::string childPath(const std::string& directory, const std::string& name) = 0;
  // A host path as messages show it: one below the held working directory
  // begins where that directory is now.
  virtual std::string shownPath(const std::string& path) = 0;

  // The entry of `directory`, a directory below `drive` (see create()), that
  // `name` matches: itself when it exists, else the first that differs from
  // it only in case; where names ignore case, the name itself. Nothing when
  // none does; the error when the directory could not be listed.
  virtual Result<std::optional<std::string>> entryMatching(const std::string& directory,
                                                           const std::string& name,
                                                           const std::string& drive) = 0;
  // What the drive's directory `drive` is, reached as create() reaches the
  // directory of a file below it; the error when the host cannot tell or
  // may not follow the way there. A path that is not there is kMissing.
  virtual Result<PathKind> kindOf(const std::string& drive) = 0;

  // The operations on a file at a host path below `drive`, the directory of
  // its drive: what a host follows to get there (links, say) it follows only
  // below that directory, by its own rule.
  //
  // Starts a new file for `path`, empty and open for writing.
  virtual Result<std::unique_ptr<NewFile>> create(const std::string& path,
                                                  const std::string& drive) = 0;
  // Reads the whole file at `path`, reached as create() reaches it, as
  // System::readFile reads a file.
  virtual Result<std::string> read(const std::string& path, const std::string& drive) = 0;
  // The host file that create() writes for `path` (never a replacement's
  // name), as far as it can be told.
  virtual std::string placeOf(const std::string& path, const std::string& drive) = 0;
  // The host paths of the new files that a close() or a drop could not
  // remove since the last call, taken and cleared.
  virtual std::vector<std::string> takeLeftBehind() = 0;
};

// A standard stream that refused a write: "standard output" or "standard
// error", and the system's words for why.
struct StreamFailure {
  std::string stream;
  std::string reason;
};

// A serial device as the host sees it without opening it.
struct SerialDevice {
  std::string path;      // the one looked at, as messages show it
  bool present = false;  // there, and not a directory
  // Whether this process may open it for reading and writing; true where the
  // host cannot tell without opening it.
  bool mayOpen = true;
  // Its owner and group, by name (by number when the name is not known), and
  // its permission bits, where the host has them.
  std::string owner, group;
  unsigned mode = 0;
};

// The process's surroundings beyond the screen, the keys and the output files.
class System {
 public:
  virtual ~System() = default;

  // The environment variable's value; nothing when it is not set.
  virtual std::optional<std::string> environment(std::string_view name) = 0;
  // The user's home directory, for a leading "~" in paths; empty when unknown.
  virtual std::string homeDirectory() = 0;
  // Reads the whole file at a host path, in UTF-8 (a host whose
  // files may be in another encoding converts them). Opening never waits: a
  // directory, a device or a FIFO that no process has open for writing is
  // refused at once; a pipe with a writer is read as the writer gives it. At
  // most kMaxWholeFileBytes are read. Running out of memory throws
  // std::bad_alloc.
  virtual Result<std::string> readFile(const std::string& path) = 0;
  // Writes to standard output or standard error, as much of the text as the
  // stream takes; the rest is dropped and the run goes on. A stream that
  // refuses a write with an error is remembered for streamFailure(); a reader
  // that has gone, and a write given up because a break or a signal ends the
  // run, are no error.
  virtual void writeOutput(std::string_view text) = 0;
  virtual void writeError(std::string_view text) = 0;
  // The first standard stream that refused a write with an error, the screen
  // written as plain text included: standard output when both did; nothing
  // when neither did.
  virtual std::optional<StreamFailure> streamFailure() = 0;
  // Whether "/?" asks for help, as on Windows.
  virtual bool slashQuestionIsHelp() = 0;
  // The device that DOSBox opens on this host for a serial port's
  // "realport:`name`" (below /dev on POSIX; a DOS device such as COM1 on
  // Windows), looked at and never opened: opening a serial port, even to
  // read, raises its lines.
  virtual SerialDevice serialDevice(const std::string& name) = 0;
  // The lowest TCP port this process may listen on, those below it being
  // reserved to the administrator: 0 where none is reserved to it.
  virtual int firstListeningPort() = 0;
};

// The parts of one run on a host, owned by the host, and the facts about its
// standard streams that the core decides the run's behaviour from
// (runPolicy in run_main.h): the hosts report them, each in its own terms.
struct HostRun {
  Display* display = nullptr;
  InputPort* input = nullptr;
  uint8_t eraseCharacter = 127;  // the byte that also means Backspace
  // Standard input is a terminal or a console, where someone types.
  bool inputIsTerminal = false;
  // Standard output is a terminal that can move its cursor, or a console:
  // the display draws cells there. Otherwise the screen goes out as plain text.
  bool outputIsTerminal = false;
  // Standard error is the same terminal or console as standard output.
  bool errorIsOutputTerminal = false;
};

class Host : public System {
 public:
  // Takes the terminal or console and the process's signals over for a run;
  // with `noColor` no colour is shown.
  virtual HostRun start(bool noColor) = 0;
  // The host's files, one for the host's whole life; the error, with the
  // directory's path, when the host could not take hold of the working
  // directory at its start.
  virtual Result<FileSystem*> fileSystem() = 0;
  // Gives back what start() took that the display's close() does not.
  virtual void finish() = 0;
  // The status main returns for `end`. Where the host has signals, a run
  // that a signal ended dies of that signal here instead, so that a parent
  // sees it.
  virtual int exitStatus(const RunEnd& end) = 0;
  // The program has said its last: the completion screen, a failure report,
  // or why it could not run. Not called after help, the version, or a run
  // ended from outside. A host whose window may close with the process keeps
  // it here until the user has read it.
  virtual void holdLastScreen() {}
};

}  // namespace vx
