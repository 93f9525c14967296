#include "console/questions.h"

#include "console/answer_fields.h"
#include "console/ascii.h"

namespace vx {

namespace {

constexpr int kYellow = 14;

}  // namespace

float askWholeNumber(AnswerInput& input, std::string_view prompt, float lowest, float highest,
                     CallSite where) {
  for (;;) {
    float n = input.askNumber(prompt, where);
    // Both bounds are allowed. A fraction is refused, as 2.5 leaves 0.5 over its whole part, and a
    // NaN fails the comparisons.
    if (n >= lowest && n <= highest && n - wholePart(n) <= 0) return n;
    input.refuseLastAnswer();
  }
}

bool givesChoice(std::string_view answer, const Choice& choice) {
  bool letter = choice.letter != 0 && answer.size() == 1 &&
                (answer[0] == choice.letter || answer[0] == lowerAscii(choice.letter));
  return letter || answer == choice.keyword;
}

std::string askChoice(AnswerInput& input, std::string_view prompt,
                      std::initializer_list<Choice> choices) {
  for (;;) {
    std::string answer = input.askText(prompt);
    for (const Choice& choice : choices) {
      if (givesChoice(answer, choice)) return std::string(choice.keyword);
    }
    input.refuseLastAnswer();
  }
}

void showBanner(Screen& screen, std::initializer_list<std::string_view> lines, int emptyRows) {
  screen.clearScreen();
  // The colour is not put back here, so it also applies to text printed later.
  screen.setTextColour(kYellow);
  screen.newLine();
  for (std::string_view line : lines) {
    screen.printText(line);
    screen.newLine();
  }
  for (int row = 0; row < emptyRows; ++row) screen.newLine();
}

void showCompletion(Screen& screen, std::string_view text) {
  screen.clearScreen();
  // Counted from the top row, ten line ends put the text on row 11.
  for (int line = 1; line <= 10; ++line) screen.newLine();
  screen.printText(text);
  screen.newLine();
}

}  // namespace vx
