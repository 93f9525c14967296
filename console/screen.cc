#include "console/screen.h"

#include <cmath>

#include "console/failure.h"
#include "console/host_keys.h"
#include "console/number_text.h"
#include "console/run_end.h"
#include "generated/console/failure_tables.h"

namespace vx {

void Screen::openScreen() {
  state_.width = static_cast<uint8_t>(gridWidth(display_.columns()));
  auto [row, column] = display_.startCursor();
  state_.cursorRow = static_cast<uint8_t>(row);
  state_.cursorColumn = static_cast<uint8_t>(column);
  state_.attribute = kStartAttribute;
  state_.cursorVisible = false;
  display_.open(state_);
}

void Screen::closeScreen() {
  display_.close();
}

void Screen::writeChar(uint8_t c) {
  if (c == 13) {
    newLineStep();
    return;
  }
  int row = state_.cursorRow, column = state_.cursorColumn;
  state_.cell(row, column) = Cell{c, state_.attribute};
  if (column == state_.width) {
    // The cursor never rests beyond the last column.
    display_.charWritten(row, column);
    // Only after the display has heard of the character, because on row 24 this step moves the
    // cell to row 23.
    newLineStep();
  } else {
    ++state_.cursorColumn;
    display_.charWritten(row, column);
  }
}

void Screen::newLineStep() {
  state_.cursorColumn = 1;
  if (state_.cursorRow < kTextAreaRows) {
    ++state_.cursorRow;
    display_.lineEnded(false);
    return;
  }
  // Row 24 scrolls; row 25 (only before the first clearScreen) joins it.
  state_.cursorRow = kTextAreaRows;
  // Top down, so that each row is copied before it is overwritten; row 25 is neither read nor
  // changed.
  for (int row = 1; row < kTextAreaRows; ++row) state_.cells[row - 1] = state_.cells[row];
  state_.cells[kTextAreaRows - 1].fill(Cell{' ', state_.attribute});
  display_.lineEnded(true);
}

void Screen::cursorBack() {
  if (state_.cursorColumn > 1) {
    --state_.cursorColumn;
  } else if (state_.cursorRow > 1) {
    --state_.cursorRow;
    state_.cursorColumn = state_.width;
  } else {
    return;
  }
  display_.cursorMovedBack();
}

void Screen::stopIfRequested() {
  if (auto status = keys_.takeStopRequest()) {
    keys_.discardTypeAhead();
    throw RunEnd{*status, {}, {}, {}};
  }
}

void Screen::writeFitted(std::string_view text) {
  // At column 71 of 80, 12 characters give 70 + 12 = 82 and move to a new row, while 10 give
  // exactly 80 and stay.
  if (static_cast<size_t>(state_.cursorColumn - 1) + text.size() > state_.width) newLineStep();
  for (char c : text) writeChar(static_cast<uint8_t>(c));
  display_.flush();
}

void Screen::printText(std::string_view text) {
  stopIfRequested();
  writeFitted(text);
}

void Screen::printNumber(float x, CallSite where) {
  stopIfRequested();
  if (!std::isfinite(x)) runFailure(kFailureOverflow, where);
  writeFitted(numberText(x));
}

void Screen::newLine() {
  newLineStep();
  display_.flush();
}

void Screen::clearScreen() {
  for (auto& row : state_.cells) row.fill(Cell{' ', state_.attribute});
  state_.cursorRow = 1;
  state_.cursorColumn = 1;
  display_.cleared();
  display_.flush();
}

void Screen::setTextColour(int colour, CallSite where) {
  if (colour < 0 || colour > 31) runFailure(kFailureInvalidOperation, where);
  // Bits 4 to 6, the background, are kept: from attribute 7, colour 20 gives 4 | 0x80 = 132.
  state_.attribute =
      static_cast<uint8_t>((state_.attribute & 0x70) | (colour & 0x0f) | (colour >= 16 ? 0x80 : 0));
}

void Screen::writeFailureReport(std::string_view report) {
  state_.attribute = kStartAttribute;
  newLineStep();
  for (char c : report) writeChar(static_cast<uint8_t>(c));
  display_.flush();
}

}  // namespace vx
