#include "console/program.h"

#include <memory>
#include <new>

#include "console/failure.h"
#include "console/safe_text.h"
#include "generated/console/failure_tables.h"

namespace vx {

namespace {

constexpr const char* kNoMemoryLeft = "there is no memory left for a text";

// The text with each run of blanks made one, and none at either end.
std::string oneLine(std::string_view text) {
  // A blank is kept only after a non-blank, so "Error 61  at pgm-ctr: 5 " becomes "Error 61 at
  // pgm-ctr: 5".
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

RunEnd reportFailure(Console& console, const ProgramFailure& failure) {
  // A pending arithmetic failure replaces the number but not the location. Taking it also clears
  // it, so it is not told again.
  std::optional<int> arithmetic = takePendingArithmeticFailure();
  std::string report = failureReport(arithmetic.value_or(failure.failure), failure.location);
  console.screen.writeFailureReport(report);
  std::string explanation = failure.explanation;
  if (arithmetic && *arithmetic != failure.failure) explanation = "a calculation went wrong";
  return {kExitFailure, {}, oneLine(report), explanation};
}

}  // namespace

RunEnd runProgram(Console& console, void (*dialogue)(Console&)) {
  // Memory held back for the report of a run that runs out of it.
  constexpr size_t kReserve = size_t{64} * 1024;
  // Allocated before the screen opens and outside the try, so a failure here leaves the screen
  // untouched.
  auto reserve = std::make_unique<char[]>(kReserve);
  console.screen.openScreen();
  RunEnd result;
  try {
    dialogue(console);
  } catch (const ProgramFailure& failure) {
    result = reportFailure(console, failure);
  } catch (const std::bad_alloc&) {
    // Freed first, because building the report allocates strings.
    reserve.reset();
    result = reportFailure(console, {kFailureOutOfMemory, programLocation({}), kNoMemoryLeft});
  } catch (const RunEnd& end) {
    // A thrown RunEnd is already the result, so no report is shown.
    result = end;
  }
  endProgram(console);
  return result;
}

RunEnd outOfMemoryWithoutAScreen() {
  return {kExitFailure,
          {},
          oneLine(failureReport(kFailureOutOfMemory, programLocation({}))),
          kNoMemoryLeft};
}

RunEnd workingDirectoryNotHeld(const FileError& error) {
  return {kExitFailure,
          {},
          oneLine(failureReport(failureForDosError(error.error), programLocation({}))),
          "cannot reach the working directory " + safeToShow(error.path) + ": " + reasonOf(error)};
}

void reportRunEnd(System& system, const char* programName, const RunEnd& end, bool errorsOnScreen) {
  std::string prefix = std::string(programName) + ": ";
  if (!end.notice.empty()) system.writeError(prefix + end.notice + '\n');
  if (end.report.empty()) return;
  // With errorsOnScreen the line starts empty, and the explanation then follows the prefix without
  // a second colon.
  std::string line = errorsOnScreen ? "" : end.report;
  if (!end.explanation.empty()) line += (line.empty() ? "" : ": ") + end.explanation;
  if (!line.empty()) system.writeError(prefix + line + '\n');
}

}  // namespace vx
