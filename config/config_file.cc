#include "config_file.h"

#include <iterator>
#include <utility>

#include "answer_fields.h"
#include "number_text.h"

namespace vx {

namespace {

struct Keyword {
  std::string_view keyword;
  std::string_view answer;
};

// The answer that gives `line` as a whole number from `lowest` to `highest`.
std::optional<std::string> numberAnswer(std::string_view line, int lowest, int highest) {
  for (int n = lowest; n <= highest; ++n) {
    if (line == numberText(static_cast<float>(n))) return std::to_string(n);
  }
  return std::nullopt;
}

std::optional<std::string> keywordAnswer(std::string_view line,
                                         std::initializer_list<Keyword> keywords) {
  for (const Keyword& k : keywords) {
    if (line == k.keyword) return std::string(k.answer);
  }
  return std::nullopt;
}

// A line of the file: the field it holds, written by fileNumber or fileText
// and ended by lineEndText, or neither for the empty last line, which
// fileNewLine ends; and the question whose answer gives it again.
struct ConfigLine {
  float ConfigAnswers::*number = nullptr;
  std::string ConfigAnswers::*text = nullptr;
  int question = 0;  // from 1; 0 for the empty line
  std::optional<std::string> (*answer)(std::string_view line) = nullptr;
};

// In the file's order, which is not the order of the questions.
constexpr ConfigLine kConfigLines[] = {
    {&ConfigAnswers::comPort, nullptr, 1, [](std::string_view l) { return numberAnswer(l, 1, 4); }},
    {nullptr, &ConfigAnswers::lineMode, 2,
     [](std::string_view l) {
       return keywordAnswer(l, {{"MODEM", "M"}, {"DIRECT", "D"}});
     }},
    {nullptr, &ConfigAnswers::lineSpeed, 3,
     [](std::string_view l) {
       return keywordAnswer(l, {{"300", "300"},
                                {"1200", "1200"},
                                {"2400", "2400"},
                                {"4800", "4800"},
                                {"9600", "9600"},
                                {"19200", "19200"},
                                {"38400", "38400"},
                                {"57600", "57600"},
                                {"115200", "115200"}});
     }},
    {nullptr, &ConfigAnswers::downloadDir, 4, answerLineFor},
    {nullptr, &ConfigAnswers::batchEntry, 8,
     [](std::string_view l) {
       return keywordAnswer(l, {{"MANUAL", "M"}, {"FILE", "T"}, {"BOTH", "B"}});
     }},
    {nullptr, &ConfigAnswers::alarmMode, 7,
     [](std::string_view l) {
       return keywordAnswer(l, {{"ALARM", "Y"}, {"NOALARM", "N"}});
     }},
    {nullptr, &ConfigAnswers::protocolDir, 5, answerLineFor},
    {nullptr, &ConfigAnswers::programDir, 6, answerLineFor},
    {nullptr, &ConfigAnswers::monitorType, 9,
     [](std::string_view l) {
       return keywordAnswer(l, {{"COLOR", "C"}, {"MONO", "M"}});
     }},
    {nullptr, &ConfigAnswers::keysMode, 10,
     [](std::string_view l) {
       return keywordAnswer(l, {{"HOTKEYS", "Y"}, {"REGKEYS", "N"}});
     }},
    {&ConfigAnswers::protocolNumber, nullptr, 11,
     [](std::string_view l) {
       std::optional<std::string> protocol = numberAnswer(l, 0, 26);
       if (!protocol) return protocol;
       return std::optional<std::string>(*protocol == "0" ? "N" : "Y\n" + *protocol);
     }},
    {},
};

constexpr size_t kConfigLineCount = std::size(kConfigLines);

}  // namespace

bool answersForConfigFile(std::string_view bytes, std::string& answers, std::string& error) {
  std::optional<std::vector<std::string>> lines = fileLines(bytes);
  if (!lines) {
    error = kNotFileLines;
    return false;
  }
  if (lines->size() != kConfigLineCount) {
    error = "not the " + std::to_string(kConfigLineCount) + " lines that vxconfig writes";
    return false;
  }
  // By the question each answers, so that the first wrong answer is named;
  // each line but the empty last one answers a question of its own.
  std::string result;
  for (int question = 1; question < static_cast<int>(kConfigLineCount); ++question) {
    for (size_t i = 0; i < kConfigLineCount; ++i) {
      if (kConfigLines[i].question != question) continue;
      std::optional<std::string> answer = kConfigLines[i].answer((*lines)[i]);
      if (!answer) {
        error = "line " + std::to_string(i + 1) + " is not one that vxconfig writes";
        return false;
      }
      result += *answer + '\n';
    }
  }
  if (!lines->back().empty()) {
    error = "line " + std::to_string(kConfigLineCount) + " is not empty";
    return false;
  }
  answers = std::move(result);
  return true;
}

void writeConfigFile(Console& console, const ConfigAnswers& a) {
  OutputFiles& files = console.files;
  files.openOutput(1, "VORTELIX.CFG");
  for (const ConfigLine& line : kConfigLines) {
    if (line.number) {
      files.fileNumber(1, a.*line.number);
    } else if (line.text) {
      files.fileText(1, a.*line.text);
    } else {
      files.fileNewLine(1);
      continue;
    }
    files.fileText(1, a.lineEndText);
  }
  files.closeFile(1);
}

}  // namespace vx
