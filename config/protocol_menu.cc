#include "config/protocol_menu.h"

#include <algorithm>

#include "config/config_questions.h"
#include "console/questions.h"

namespace vx {

const std::array<std::string_view, 26> protocolNames = {
    "Xmodem/Checksum",
    "Xmodem/CRC",
    "Ymodem/(1K Xmodem)",
    "Ymodem/CRC",
    "Ymodem-G/Batch",
    "Ymodem/batch",
    "Jmodem",
    "Jmodem/Batch",
    "Zmodem/Batch",
    "Super8K",
    "Super8K/Batch",
    "Super8K-G",
    "Super8K-G/Batch",
    "K9Xmodem",
    "K9Xmodem/Batch",
    "Cmodem",
    "Cmodem/Batch",
    "WXmodem",
    "WXmodem/Batch",
    "Tmodem/Batch",
    "Puma/Batch",
    "Nmodem",
    "Nmodem/Batch",
    "Megalink",
    "Hyperprotocol/CRC",
    "Hyperprotocol/Checksum",
};

namespace {

constexpr int kIndent = 15;
constexpr int kLabelWidth = 5;
constexpr int kLeftNameWidth = 24;
constexpr int kRightNameWidth = 26;

void appendPadded(std::string& row, std::string_view text, size_t width) {
  // The text must be no longer than the width, since the subtraction is unsigned. The longest
  // name, Hyperprotocol/Checksum, has 22 characters and fits the narrower column of 24.
  row += text;
  row.append(width - text.size(), ' ');
}

std::string label(int number) {
  std::string text = "(";
  text += std::to_string(number);
  text += ')';
  return text;
}

void appendEntry(std::string& row, int number, size_t nameWidth) {
  appendPadded(row, label(number), kLabelWidth);
  appendPadded(row, protocolNames[number - 1], nameWidth);
}

}  // namespace

std::string protocolMenuRow(int r) {
  std::string row(kIndent, ' ');
  appendEntry(row, r, kLeftNameWidth);
  appendEntry(row, r + 13, kRightNameWidth);
  return row;
}

void showProtocolMenu(Console& console) {
  console.screen.clearScreen();
  for (int r = 1; r <= 13; ++r) {
    console.screen.printText(protocolMenuRow(r));
    console.screen.newLine();
  }
}

void askProtocolNumber(Console& console, ConfigAnswers& answers) {
  const ConfigQuestion& question =
      *std::find_if(kConfigQuestions.begin(), kConfigQuestions.end(),
                    [](const ConfigQuestion& q) { return q.afterProtocolMenu; });
  answers.*question.number =
      askWholeNumber(console.input, question.prompt, question.lowest, question.highest);
}

}  // namespace vx
