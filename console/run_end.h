// How a run ends: the exit status the shell sees, and what is said about it.
#pragma once

#include <string>

#include "console/platform.h"

namespace vx {

constexpr int kExitCompleted = 0;
constexpr int kExitFailure = 1;  // the failure report, or input that ended too soon
constexpr int kExitUsage = 2;
constexpr int kExitHangUp = 129;  // the terminal or console window closed
constexpr int kExitBreak = 130;   // the shell's status for an interrupt

// The end of a run. Thrown to unwind a run to runProgram (a break, a signal,
// input that ended), which closes files and gives the screen back; returned
// by runProgram for every way the run ends.
struct RunEnd {
  int exitStatus = kExitCompleted;
  std::string notice;  // one line for standard error, or empty
  std::string report;  // the failure report in one line ("Error 61 at pgm-ctr: 6008"), or empty
  std::string explanation;  // what lies behind the report, in words, or empty
};

// The exit status of a run that a stop request ends: 130 for a break, 129
// for a hang-up, 128 and the number for a signal, as shells show them.
inline int exitStatusFor(const StopRequest& request) {
  switch (request.kind) {
    case StopRequest::Kind::kBreak: return kExitBreak;
    case StopRequest::Kind::kHangUp: return kExitHangUp;
    case StopRequest::Kind::kSignal: return 128 + request.signal;
  }
  return kExitBreak;
}

}  // namespace vx
