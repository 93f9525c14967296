// The frame of a run: everything between the start and the exit status.
#pragma once

#include <string>

#include "console.h"

namespace vx {

struct RunResult {
  int exitStatus = 0;
  std::string notice;  // a line for standard error, or empty
  std::string report;  // the failure report's words ("Error 61 at pgm-ctr: 6008"), or empty
};

// Opens the screen and runs `dialogue`. However the run ends (the dialogue
// returns, runFailure, a stop request) every open file is closed and the
// screen handed back before this returns; a failure's report is shown first.
RunResult runProgram(Console& console, void (*dialogue)(Console&));

}  // namespace vx
