// \VORTELIX.BAT: changes to the drive and directory of the main program and
// starts it. Everything comes from the program directory answer by position.
#pragma once

#include "config/config_answers.h"
#include "console/console.h"

namespace vx {

// Writes and closes the drive part followed by "\VORTELIX.BAT" on file number 1.
void writeStartupBatch(Console& console, const ConfigAnswers& answers);

}  // namespace vx
