#include "answer_input.h"

#include "answer_fields.h"
#include "failure.h"
#include "run_end.h"

namespace vx {

std::string AnswerInput::askText(std::string_view prompt) {
  return textField(readAnswerLine(prompt));
}

float AnswerInput::askNumber(std::string_view prompt, CallSite where) {
  auto value = numberField(readAnswerLine(prompt));
  if (!value) runFailure(6, where);
  return *value;
}

void AnswerInput::eraseLastCharacter(std::string& line) {
  line.pop_back();
  screen_.cursorBack();
  screen_.writeChar(' ');
  screen_.cursorBack();
}

std::string AnswerInput::readAnswerLine(std::string_view prompt) {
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
      case KeyKind::Enter:
        screen_.setCursorVisible(wasVisible);
        screen_.writeChar(13);
        screen_.flush();
        return line;
      case KeyKind::InputEnded:
        throw RunEnd{kExitFailure, "the input ended before the last answer", {}};
      case KeyKind::Ignored:
      case KeyKind::Wake: break;
    }
  }
}

}  // namespace vx
