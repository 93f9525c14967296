#include "program.h"

#include <memory>
#include <new>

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

RunEnd reportFailure(Console& console, int failure, int location) {
  std::string report = failureReport(takePendingArithmeticFailure().value_or(failure), location);
  console.screen.writeFailureReport(report);
  return {kExitFailure, {}, oneLine(report)};
}

}  // namespace

RunEnd runProgram(Console& console, void (*dialogue)(Console&)) {
  // Memory held back for the report of a run that runs out of it.
  constexpr size_t kReserve = size_t{64} * 1024;
  auto reserve = std::make_unique<char[]>(kReserve);
  console.screen.openScreen();
  RunEnd result;
  try {
    dialogue(console);
  } catch (const ProgramFailure& failure) {
    result = reportFailure(console, failure.failure, failure.location);
  } catch (const std::bad_alloc&) {
    reserve.reset();
    result = reportFailure(console, kFailureOutOfMemory, programLocation({}));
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
