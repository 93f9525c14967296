#include "console/answer_input.h"

#include "console/answer_fields.h"
#include "console/failure.h"
#include "console/host_keys.h"
#include "console/run_end.h"
#include "console/safe_text.h"
#include "generated/console/failure_tables.h"

namespace vx {

namespace {

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// What the user sees as the question: the prompt, or, for an empty one, what
// the caller printed before the cursor on its row.
std::string questionOf(std::string_view prompt, const ScreenState& screen) {
  if (!prompt.empty()) return withoutTrailingBlanks(std::string(prompt));
  std::string row;
  // Columns count from 1 and the cursor's own cell is left out: with the cursor in column 6 after
  // "#1 : ", cells 1 to 5 are read and the last blank is then dropped.
  for (int column = 1; column < screen.cursorColumn; ++column) {
    row += static_cast<char>(screen.cell(screen.cursorRow, column).character);
  }
  return withoutTrailingBlanks(row);
}

}  // namespace

void AnswerInput::refuseLastAnswer() {
  if (notes_) notes_->refused(typed_, question_);
}

std::string AnswerInput::askText(std::string_view prompt) {
  return textField(readAnswerLine(prompt));
}

float AnswerInput::askNumber(std::string_view prompt, CallSite where) {
  auto value = numberField(readAnswerLine(prompt));
  if (!value) {
    runFailure(kFailureOverflow, where,
               "the answer " + quoted(typed_) + " to " + quoted(question_) +
                   " is a number too large to be held");
  }
  return *value;
}

void AnswerInput::eraseLastCharacter(std::string& line) {
  // The line must not be empty: pop_back on an empty string is undefined, so the callers test for
  // that first.
  line.pop_back();
  screen_.cursorBack();
  screen_.writeChar(' ');
  screen_.cursorBack();
}

std::string AnswerInput::readAnswerLine(std::string_view prompt) {
  question_ = questionOf(prompt, screen_.state());
  for (char c : prompt) screen_.writeChar(static_cast<uint8_t>(c));
  bool wasVisible = screen_.state().cursorVisible;
  screen_.setCursorVisible(true);

  std::string line;
  for (;;) {
    screen_.stopIfRequested();
    screen_.settle();  // shows the prompt, or nothing new after an echo
    Key key = keys_.waitKey();
    switch (key.kind) {
      case KeyKind::Character:
        if (line.size() == kMaxAnswerLength) break;
        line += key.character;
        screen_.writeChar(static_cast<uint8_t>(key.character));
        screen_.flush();
        break;
      case KeyKind::Backspace:
        if (line.empty()) break;
        eraseLastCharacter(line);
        screen_.flush();
        break;
      case KeyKind::Escape:
        if (line.empty()) break;
        while (!line.empty()) eraseLastCharacter(line);
        screen_.flush();
        break;
      case KeyKind::InputEnded:
        // A line cut short by a failed read is no answer.
        if (!keys_.inputFailure().empty()) {
          throw RunEnd{kExitFailure, "cannot read standard input: " + keys_.inputFailure(), {}, {}};
        }
        if (line.empty()) {
          throw RunEnd{kExitFailure,
                       "the input ended before the last answer, at " + quoted(question_),
                       {},
                       {}};
        }
        [[fallthrough]];  // a last line without its line end
      case KeyKind::Enter:
        screen_.setCursorVisible(wasVisible);
        screen_.writeChar(13);
        screen_.flush();
        typed_ = line;
        return line;
      case KeyKind::Ignored:
      case KeyKind::Wake: break;
    }
  }
}

}  // namespace vx
