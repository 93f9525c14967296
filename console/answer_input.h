// Questions and answers: a prompt, one typed line with simple editing at its
// end, and the first field of that line.
#pragma once

#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/platform.h"
#include "console/run_notes.h"
#include "console/screen.h"

namespace vx {

class AnswerInput {
 public:
  // `notes`, when given, hear of each answer refused.
  AnswerInput(Screen& screen, HostKeys& keys, RunNotes* notes = nullptr)
      : screen_(screen), keys_(keys), notes_(notes) {}

  // Writes the prompt at the cursor as it stands, reads one answer line and
  // ends it, and returns its text field. Ends the run on a stop request or
  // when the keys run out before a line is begun; a line that the end of the
  // keys cuts short is an answer.
  std::string askText(std::string_view prompt);
  // As askText, returning the number field; failure 6, at the caller's
  // place, when the value is too large for a Number.
  float askNumber(std::string_view prompt, CallSite where = {});

  // The caller does not accept the last answer and asks again.
  void refuseLastAnswer();

 private:
  std::string readAnswerLine(std::string_view prompt);
  void eraseLastCharacter(std::string& line);

  Screen& screen_;
  HostKeys& keys_;
  RunNotes* notes_;
  std::string question_;  // the question of the last answer, as the screen shows it
  std::string typed_;     // the last answer line, as typed
};

}  // namespace vx
