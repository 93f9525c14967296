#include "config_file.h"

#include <array>
#include <utility>

#include "answer_fields.h"
#include "number_text.h"

namespace vx {

namespace {

constexpr size_t kConfigLines = 12;

struct Keyword {
  std::string_view keyword;
  std::string_view answer;
};

// The answer that gives `line` as a whole number from `lowest` to `highest`.
std::optional<std::string> numberAnswer(const std::string& line, int lowest, int highest) {
  for (int n = lowest; n <= highest; ++n) {
    if (line == numberText(static_cast<float>(n))) return std::to_string(n);
  }
  return std::nullopt;
}

std::optional<std::string> keywordAnswer(const std::string& line,
                                         std::initializer_list<Keyword> keywords) {
  for (const Keyword& k : keywords) {
    if (line == k.keyword) return std::string(k.answer);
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
  if (lines->size() != kConfigLines) {
    error = "not the " + std::to_string(kConfigLines) + " lines that vxconfig writes";
    return false;
  }
  const std::vector<std::string>& l = *lines;
  std::optional<std::string> protocol = numberAnswer(l[10], 0, 26);
  // By the question each answers, with the line that gives it (from 1).
  std::pair<int, std::optional<std::string>> byQuestion[] = {
      {1, numberAnswer(l[0], 1, 4)},
      {2, keywordAnswer(l[1], {{"MODEM", "M"}, {"DIRECT", "D"}})},
      {3, keywordAnswer(l[2], {{"300", "300"},
                               {"1200", "1200"},
                               {"2400", "2400"},
                               {"4800", "4800"},
                               {"9600", "9600"},
                               {"19200", "19200"},
                               {"38400", "38400"},
                               {"57600", "57600"},
                               {"115200", "115200"}})},
      {4, answerLineFor(l[3])},
      {7, answerLineFor(l[6])},
      {8, answerLineFor(l[7])},
      {6, keywordAnswer(l[5], {{"ALARM", "Y"}, {"NOALARM", "N"}})},
      {5, keywordAnswer(l[4], {{"MANUAL", "M"}, {"FILE", "T"}, {"BOTH", "B"}})},
      {9, keywordAnswer(l[8], {{"COLOR", "C"}, {"MONO", "M"}})},
      {10, keywordAnswer(l[9], {{"HOTKEYS", "Y"}, {"REGKEYS", "N"}})},
      {11, protocol ? std::optional<std::string>(*protocol == "0" ? "N" : "Y\n" + *protocol)
                    : std::nullopt},
  };
  std::string result;
  for (const auto& [line, answer] : byQuestion) {
    if (!answer) {
      error = "line " + std::to_string(line) + " is not one that vxconfig writes";
      return false;
    }
    result += *answer + '\n';
  }
  if (!l[11].empty()) {
    error = "line 12 is not empty";
    return false;
  }
  answers = std::move(result);
  return true;
}

void writeConfigFile(Console& console, const ConfigAnswers& a) {
  OutputFiles& files = console.files;
  files.openOutput(1, "VORTELIX.CFG");
  files.fileNumber(1, a.comPort);
  files.fileText(1, a.lineEndText);
  // The file's order, which is not the order of the questions.
  for (const std::string* text :
       {&a.lineMode, &a.lineSpeed, &a.downloadDir, &a.batchEntry, &a.alarmMode, &a.protocolDir,
        &a.programDir, &a.monitorType, &a.keysMode}) {
    files.fileText(1, *text);
    files.fileText(1, a.lineEndText);
  }
  files.fileNumber(1, a.protocolNumber);
  files.fileText(1, a.lineEndText);
  files.fileNewLine(1);
  files.closeFile(1);
}

}  // namespace vx
