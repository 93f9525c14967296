// VORTELIX.CFG: the answers as eleven lines and an empty twelfth.
#pragma once

#include "config_answers.h"
#include "console.h"

namespace vx {

// Writes and closes VORTELIX.CFG in the current directory on file number 1.
void writeConfigFile(Console& console, const ConfigAnswers& answers);

}  // namespace vx
