#include "program.h"

#include "exit_status.h"
#include "failure.h"

namespace vx {

namespace {

void endProgram(Console& console) {
  console.files.closeAllFiles();
  console.screen.closeScreen();
}

}  // namespace

RunResult runProgram(Console& console, void (*dialogue)(Console&)) {
  console.screen.openScreen();
  RunResult result;
  try {
    dialogue(console);
  } catch (const ProgramFailure& failure) {
    int reported = takePendingArithmeticFailure().value_or(failure.failure);
    console.screen.writeFailureReport(reported, failure.location);
    result.exitStatus = kExitFailure;
    result.report = "Error " + std::to_string(reported) + " at pgm-ctr: " +
                    std::to_string(failure.location);
  } catch (const ProgramStop& stop) {
    result = {stop.exitStatus, stop.notice, {}};
  }
  endProgram(console);
  return result;
}

}  // namespace vx
