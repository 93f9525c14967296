// The answers of one vxconfig run, held until the last question is answered.
#pragma once

#include <string>

namespace vx {

struct ConfigAnswers {
  float comPort = 0;        // 1 to 4
  std::string lineMode;     // "MODEM" or "DIRECT"
  std::string lineSpeed;    // one of lineSpeeds
  std::string downloadDir;  // the directory answers, as typed
  std::string protocolDir;
  std::string programDir;
  std::string alarmAnswer;  // "Y" or "N"
  std::string alarmMode;    // "ALARM" or "NOALARM"
  std::string batchEntry;   // "MANUAL", "FILE" or "BOTH"
  std::string monitorType;  // "COLOR" or "MONO"
  std::string keysAnswer;   // the last answer to the hot-keys question
  std::string keysMode;     // "HOTKEYS" or "REGKEYS"
  std::string fixedProtocolAnswer;
  float protocolNumber = 0;  // 0 for none, else 1 to 26
  std::string lineEndText;   // characters 13 and 10
};

}  // namespace vx
