// How a run ends, as the shell sees it.
#pragma once

#include <string>

namespace vx {

constexpr int kExitCompleted = 0;
constexpr int kExitFailure = 1;  // the failure report, or input that ended too soon
constexpr int kExitUsage = 2;
constexpr int kExitBreak = 130;  // the shell's status for an interrupt

// Thrown to unwind a run to its frame, which closes files and gives the
// screen back before the program exits with `exitStatus`.
struct ProgramStop {
  int exitStatus = kExitCompleted;
  std::string notice;  // one line for standard error, or empty
};

}  // namespace vx
