#include "config/config_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "config/config_questions.h"
#include "console/answer_fields.h"
#include "console/number_text.h"

namespace vx {

namespace {

// The question whose field line `line` of the file holds, from 1.
const ConfigQuestion& questionOfLine(int line) {
  return *std::find_if(kConfigQuestions.begin(), kConfigQuestions.end(),
                       [line](const ConfigQuestion& q) { return q.fileLine == line; });
}

// The answer that gives `line` as a whole number from `lowest` to `highest`.
std::optional<std::string> numberAnswer(std::string_view line, int lowest, int highest) {
  for (int n = lowest; n <= highest; ++n) {
    if (line == numberText(static_cast<float>(n))) return std::to_string(n);
  }
  return std::nullopt;
}

// A choice as the shortest answer types it: its letter, or its keyword in full.
std::string typedChoice(const ConfigChoice& choice) {
  if (choice.answer.letter == 0) return std::string(choice.answer.keyword);
  return std::string(1, choice.answer.letter);
}

// The answer to `question` that makes a run write `line` as its line.
std::optional<std::string> answerGiving(const ConfigQuestion& question, std::string_view line) {
  if (question.number) {
    return numberAnswer(line, static_cast<int>(question.lowest),
                        static_cast<int>(question.highest));
  }
  if (question.choices.empty()) return answerLineFor(line);
  for (const ConfigChoice& choice : question.choices) {
    if (line == (question.fileField ? choice.fileKeyword : choice.answer.keyword)) {
      return typedChoice(choice);
    }
  }
  return std::nullopt;
}

}  // namespace

bool answersForConfigFile(std::string_view bytes, std::string& answers, std::string& error) {
  std::optional<std::vector<std::string>> lines = fileLines(bytes);
  if (!lines) {
    error = kNotFileLines;
    return false;
  }
  if (lines->size() != kConfigFileLines) {
    error = "not the " + std::to_string(kConfigFileLines) + " lines that vxconfig writes";
    return false;
  }
  // In the order of the questions, so that the first wrong answer is named.
  std::string result;
  bool skipNext = false;
  for (size_t i = 0; i < kConfigQuestions.size(); ++i) {
    const ConfigQuestion& question = kConfigQuestions[i];
    if (std::exchange(skipNext, false)) continue;
    if (question.fileLine == 0) {
      // No line holds this answer; the next question's does, 0 where that
      // question was never asked.
      bool skipped = (*lines)[kConfigQuestions[i + 1].fileLine - 1] == numberText(0);
      const ConfigChoice& choice =
          *std::find_if(question.choices.begin(), question.choices.end(),
                        [skipped](const ConfigChoice& c) { return c.skipsNext == skipped; });
      skipNext = skipped;
      result += typedChoice(choice) + '\n';
      continue;
    }
    std::optional<std::string> answer = answerGiving(question, (*lines)[question.fileLine - 1]);
    if (!answer) {
      error = "line " + std::to_string(question.fileLine) + " is not one that vxconfig writes";
      return false;
    }
    result += *answer + '\n';
  }
  if (!lines->back().empty()) {
    error = "line " + std::to_string(kConfigFileLines) + " is not empty";
    return false;
  }
  answers = std::move(result);
  return true;
}

void writeConfigFile(Console& console, const ConfigAnswers& a) {
  OutputFiles& files = console.files;
  files.openOutput(1, "VORTELIX.CFG");
  // Each line its value and lineEndText, but the empty last, which fileNewLine ends.
  for (int line = 1; line < kConfigFileLines; ++line) {
    const ConfigQuestion& question = questionOfLine(line);
    if (question.number) {
      files.fileNumber(1, a.*question.number);
    } else {
      files.fileText(1, a.*(question.fileField ? question.fileField : question.text));
    }
    files.fileText(1, a.lineEndText);
  }
  files.fileNewLine(1);
  files.closeFile(1);
}

}  // namespace vx
