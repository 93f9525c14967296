// vxconfig's run: the start-up screen, eleven questions, the two files and
// the completion screen.
#pragma once

#include <array>
#include <string_view>

#include "console.h"

namespace vx {

// The accepted speeds, in the order they are tried. Texts, not numbers.
extern const std::array<std::string_view, 9> lineSpeeds;

// The whole run. Writes nothing before the last question is answered.
void runConfigDialogue(Console& console);

}  // namespace vx
