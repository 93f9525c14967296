#include "program.h"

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

void reportRunEnd(System& system, const char* programName, const RunEnd& end, bool screenIsALog) {
  if (!end.notice.empty()) system.writeError(std::string(programName) + ": " + end.notice + '\n');
  if (screenIsALog && !end.report.empty()) {
    system.writeError(std::string(programName) + ": " + end.report + '\n');
  }
}

}  // namespace vx
