#include "plain_text_display.h"

namespace vx {

void PlainTextDisplay::charWritten(int row, int column) {
  pending_ += static_cast<char>(screen_->cell(row, column).character);
}

void PlainTextDisplay::flush() {
  if (!pending_.empty()) send_(pending_);
}

void PlainTextDisplay::close() {
  if (screen_->cursorColumn != 1) pending_ += '\n';
  flush();
}

}  // namespace vx
