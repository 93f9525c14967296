// The menu of the 26 protocols the main program offers, and the question for
// the number of the one to fix.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/config_answers.h"
#include "console/console.h"

namespace vx {

// Numbered from 1 in the file's meaning: entry n is protocolNames[n - 1].
extern const std::array<std::string_view, 26> protocolNames;

// Menu row r (1 to 13): entries r and r + 13 in fixed columns, 75 characters.
std::string protocolMenuRow(int r);

// Clears the screen and shows the 13 rows; the cursor ends at row 14.
void showProtocolMenu(Console& console);

// Asks until a whole number from 1 to 26 is given; leaves it in protocolNumber.
void askProtocolNumber(Console& console, ConfigAnswers& answers);

}  // namespace vx
