#include "config_dialogue.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "config_answers.h"
#include "config_file.h"
#include "protocol_menu.h"
#include "questions.h"
#include "startup_batch.h"
#include "version.h"

namespace vx {

namespace {

// The accepted speeds, in the order they are tried. Texts, not numbers.
constexpr std::array<std::string_view, 9> lineSpeeds = {"300",   "1200",  "2400",  "4800",  "9600",
                                                        "19200", "38400", "57600", "115200"};

std::string askLineSpeed(Console& console, std::string_view firstPrompt) {
  std::string_view prompt = firstPrompt;
  for (;;) {
    std::string speed = console.input.askText(prompt);
    if (std::find(lineSpeeds.begin(), lineSpeeds.end(), speed) != lineSpeeds.end()) return speed;
    console.input.refuseLastAnswer();
    prompt = "Enter actual modem speed: ";
  }
}

void askQuestions(Console& console, ConfigAnswers& a) {
  AnswerInput& input = console.input;
  a.comPort = askWholeNumber(
      input, "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ", 1, 4);
  a.lineMode = askChoice(
      input, "Enter Communications Mode (M)ODEM or (D)DIRECT: ", {{'M', "MODEM"}, {'D', "DIRECT"}});
  a.lineSpeed = askLineSpeed(console, a.lineMode == "DIRECT" ? "Enter communications speed: "
                                                             : "Enter actual modem speed: ");
  a.downloadDir = input.askText("Enter path (including drive) to where DOWNLOADS will go to: ");
  a.protocolDir = input.askText("Enter path (including drive) to where protocol files reside: ");
  a.programDir = input.askText("Enter path (including drive) to where VORTELIX resides: ");

  a.alarmAnswer = askChoice(input, "Alarm on (Y/N)? ", {{'Y', "Y"}, {'N', "N"}});
  a.alarmMode = a.alarmAnswer == "Y" ? "ALARM" : "NOALARM";
  a.batchEntry = askChoice(
      input, "Batch U/L filenames will be entered (M)anually, from a (T)extfile, or (B)oth: ",
      {{'M', "MANUAL"}, {'T', "FILE"}, {'B', "BOTH"}});
  a.monitorType =
      askChoice(input, "The monitor is (C)olor/(M)onochrome: ", {{'C', "COLOR"}, {'M', "MONO"}});
  // Only the letters pass here: "HOTKEYS" typed in full does not.
  a.keysAnswer = askChoice(input, "Use hotkeys (Y/N)? ", {{'Y', "Y"}, {'N', "N"}});
  a.keysMode = a.keysAnswer == "Y" ? "HOTKEYS" : "REGKEYS";

  a.fixedProtocolAnswer = askChoice(input, "Fixed protocol (Y/N)? ", {{'Y', "Y"}, {'N', "N"}});
  if (a.fixedProtocolAnswer == "Y") {
    showProtocolMenu(console);
    askProtocolNumber(console, a);
  }
}

}  // namespace

void runConfigDialogue(Console& console) {
  ConfigAnswers answers;
  answers.protocolNumber = 0;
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
