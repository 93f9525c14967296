// Answers for scripted vxconfig runs in tests.
#pragma once

#include <string>
#include <vector>

namespace vx {

// The answers of the typical run, one per question in order: COM port 2,
// modem, 9600, three directories, alarm on, names from a text file, colour,
// no hot keys, protocol 9 fixed.
inline std::vector<std::string> typicalAnswers() {
  return {"2", "m", "9600", "C:\\COMM\\DL", "C:\\COMM\\PROT", "C:\\COMM", "y", "t", "c",
          "n", "y", "9"};
}

// The answers as typed, each ended by Enter.
inline std::string typed(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& a : answers) keys += a + "\r";
  return keys;
}

// What typicalAnswers() writes to VORTELIX.CFG and \VORTELIX.BAT.
constexpr const char* kTypicalConfigFile =
    " 2 \r\nMODEM\r\n9600\r\nC:\\COMM\\DL\r\nFILE\r\nALARM\r\nC:\\COMM\\PROT\r\nC:\\COMM\r\n"
    "COLOR\r\nREGKEYS\r\n 9 \r\n\r\n";
constexpr const char* kTypicalBatchFile = "echo off\r\nC:\r\ncd\\COMM\r\nvortelix.exe\r\n\r\n";

}  // namespace vx
