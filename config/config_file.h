// VORTELIX.CFG: the answers as eleven lines and an empty twelfth.
#pragma once

#include <string>
#include <string_view>

#include "config/config_answers.h"
#include "console/console.h"

namespace vx {

// Writes and closes VORTELIX.CFG in the current directory on file number 1.
void writeConfigFile(Console& console, const ConfigAnswers& answers);

// The answers, one a line in the order of the questions, that make a run
// write `bytes` as VORTELIX.CFG again (and the batch file that goes with
// it); false, with the line that no run could have written in `error`.
bool answersForConfigFile(std::string_view bytes, std::string& answers, std::string& error);

}  // namespace vx
