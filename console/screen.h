// The text screen: a grid of 25 rows by W columns, a cursor and a text colour,
// and the operations that write on it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/failure.h"
#include "console/platform.h"

namespace vx {

class HostKeys;

constexpr int kScreenRows = 25;
constexpr int kTextAreaRows = 24;  // the rows that scroll; row 25 never does
constexpr int kMaxColumns = 80;
constexpr uint8_t kStartAttribute = 7;  // light grey on black

// The grid row on the first row of a window `windowRows` high: row 1 while
// the cursor is in sight from there, else the row that puts the cursor on
// the window's last row. A window of 24 rows or more always starts at row 1.
inline int viewTop(int cursorRow, int windowRows) {
  return cursorRow > windowRows ? cursorRow - windowRows + 1 : 1;
}

// The grid's width on a display `columns` wide: 80 where 80 fit, else 40,
// so that a narrow display still shows whole rows.
inline int gridWidth(int columns) {
  return columns >= kMaxColumns ? kMaxColumns : kMaxColumns / 2;
}

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kStartAttribute;

  bool operator==(const Cell&) const = default;
};

struct ScreenState {
  uint8_t width = kMaxColumns;
  uint8_t cursorRow = 1;
  uint8_t cursorColumn = 1;
  uint8_t attribute = kStartAttribute;
  bool cursorVisible = false;
  std::array<std::array<Cell, kMaxColumns>, kScreenRows> cells{};

  // Rows and columns count from 1.
  const Cell& cell(int row, int column) const { return cells[row - 1][column - 1]; }
  Cell& cell(int row, int column) { return cells[row - 1][column - 1]; }
};

class Screen {
 public:
  Screen(Display& display, HostKeys& keys) : display_(display), keys_(keys) {}

  // Takes the display over: width and cursor from the display, colour 7, the
  // cursor hidden. Called once, before anything else.
  void openScreen();
  // Gives the display back, the host's cursor at the grid's cursor. Called once, last.
  void closeScreen();

  // The character step: code 13 is a new-line step, any other code is stored
  // with the current attribute at the cursor, which then advances, wrapping
  // after column W. Shown at the next flush().
  void writeChar(uint8_t c);
  // Moves the cursor back one position, to column W of the row above from
  // column 1, not at all from row 1, column 1. Shown at the next flush().
  void cursorBack();

  // Ends the run when a stop has been requested; otherwise writes the text at
  // the cursor, first moving to a new row when it does not fit in the rest of
  // the current one.
  void printText(std::string_view text);
  // printText of numberText(x); failure 6 when x is not finite.
  void printNumber(float x, CallSite where = {});
  // The new-line step: column 1 of the next row, rows 1 to 24 scrolling up on row 24.
  void newLine();
  // Blanks every cell in the current attribute and puts the cursor at row 1, column 1.
  void clearScreen();
  // Sets the foreground colour (0 to 15) and blinking (16 and up) of later
  // output, keeping the background; failure 5 outside 0 to 31.
  void setTextColour(int colour, CallSite where = {});
  // Shows or hides the cursor at its position, at the latest by the next settle().
  void setCursorVisible(bool visible) { state_.cursorVisible = visible; }
  // Hands everything written since the last flush to the display.
  void flush() { display_.flush(); }
  // Before the program waits (for a key, or for slow work): as flush(), and
  // the cursor shown or hidden as set.
  void settle() { display_.settle(); }

  // The failure report of runFailure (failureReport's text): a fresh row in
  // light grey on black, then the text, written without the fit test.
  void writeFailureReport(std::string_view report);

  // Ends the run, dropping every key typed ahead, when a stop (a break, a
  // termination signal) has been requested.
  void stopIfRequested();

  const ScreenState& state() const { return state_; }

 private:
  void newLineStep();
  void writeFitted(std::string_view text);

  Display& display_;
  HostKeys& keys_;
  ScreenState state_;
};

}  // namespace vx
