#include "config_dialogue.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "answer_fields.h"
#include "config_answers.h"
#include "config_file.h"
#include "protocol_menu.h"
#include "startup_batch.h"

namespace vx {

const std::array<std::string_view, 9> lineSpeeds = {"300",   "1200",  "2400",  "4800",  "9600",
                                                    "19200", "38400", "57600", "115200"};

namespace {

struct Replacement {
  std::string_view answer;
  std::string_view value;
};

// Asks until the answer, after the first replacement it matches, is one of
// `accepted`; returns it so replaced. Comparisons are exact and whole.
std::string askUntilAccepted(Console& console, std::string_view prompt,
                             std::initializer_list<Replacement> replacements,
                             std::initializer_list<std::string_view> accepted) {
  for (;;) {
    std::string answer = console.input.askText(prompt);
    for (const Replacement& r : replacements) {
      if (answer == r.answer) {
        answer = r.value;
        break;
      }
    }
    if (std::find(accepted.begin(), accepted.end(), answer) != accepted.end()) return answer;
  }
}

void showStartupScreen(Console& console) {
  Screen& screen = console.screen;
  screen.clearScreen();
  screen.setTextColour(14);
  screen.newLine();
  screen.printText(std::string(20, ' ') + "VORTELIX Configuration program");
  screen.newLine();
  screen.printText(std::string(32, ' ') + "V5.1");
  screen.newLine();
  screen.newLine();
}

float askComPort(Console& console) {
  for (;;) {
    float port =
        console.input.askNumber("Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ");
    if (port < 1 || port > 4 || port - wholePart(port) > 0) continue;
    return port;
  }
}

std::string askLineSpeed(Console& console, std::string_view firstPrompt) {
  std::string_view prompt = firstPrompt;
  for (;;) {
    std::string speed = console.input.askText(prompt);
    if (std::find(lineSpeeds.begin(), lineSpeeds.end(), speed) != lineSpeeds.end()) return speed;
    prompt = "Enter actual modem speed: ";
  }
}

void askQuestions(Console& console, ConfigAnswers& a) {
  a.comPort = askComPort(console);
  a.lineMode = askUntilAccepted(console, "Enter Communications Mode (M)ODEM or (D)DIRECT: ",
                                {{"M", "MODEM"}, {"m", "MODEM"}, {"D", "DIRECT"}, {"d", "DIRECT"}},
                                {"MODEM", "DIRECT"});
  a.lineSpeed = askLineSpeed(console, a.lineMode == "DIRECT" ? "Enter communications speed: "
                                                             : "Enter actual modem speed: ");
  a.downloadDir =
      console.input.askText("Enter path (including drive) to where DOWNLOADS will go to: ");
  a.protocolDir =
      console.input.askText("Enter path (including drive) to where protocol files reside: ");
  a.programDir = console.input.askText("Enter path (including drive) to where VORTELIX resides: ");

  a.alarmAnswer =
      askUntilAccepted(console, "Alarm on (Y/N)? ", {{"y", "Y"}, {"n", "N"}}, {"Y", "N"});
  a.alarmMode = a.alarmAnswer == "Y" ? "ALARM" : "NOALARM";
  a.batchEntry = askUntilAccepted(
      console, "Batch U/L filenames will be entered (M)anually, from a (T)extfile, or (B)oth: ",
      {{"M", "MANUAL"}, {"m", "MANUAL"}, {"T", "FILE"}, {"t", "FILE"}, {"B", "BOTH"}, {"b", "BOTH"}},
      {"MANUAL", "FILE", "BOTH"});
  a.monitorType = askUntilAccepted(console, "The monitor is (C)olor/(M)onochrome: ",
                                   {{"C", "COLOR"}, {"c", "COLOR"}, {"M", "MONO"}, {"m", "MONO"}},
                                   {"COLOR", "MONO"});
  // Only the letters pass here: "HOTKEYS" typed in full does not.
  a.keysAnswer =
      askUntilAccepted(console, "Use hotkeys (Y/N)? ", {{"y", "Y"}, {"n", "N"}}, {"Y", "N"});
  a.keysMode = a.keysAnswer == "Y" ? "HOTKEYS" : "REGKEYS";

  a.fixedProtocolAnswer =
      askUntilAccepted(console, "Fixed protocol (Y/N)? ", {}, {"Y", "y", "N", "n"});
  if (a.fixedProtocolAnswer == "Y" || a.fixedProtocolAnswer == "y") {
    showProtocolMenu(console);
    askProtocolNumber(console, a);
  }
}

}  // namespace

void showCompletion(Console& console) {
  console.screen.clearScreen();
  for (int line = 1; line <= 10; ++line) console.screen.newLine();
  console.screen.printText("CONFIGURATION COMPLETED");
  console.screen.newLine();
}

void runConfigDialogue(Console& console) {
  ConfigAnswers answers;
  answers.protocolNumber = 0;
  answers.lineEndText = "\r\n";
  showStartupScreen(console);
  askQuestions(console, answers);
  writeConfigFile(console, answers);
  writeStartupBatch(console, answers);
  showCompletion(console);
}

}  // namespace vx
