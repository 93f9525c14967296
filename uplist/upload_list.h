// quildrop's run: how many names, each name with a confirmation, then the
// list file BATCHFLE and the completion screen.
#pragma once

#include "console.h"

namespace vx {

// The whole run. BATCHFLE is opened only after the last confirmation.
void runUploadListDialogue(Console& console);

}  // namespace vx
