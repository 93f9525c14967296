// Questions and answers: a prompt, one typed line with simple editing at its
// end, and the first field of that line.
#pragma once

#include <string>
#include <string_view>

#include "failure.h"
#include "platform.h"
#include "screen.h"

namespace vx {

class AnswerInput {
 public:
  AnswerInput(Screen& screen, KeySource& keys) : screen_(screen), keys_(keys) {}

  // Writes the prompt at the cursor as it stands, reads one answer line and
  // ends it, and returns its text field. Ends the run on a stop request or
  // when the keys run out.
  std::string askText(std::string_view prompt);
  // As askText, returning the number field; failure 6, at the caller's
  // place, when the value is too large for a Number.
  float askNumber(std::string_view prompt, CallSite where = {});

 private:
  std::string readAnswerLine(std::string_view prompt);
  void eraseLastCharacter(std::string& line);

  Screen& screen_;
  KeySource& keys_;
};

}  // namespace vx
