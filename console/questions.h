// Questions asked again, silently, until the answer is one the program
// accepts; AnswerInput below them never refuses an answer. And the screens
// that open and close a dialogue.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/answer_input.h"
#include "console/failure.h"
#include "console/screen.h"

namespace vx {

// Asks with askNumber until the answer is a whole number from `lowest` to
// `highest`. A number too large for a Number is failure 6 at `where`.
float askWholeNumber(AnswerInput& input, std::string_view prompt, float lowest, float highest,
                     CallSite where = {});

// A letter that, typed in either case, stands for its keyword.
struct Choice {
  char letter;  // upper case; 0 where only the keyword passes
  std::string_view keyword;
};

// Whether `answer` is the choice's letter, in either case, or its keyword exactly.
bool givesChoice(std::string_view answer, const Choice& choice);

// Asks with askText until the answer is one of the letters, in either case,
// or one of the keywords exactly; returns the keyword.
std::string askChoice(AnswerInput& input, std::string_view prompt,
                      std::initializer_list<Choice> choices);

// The start-up screen: cleared, yellow text, an empty row, each line on a row
// of its own, then `emptyRows` empty rows before the first question.
void showBanner(Screen& screen, std::initializer_list<std::string_view> lines, int emptyRows);

// The completion screen: cleared, ten empty rows, the text, a line end.
void showCompletion(Screen& screen, std::string_view text);

}  // namespace vx
