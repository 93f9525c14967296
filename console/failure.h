// Failures that end a run: every one goes through runFailure, which unwinds
// to runProgram, where the report is shown.
#pragma once

#include <optional>
#include <string>

namespace vx {

struct DosError;

// The place of a call in the source. As a default argument, `= {}`, it is
// the caller's place.
struct CallSite {
  constexpr CallSite(const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : file(file), line(line) {}
  const char* file;
  int line;
};

// Thrown by runFailure; caught by runProgram.
struct ProgramFailure {
  int failure = 0;          // 1 to 255
  int location = 0;         // see programLocation
  std::string explanation;  // what lies behind it, in words, or empty
};

// The number a failure report shows for a place in the source: 1000 times the
// number of its source file (doc/source_files.tsv, listed in the README) plus
// its line. Stable for a given build, and it leads a maintainer to the call.
// Paths of either separator are accepted.
int programLocation(const CallSite& where);

// Ends the run with the failure report for `failure` at the caller's place.
[[noreturn]] void runFailure(int failure, CallSite where = {});
// The same, with what lies behind the failure in words: what was being done,
// to which file or question, and why it could not be.
[[noreturn]] void runFailure(int failure, CallSite where, std::string explanation);

// The failure number for a host file error (the DOS system and device tables).
int failureForDosError(DosError error);

// The failure report as the screen shows it: "Error", the failure number and
// the location each in the number text form, " at pgm-ctr:" between them.
std::string failureReport(int failure, int location);

// The arithmetic failure that Number arithmetic has left pending (6 overflow,
// 11 division by zero, 5 any other invalid operation), taken and cleared.
std::optional<int> takePendingArithmeticFailure();

}  // namespace vx
