#include "console/run_policy.h"

namespace vx {

RunPolicy runPolicy(const HostRun& run) {
  RunPolicy policy;
  policy.lineFeedIsEnter = !run.inputIsTerminal;
  policy.answersScripted = !run.inputIsTerminal;
  policy.redrawable = run.outputIsTerminal;
  // Standard error on the output's terminal shows on the screen only when
  // the screen is drawn there, not written out as plain text.
  policy.errorsOnScreen = run.outputIsTerminal && run.errorIsOutputTerminal;
  return policy;
}

}  // namespace vx
