#include "config/config_dialogue.h"

#include <string>
#include <string_view>
#include <utility>

#include "config/config_answers.h"
#include "config/config_file.h"
#include "config/config_questions.h"
#include "config/protocol_menu.h"
#include "config/startup_batch.h"
#include "console/questions.h"
#include "generated/console/version.h"

namespace vx {

namespace {

// Asks with askText until the answer is one of the question's choices; the
// first ask shows `prompt`, every retry the question's own.
const ConfigChoice& askConfigChoice(AnswerInput& input, const ConfigQuestion& question,
                                    std::string_view prompt) {
  for (;;) {
    std::string answer = input.askText(prompt);
    for (const ConfigChoice& choice : question.choices) {
      if (givesChoice(answer, choice.answer)) return choice;
    }
    input.refuseLastAnswer();
    prompt = question.prompt;
  }
}

void askQuestions(Console& console, ConfigAnswers& a) {
  AnswerInput& input = console.input;
  std::string_view nextPrompt;  // chosen by the answer before
  bool skipNext = false;
  for (const ConfigQuestion& question : kConfigQuestions) {
    std::string_view prompt = nextPrompt.empty() ? question.prompt : std::exchange(nextPrompt, {});
    if (std::exchange(skipNext, false)) continue;
    if (question.afterProtocolMenu) {
      showProtocolMenu(console);
      askProtocolNumber(console, a);
    } else if (question.number) {
      a.*question.number = askWholeNumber(input, prompt, question.lowest, question.highest);
    } else if (question.choices.empty()) {
      a.*question.text = input.askText(prompt);
    } else {
      const ConfigChoice& choice = askConfigChoice(input, question, prompt);
      a.*question.text = choice.answer.keyword;
      if (question.fileField) a.*question.fileField = choice.fileKeyword;
      nextPrompt = choice.nextPrompt;
      skipNext = choice.skipsNext;
    }
  }
}

}  // namespace

void runConfigDialogue(Console& console) {
  ConfigAnswers answers;
  answers.lineEndText = "\r\n";
  showBanner(
      console.screen,
      {std::string(20, ' ') + "VORTELIX Configuration program", std::string(32, ' ') + VX_RELEASE},
      1);
  askQuestions(console, answers);
  writeConfigFile(console, answers);
  writeStartupBatch(console, answers);
  console.notes.serialLine = {static_cast<int>(answers.comPort), answers.lineMode == "MODEM"};
  showCompletion(console.screen, "CONFIGURATION COMPLETED");
}

}  // namespace vx
