#include "program.h"

#include <cstdio>

#include "failure.h"

namespace vx {

namespace {

// The text with each run of blanks made one, and none at either end.
std::string oneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void endProgram(Console& console) {
  console.files.closeAllFiles();
  console.screen.closeScreen();
}

}  // namespace

RunEnd runProgram(Console& console, void (*dialogue)(Console&)) {
  console.screen.openScreen();
  RunEnd result;
  try {
    dialogue(console);
  } catch (const ProgramFailure& failure) {
    std::string report =
        failureReport(takePendingArithmeticFailure().value_or(failure.failure), failure.location);
    console.screen.writeFailureReport(report);
    result = {kExitFailure, {}, oneLine(report)};
  } catch (const RunEnd& end) {
    result = end;
  }
  endProgram(console);
  return result;
}

void reportRunEnd(const char* programName, const RunEnd& end, bool screenIsALog) {
  if (!end.notice.empty()) std::fprintf(stderr, "%s: %s\n", programName, end.notice.c_str());
  if (screenIsALog && !end.report.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, end.report.c_str());
  }
}

}  // namespace vx
