// For tests: what the Linux console shows for a program's output bytes. Its
// rules for colours differ from an xterm's where it matters: 1 and 90 to 97
// set the bold intensity (the bright half of the colours), 30 to 37 and 39
// change only the colour and keep it, and only 22 or 0 end it; 100 to 107
// set the dark background, as 40 to 47 do. Blanks made by erasing or
// scrolling never carry the intensity. The cursor type `CSI ? size;change;set
// c` with 16 in size adds a software cursor: the cell under a shown cursor
// has `set` ORed into its attribute byte, then `change` XORed; `CSI ? 0 c` is
// the default type, which has none.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

class LinuxConsoleReader {
 public:
  // A cell in PC colour numbers: foreground 0 to 15, background 0 to 7.
  struct Shown {
    char character = ' ';
    int foreground = 7;
    int background = 0;
    bool blink = false;
  };

  LinuxConsoleReader(int rows, int columns);

  void feed(std::string_view bytes);
  // As the console does when its size changes: the cells in the new size
  // kept, the scroll region the whole screen, the cursor kept inside.
  void resize(int rows, int columns);

  const Shown& cell(int row, int column) const { return cells_[index(row, column)]; }
  std::pair<int, int> cursor() const { return {row_, column_}; }  // {row, column}, 1-based
  bool cursorVisible() const { return cursorVisible_; }
  // The cell under the cursor as the console holds it while the cursor is
  // there: with the software cursor's change when the cursor is shown.
  Shown cursorCell() const;
  // The control sequences it did not understand, in order.
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  size_t index(int row, int column) const {
    return static_cast<size_t>((row - 1) * columns_ + column - 1);
  }
  Shown blank() const;
  void put(char c);
  void lineFeed();
  void reverseLineFeed();
  void scroll(int first, int last, int by);
  void erase(int fromRow, int fromColumn, int toRow, int toColumn);
  void control(char final, const std::string& parameters);
  void selectGraphics(const std::vector<int>& codes, const std::string& sequence);

  enum class State { kGround, kEscape, kControl } state_ = State::kGround;
  std::string sequence_;

  int rows_, columns_;
  std::vector<Shown> cells_;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1, bottom_;
  bool autowrap_ = true;
  bool cursorVisible_ = true;
  int cursorType_ = 0;  // size | change << 8 | set << 16

  // The pen: the colour without its intensity, which is kept apart.
  int foreground_ = 7, background_ = 0;
  bool bold_ = false, blink_ = false;

  std::vector<std::string> unknown_;
};

}  // namespace vx
