// quildrop's run: how many names, each name with a confirmation, then the
// list file BATCHFLE and the completion screen.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace vx {

// The whole run. BATCHFLE is opened only after the last confirmation.
void runUploadListDialogue(Console& console);

// The answers, one a line in the order of the questions, that make a run
// write `bytes` as BATCHFLE again; false, with the line that no run could
// have written in `error`.
bool answersForListFile(std::string_view bytes, std::string& answers, std::string& error);

}  // namespace vx
