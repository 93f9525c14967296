// What the Windows host translates, as pure functions: console key records
// into keys, the PC attribute into the console's, Windows errors into DOS's,
// and text between UTF-8 and the wide characters of the system's calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform.h"

namespace vx {

// The key a key record stands for: the characters 32 to 126; Backspace
// (also Ctrl-H) and Left as Backspace; Esc; Enter. Everything else, and every
// key released, is ignored.
Key keyFromRecord(const KEY_EVENT_RECORD& record);

// Bits 0 to 6 mean the same on both; bit 7, blinking on the PC, would be a
// bright background in the console, so it is dropped: the text stays steady
// on the background the program chose.
WORD consoleAttribute(uint8_t pcAttribute);

// Windows's system errors 2 to 18 are DOS's own codes, and 19 to 31 are the
// device (critical) errors 0 to 12 in DOS numbering; a full disk is its own.
DosError dosErrorForWindows(DWORD error);

// The system's message for an error code, without its closing full stop.
std::string systemMessage(DWORD error);

// UTF-8 to UTF-16 and back, as the wide-character calls take names.
std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace vx
