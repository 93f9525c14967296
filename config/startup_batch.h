// \VORTELIX.BAT: changes to the drive and directory of the main program and
// starts it. Everything comes from the program directory answer by position.
#pragma once

#include <string>
#include <string_view>

#include "config_answers.h"
#include "console.h"

namespace vx {

struct StartupBatchParts {
  std::string drive;      // characters 1 and 2 of the answer
  std::string directory;  // characters 4 to 103
};

StartupBatchParts startupBatchParts(std::string_view programDir);

// Writes and closes the drive part followed by "\VORTELIX.BAT" on file number 1.
void writeStartupBatch(Console& console, const ConfigAnswers& answers);

}  // namespace vx
