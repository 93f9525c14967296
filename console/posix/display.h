// The display on a terminal, driven by ECMA-48 control sequences: autowrap
// off, rows 1 to 24 (or the terminal's rows, when fewer) as the scroll region,
// the PC colours as ANSI colours, and only the bytes that a change needs. A
// terminal shorter than the text area shows the rows that viewTop gives.
// A blank looks the same in any foreground, so a blank that the terminal
// shows already on the same background (and blinking alike) is not written:
// the cursor passes it, with CUF, CUP or the blanks themselves, whichever is
// shortest. What the terminal shows is known from what was sent, from the
// first clear after the screen is taken over.
// The Linux console blanks cells without the bright intensity and draws its
// cursor in the colour of the cell under it, so there, at each wait, a cursor
// on a cell whose colour is bright adds the intensity by a software cursor,
// and the console's default cursor type stands otherwise and at the end (it
// cannot report the type it had before).
#pragma once

#include <array>
#include <string>

#include "console/platform.h"
#include "console/screen.h"

namespace vx {

// Bytes for the display's descriptor, each send written whole. A write that
// waits (a terminal or pipe that nobody reads) must not hold a run that a
// signal is ending: when the signal interrupts it, the rest is given up, and
// from then on only what the descriptor takes without waiting is sent.
class DisplayOutput {
 public:
  explicit DisplayOutput(int fd) : fd_(fd) {}
  void send(std::string& bytes);  // and clears them
  // The error number of the first write the descriptor refused, or 0. A
  // reader that has gone (EPIPE) is none, nor is what was given up, nor a
  // terminal that hung up (EIO with POLLHUP), which ends the run as a
  // hang-up does.
  int error() const { return error_; }

 private:
  int fd_;
  bool givenUp_ = false;
  int error_ = 0;
};

// Whether `fd` is a terminal that the terminal display can draw on: one that
// TERM says can move the cursor (set, not empty and not "dumb").
bool canDrawOn(int fd);

class TerminalDisplay : public Display {
 public:
  // Draws on the terminal open on `fd`; with `noColor` no colour is sent.
  // `linuxConsole`: the terminal is the Linux console (TERM=linux).
  TerminalDisplay(int fd, bool noColor, bool linuxConsole = false);

  // As DisplayOutput's, for what the display sent.
  int error() const { return output_.error(); }

  int columns() override { return columns_; }
  // The scroll region is set on open, which homes the terminal's cursor.
  std::pair<int, int> startCursor() override { return {1, 1}; }
  void open(const ScreenState& screen) override;
  void close() override;
  // At the terminal's current size.
  void repaint() override;
  void charWritten(int row, int column) override;
  void lineEnded(bool scrolled) override;
  // The cursor is put where the grid has it only when the next cell is drawn
  // or at flush, so a run of moves costs one.
  void cursorMovedBack() override;
  void cleared() override;
  // The cursor is hidden or shown only here: a change between two waits is
  // never seen, and sending it would cost bytes on every answer.
  void flush() override;
  void settle() override;

 private:
  void takeOver();
  void querySize();
  // Where the grid's cursor row puts the view: the terminal scrolls for a
  // row down, and is drawn anew for any other change.
  void follow();
  void drawView();
  // To a row of the terminal, not of the grid.
  void moveTo(int row, int column);
  // Along the terminal's `row`, from the cursor to `column`: the blanks the
  // cursor passes, written in the current colour, or "" when one of them
  // would not look as the grid has it.
  std::string blanksUpTo(int row, int column) const;
  // Erases the whole terminal in the grid's colour.
  void clearTerminal();
  // A line feed on the scroll region's bottom row, the new row blank in the
  // grid's colour.
  void scrollUp();
  void setAttribute(uint8_t attribute);
  // SGR parameters, ';'-separated: those that set `attribute` from the
  // terminal's defaults, and those that change `old` into it. A colour below
  // 0 is left out.
  std::string wholeCodes(uint8_t attribute) const;
  std::string changedCodes(uint8_t old, uint8_t attribute) const;
  void addColourCodes(std::string& codes, int foreground, int background) const;
  // Unless the terminal shows it already: see shownAlready().
  void drawCell(int row, int column);
  void writeCell(int row, int column);
  // Whether the terminal's cell that shows the grid's (row, column) looks
  // as the grid has it without being written: a blank on a blank of the
  // same background and blinking.
  bool shownAlready(int row, int column) const;
  // The cursor to the grid's (row, column), in sight, the cell under it
  // first written as the grid has it: a cursor takes its colour from the
  // cell's foreground on many terminals, which a passed blank may not have.
  void placeCursor(int row, int column);
  // At a wait with the cursor shown: the cursor type that draws it bright
  // when the grid's colour under it is.
  void matchCursorColour(int row, int column);
  // The terminal's row that shows the grid's `row`.
  int windowRow(int row) const { return row - top_ + 1; }
  bool inView(int row, int column) const {
    return row >= top_ && windowRow(row) <= rows_ && column <= columns_;
  }

  int fd_;
  DisplayOutput output_;
  bool noColor_;
  bool linuxConsole_;
  std::string giveBack_;
  int rows_ = 24, columns_ = 80;  // the terminal's size
  int scrollBottom_ = 24;
  int top_ = 1;  // the grid row on the terminal's first row
  const ScreenState* screen_ = nullptr;
  std::string pending_;

  // What the terminal shows now, as far as this display knows.
  bool cursorKnown_ = false;
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorShown_ = true;
  int attribute_ = -1;  // -1: not known
  // The terminal's cells by its rows, as sent; known from the first clear.
  bool cellsKnown_ = false;
  std::array<std::array<Cell, kMaxColumns>, kScreenRows> shown_{};
  // A cell was passed since the cursor last moved: the cursor is short of
  // where drawing left it.
  bool passed_ = false;
  enum class CursorType { kUnknown, kDefault, kBright } cursorType_ = CursorType::kUnknown;
};

}  // namespace vx
