// vxconfig's run: the start-up screen, eleven questions, the two files and
// the completion screen.
#pragma once

#include "console/console.h"

namespace vx {

// The whole run. Writes nothing before the last question is answered.
void runConfigDialogue(Console& console);

}  // namespace vx
