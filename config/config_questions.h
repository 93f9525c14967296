// vxconfig's questions in the order they are asked: each one's prompt, what
// it accepts and gives, the field of ConfigAnswers that holds the answer and
// the line of VORTELIX.CFG that holds the field. The dialogue, the file's
// writer and the answers read back from a file all go by this one table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "config/config_answers.h"
#include "console/questions.h"

namespace vx {

// An answer a question accepts, and what it gives.
struct ConfigChoice {
  // Its letter in either case, or the keyword typed in full; the keyword is
  // what the question's field holds. A choice without a letter (0) passes
  // only in full.
  Choice answer;
  // What the file's line holds instead of the keyword, where that differs.
  std::string_view fileKeyword = {};
  // The prompt the next question is first asked with, where not its own.
  std::string_view nextPrompt = {};
  // The next question is not asked, and its number stays 0.
  bool skipsNext = false;
};

struct ConfigQuestion {
  // Shown on the first ask, unless the answer before chose another, and on
  // every retry.
  std::string_view prompt;
  // A number question: a whole number from `lowest` to `highest`, held here.
  float ConfigAnswers::*number = nullptr;
  float lowest = 0;
  float highest = 0;
  // A text question: held here; one of `choices`, or any text when there are none.
  std::string ConfigAnswers::*text = nullptr;
  std::span<const ConfigChoice> choices = {};
  // Where a choice's fileKeyword is held.
  std::string ConfigAnswers::*fileField = nullptr;
  int fileLine = 0;  // from 1; 0 when no line holds the answer
  // Asked by the protocol menu, once the menu is shown.
  bool afterProtocolMenu = false;
};

inline constexpr ConfigChoice kLineModes[] = {
    {{'M', "MODEM"}},
    {.answer = {'D', "DIRECT"}, .nextPrompt = "Enter communications speed: "},
};
// Tried in this order. Texts, not numbers.
inline constexpr ConfigChoice kLineSpeeds[] = {
    {{0, "300"}},   {{0, "1200"}},  {{0, "2400"}},  {{0, "4800"}},   {{0, "9600"}},
    {{0, "19200"}}, {{0, "38400"}}, {{0, "57600"}}, {{0, "115200"}},
};
// The alarm and hot-keys questions hold the letter; only the letters pass.
inline constexpr ConfigChoice kAlarmModes[] = {{{'Y', "Y"}, "ALARM"}, {{'N', "N"}, "NOALARM"}};
inline constexpr ConfigChoice kBatchEntries[] = {
    {{'M', "MANUAL"}}, {{'T', "FILE"}}, {{'B', "BOTH"}}};
inline constexpr ConfigChoice kMonitorTypes[] = {{{'C', "COLOR"}}, {{'M', "MONO"}}};
inline constexpr ConfigChoice kKeysModes[] = {{{'Y', "Y"}, "HOTKEYS"}, {{'N', "N"}, "REGKEYS"}};
inline constexpr ConfigChoice kFixedProtocol[] = {{{'Y', "Y"}},
                                                  {.answer = {'N', "N"}, .skipsNext = true}};

// The file's lines are in another order than the questions.
inline constexpr std::array<ConfigQuestion, 12> kConfigQuestions = {{
    {.prompt = "Enter COM port [1-4] (Some protocols may only support COM1 and COM2): ",
     .number = &ConfigAnswers::comPort,
     .lowest = 1,
     .highest = 4,
     .fileLine = 1},
    {.prompt = "Enter Communications Mode (M)ODEM or (D)DIRECT: ",
     .text = &ConfigAnswers::lineMode,
     .choices = kLineModes,
     .fileLine = 2},
    {.prompt = "Enter actual modem speed: ",
     .text = &ConfigAnswers::lineSpeed,
     .choices = kLineSpeeds,
     .fileLine = 3},
    {.prompt = "Enter path (including drive) to where DOWNLOADS will go to: ",
     .text = &ConfigAnswers::downloadDir,
     .fileLine = 4},
    {.prompt = "Enter path (including drive) to where protocol files reside: ",
     .text = &ConfigAnswers::protocolDir,
     .fileLine = 7},
    {.prompt = "Enter path (including drive) to where VORTELIX resides: ",
     .text = &ConfigAnswers::programDir,
     .fileLine = 8},
    {.prompt = "Alarm on (Y/N)? ",
     .text = &ConfigAnswers::alarmAnswer,
     .choices = kAlarmModes,
     .fileField = &ConfigAnswers::alarmMode,
     .fileLine = 6},
    {.prompt = "Batch U/L filenames will be entered (M)anually, from a (T)extfile, or (B)oth: ",
     .text = &ConfigAnswers::batchEntry,
     .choices = kBatchEntries,
     .fileLine = 5},
    {.prompt = "The monitor is (C)olor/(M)onochrome: ",
     .text = &ConfigAnswers::monitorType,
     .choices = kMonitorTypes,
     .fileLine = 9},
    {.prompt = "Use hotkeys (Y/N)? ",
     .text = &ConfigAnswers::keysAnswer,
     .choices = kKeysModes,
     .fileField = &ConfigAnswers::keysMode,
     .fileLine = 10},
    {.prompt = "Fixed protocol (Y/N)? ",
     .text = &ConfigAnswers::fixedProtocolAnswer,
     .choices = kFixedProtocol},
    {.prompt = "Enter number of protocol: ",
     .number = &ConfigAnswers::protocolNumber,
     .lowest = 1,
     .highest = 26,
     .fileLine = 11,
     .afterProtocolMenu = true},
}};

// The lines of VORTELIX.CFG: one a question's and the empty last one.
inline constexpr int kConfigFileLines = 12;

}  // namespace vx
