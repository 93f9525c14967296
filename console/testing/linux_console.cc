#include "console/testing/linux_console.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

namespace {

// ANSI colour order to PC colour order (the same swap both ways).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Splits at semicolons, with an empty field as 0, so there is at least one number: no parameters
// give {0} and 1;;31 gives {1, 0, 31}. Other characters, such as the ? of a private sequence, are
// skipped.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> result{0};
  for (char c : parameters) {
    if (c == ';') {
      result.push_back(0);
    } else if (c >= '0' && c <= '9') {
      result.back() = result.back() * 10 + (c - '0');
    }
  }
  return result;
}

}  // namespace

LinuxConsoleReader::LinuxConsoleReader(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)), bottom_(rows) {}

LinuxConsoleReader::Shown LinuxConsoleReader::blank() const {
  return {' ', foreground_, background_, blink_};
}

LinuxConsoleReader::Shown LinuxConsoleReader::cursorCell() const {
  constexpr int kSoftware = 16;
  Shown shown = cell(row_, column_);
  if (!cursorVisible_ || !(cursorType_ & kSoftware)) return shown;
  int attribute = shown.foreground | shown.background << 4 | (shown.blink ? 128 : 0);
  // The OR comes before the XOR. After ?17;0;64c, attribute 7 becomes 7 | 64 = 71 and the XOR with
  // 0 leaves it: foreground 7 on background 4.
  attribute |= (cursorType_ >> 16) & 0xff;
  attribute ^= (cursorType_ >> 8) & 0xff;
  return {shown.character, attribute & 15, (attribute >> 4) & 7, (attribute & 128) != 0};
}

void LinuxConsoleReader::resize(int rows, int columns) {
  std::vector<Shown> cells(static_cast<size_t>(rows * columns));
  for (int r = 1; r <= std::min(rows, rows_); ++r) {
    for (int c = 1; c <= std::min(columns, columns_); ++c) {
      // rows_ and columns_ must keep the old size until this copy is done, since they bound the
      // loops and cell() still reads the old grid.
      cells[static_cast<size_t>((r - 1) * columns + c - 1)] = cell(r, c);
    }
  }
  cells_ = std::move(cells);
  rows_ = rows;
  columns_ = columns;
  top_ = 1;
  bottom_ = rows;
  row_ = std::min(row_, rows);
  column_ = std::min(column_, columns);
  wrapPending_ = false;
}

void LinuxConsoleReader::feed(std::string_view bytes) {
  for (char c : bytes) {
    // state_ and sequence_ are members, so a sequence split between two calls continues where it
    // stopped.
    switch (state_) {
      case State::kGround:
        if (c == '\x1b') {
          state_ = State::kEscape;
          sequence_ = "\x1b";
        } else if (c == '\r') {
          column_ = 1;
          wrapPending_ = false;
        } else if (c == '\n' || c == '\v' || c == '\f') {
          lineFeed();
        } else if (c == '\b') {
          if (column_ > 1) --column_;
          wrapPending_ = false;
        } else if (c >= ' ' && c <= '~') {
          put(c);
        } else {
          unknown_.push_back(std::string(1, c));
        }
        break;
      case State::kEscape:
        sequence_ += c;
        state_ = State::kGround;
        if (c == '[') {
          state_ = State::kControl;
        } else if (c == 'M') {
          reverseLineFeed();
        } else {
          unknown_.push_back(sequence_);
        }
        break;
      case State::kControl:
        sequence_ += c;
        if (c >= '@' && c <= '~') {
          state_ = State::kGround;
          // Drops the escape, the bracket and the final byte: from ESC[1;31m only 1;31 is passed
          // on.
          control(c, sequence_.substr(2, sequence_.size() - 3));
        }
        break;
    }
  }
}

void LinuxConsoleReader::put(char c) {
  if (wrapPending_) {
    column_ = 1;
    lineFeed();
  }
  cells_[index(row_, column_)] = Shown{c, foreground_ + (bold_ ? 8 : 0), background_, blink_};
  if (column_ < columns_) {
    ++column_;
  } else {
    // The cursor stays in the last column until another printable character comes, so a full
    // bottom row does not scroll yet. With autowrap off, later characters overwrite that column.
    wrapPending_ = autowrap_;
  }
}

void LinuxConsoleReader::lineFeed() {
  wrapPending_ = false;
  // Only the region's bottom row scrolls; a cursor below the region moves down and stops at the
  // last row.
  if (row_ == bottom_) {
    scroll(top_, bottom_, 1);
  } else if (row_ < rows_) {
    ++row_;
  }
}

void LinuxConsoleReader::reverseLineFeed() {
  wrapPending_ = false;
  if (row_ == top_) {
    scroll(top_, bottom_, -1);
  } else if (row_ > 1) {
    --row_;
  }
}

// Rows first to last move up `by` rows (down when negative); the rows that
// come in are blank in the pen's colours.
void LinuxConsoleReader::scroll(int first, int last, int by) {
  for (int n = 0; n < std::abs(by); ++n) {
    if (by > 0) {
      for (int r = first; r < last; ++r) {
        std::copy_n(&cells_[index(r + 1, 1)], columns_, &cells_[index(r, 1)]);
      }
      erase(last, 1, last, columns_);
    } else {
      // Bottom up, the reverse of the loop above, so that each row is copied before it is
      // overwritten.
      for (int r = last; r > first; --r) {
        std::copy_n(&cells_[index(r - 1, 1)], columns_, &cells_[index(r, 1)]);
      }
      erase(first, 1, first, columns_);
    }
  }
}

void LinuxConsoleReader::erase(int fromRow, int fromColumn, int toRow, int toColumn) {
  // Both ends are included, with everything between them in row order, so a span from the cursor
  // to the last cell takes in all the rows below.
  std::fill(cells_.begin() + static_cast<long>(index(fromRow, fromColumn)),
            cells_.begin() + static_cast<long>(index(toRow, toColumn)) + 1, blank());
}

void LinuxConsoleReader::control(char final, const std::string& parameters) {
  bool isPrivate = !parameters.empty() && parameters[0] == '?';
  std::vector<int> codes = numbers(parameters);
  auto code = [&codes](size_t i, int fallback) {
    return i < codes.size() && codes[i] != 0 ? codes[i] : fallback;
  };
  if (isPrivate && (final == 'h' || final == 'l') && codes.size() == 1) {
    bool set = final == 'h';
    if (codes[0] == 7) {
      autowrap_ = set;
      return;
    }
    if (codes[0] == 25) {
      cursorVisible_ = set;
      return;
    }
  }
  if (isPrivate && final == 'c') {
    cursorType_ = codes[0] == 0 ? 0 : codes[0] | code(1, 0) << 8 | code(2, 0) << 16;
    return;
  }
  if (!isPrivate) {
    switch (final) {
      case 'm': selectGraphics(codes, sequence_); return;
      case 'H':
      case 'f':
        row_ = std::clamp(code(0, 1), 1, rows_);
        column_ = std::clamp(code(1, 1), 1, columns_);
        wrapPending_ = false;
        return;
      case 'C':
        column_ = std::min(column_ + code(0, 1), columns_);
        wrapPending_ = false;
        return;
      case 'r':
        top_ = std::clamp(code(0, 1), 1, rows_);
        bottom_ = std::clamp(code(1, rows_), top_, rows_);
        row_ = column_ = 1;
        wrapPending_ = false;
        return;
      case 'J':
        if (codes[0] == 2) {
          erase(1, 1, rows_, columns_);
          return;
        }
        if (codes[0] == 0) {
          erase(row_, column_, rows_, columns_);
          return;
        }
        break;
      case 'K':
        if (codes[0] == 0) {
          erase(row_, column_, row_, columns_);
          return;
        }
        break;
    }
  }
  unknown_.push_back(sequence_);
}

void LinuxConsoleReader::selectGraphics(const std::vector<int>& codes,
                                        const std::string& sequence) {
  for (int c : codes) {
    if (c == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = false;
    } else if (c == 1) {
      bold_ = true;
    } else if (c == 22) {
      bold_ = false;
    } else if (c == 5 || c == 25) {
      blink_ = c == 5;
    } else if (c >= 30 && c <= 37) {
      foreground_ = kPcColour[c - 30];
    } else if (c == 39) {
      foreground_ = 7;
    } else if (c >= 40 && c <= 47) {
      background_ = kPcColour[c - 40];
    } else if (c == 49) {
      background_ = 0;
    } else if (c >= 90 && c <= 97) {
      // Sets the same flag as code 1, so 91 followed by 34 leaves bold on and put writes
      // foreground 1 + 8 = 9.
      bold_ = true;
      foreground_ = kPcColour[c - 90];
    } else if (c >= 100 && c <= 107) {
      background_ = kPcColour[c - 100];
    } else {
      unknown_.push_back(sequence);
    }
  }
}

}  // namespace vx
