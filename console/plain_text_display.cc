#include "console/plain_text_display.h"

namespace vx {

void PlainTextDisplay::charWritten(int row, int column) {
  char c = static_cast<char>(screen_->cell(row, column).character);
  pending_ += c;
  line_ += c;
}

void PlainTextDisplay::lineEnded(bool) {
  pending_ += '\n';
  line_.clear();
}

void PlainTextDisplay::cursorMovedBack() {
  pending_ += '\b';
  if (!line_.empty()) line_.pop_back();
}

void PlainTextDisplay::flush() {
  // The callback empties pending_; otherwise the next flush would send these bytes again.
  if (!pending_.empty()) send_(pending_);
}

void PlainTextDisplay::close() {
  if (screen_->cursorColumn != 1) pending_ += '\n';
  flush();
}

void PlainTextDisplay::resumed() {
  if (!showOnKeysTerminal_ || line_.empty()) return;
  // A copy, because the callback may clear what it is given and line_ must stay.
  std::string shown = line_;
  showOnKeysTerminal_(shown);
}

}  // namespace vx
