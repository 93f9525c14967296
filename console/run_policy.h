// How a run behaves on its host, decided from what the host found about its
// standard streams, the same way on every host.
#pragma once

#include "console/platform.h"

namespace vx {

struct RunPolicy {
  // A file or a pipe ends its lines in LF alone, where a terminal's Enter
  // sends CR and LF is a key of its own.
  bool lineFeedIsEnter = false;
  // Answers that no one types cannot see the screen: a refusal is told on
  // standard error instead.
  bool answersScripted = false;
  // Only cells drawn on a terminal or console can be drawn again after a
  // resize or a suspend; plain text is a log.
  bool redrawable = false;
  // A line written to standard error shows on the screen itself, which then
  // needs no second copy of the failure report.
  bool errorsOnScreen = false;
};

RunPolicy runPolicy(const HostRun& run);

}  // namespace vx
