// The seam between the console text layer and the host: the display, the keys
// and the file system. The dialogues and the console layer reach the host only
// through these interfaces; tests put in-memory ones in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

struct ScreenState;

// Presents the cell grid of a ScreenState. The screen calls one of the
// notices below after each change to the grid and flush() at the end of each
// operation; a display may read the grid it was opened on at any time. The
// cursor's visibility needs to be right only when the program waits: a
// display may leave it unsent until settle().
class Display {
 public:
  virtual ~Display() = default;

  // The grid width this display shows: 80, or 40 on a narrow display.
  virtual int width() = 0;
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

// What the key source delivers. The kinds beyond Ignored are not keys: Wake
// means the wait ended without a key (look at takeStopRequest again), and
// InputEnded that no key will ever come.
enum class KeyKind : uint8_t { Character, Backspace, Escape, Enter, Ignored, Wake, InputEnded };

struct Key {
  KeyKind kind = KeyKind::Ignored;
  char character = 0;  // codes 32 to 126, for KeyKind::Character only

  bool operator==(const Key&) const = default;
};

class KeySource {
 public:
  virtual ~KeySource() = default;

  // Waits for the next key, taking keys typed ahead first and in order.
  virtual Key waitKey() = 0;
  // A request from outside the dialogue to end the run now (the break key, a
  // termination signal), taken and cleared: the exit status the run is to end
  // with, or nothing when none is pending.
  virtual std::optional<int> takeStopRequest() = 0;
  // Drops every key typed ahead and not yet taken.
  virtual void discardTypeAhead() = 0;
};

// A failure of the host file system in DOS numbering: a system error code, or
// a device (critical) error code when `device` is set; or, when `diskFull` is
// set, a disk that could not take what was written (which neither DOS table
// names; it is failure 61, as a short write is).
struct DosError {
  bool device = false;
  int code = 0;
  bool diskFull = false;

  bool operator==(const DosError&) const = default;
};

// The errors the hosts decide themselves.
inline constexpr DosError kPathNotFound{false, 3};
inline constexpr DosError kAccessDenied{false, 5};
inline constexpr DosError kNoSuchDrive{false, 15};
inline constexpr DosError kWriteProtected{true, 0};
inline constexpr DosError kDriveNotReady{true, 2};
inline constexpr DosError kWriteFault{true, 10};
inline constexpr DosError kDiskFull{false, 0, true};

// Files are replaced whole or not at all: what is written under a handle
// takes the place of the named file only when close() succeeds; until then
// the named file is as it was.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts a new file for the name a DOS path gives, empty and open for
  // writing; sets `handle`. Returns the error when the host refuses.
  virtual std::optional<DosError> create(std::string_view dosPath, int& handle) = 0;
  // Hands `bytes` to the host in one write and sets `taken` to the count it
  // took; fewer than offered means the disk is full.
  virtual std::optional<DosError> write(int handle, std::string_view bytes, size_t& taken) = 0;
  // Puts the file's bytes on the disk and the file in place of the name. The
  // handle is gone even when an error is returned, and then the named file is
  // as it was.
  virtual std::optional<DosError> close(int handle) = 0;
  // Drops the file unfinished: the handle is gone, the named file as it was.
  virtual void discard(int handle) = 0;
};

}  // namespace vx
