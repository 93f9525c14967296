// What the Windows host translates, as pure functions: console key records
// into keys, the PC attribute into the console's, Windows errors into DOS's,
// and text between UTF-8 and the wide characters of the system's calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"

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
// device (critical) errors 0 to 12 in DOS numbering; a full disk is its own,
// and a name the system cannot take is a path not found, as on POSIX.
DosError dosErrorForWindows(DWORD error);

// The system's message for an error code, without its closing full stop.
std::string systemMessage(DWORD error);

// The error of a file that could not be created, on a volume with
// `volumeFlags` (GetVolumeInformationW's): a read-only volume refuses as
// access denied, and is a write-protected disk.
DosError dosErrorForCreate(DWORD error, DWORD volumeFlags);

// Whether a replacement refused with `error` is worth trying again, the
// target having `targetAttributes`: another process may have it open for a
// moment (a reader without delete sharing, a second run moving its own file
// there). A read-only target or a directory is refused for good.
bool worthRetrying(DWORD error, DWORD targetAttributes);

// The name the wide-character calls take for an absolute path: beyond
// MAX_PATH, the \\?\ form (\\?\UNC\ for a share), in which the limit is the
// system's own; shorter paths as they are.
std::wstring longPathForm(std::wstring path);

// Whether a program started by `parentProgram` (the file name of its parent
// process, empty when it has none) keeps its console window open after the
// last screen: only Explorer's, as after a double-click, where the window
// closes with the program. A shell's window stays open anyway.
bool holdsWindowForParent(std::wstring_view parentProgram);

// Text read from a file, in UTF-8: as it is when it is valid UTF-8, else
// taken to be in the ANSI code page `codePage` and converted.
std::string utf8FromFileText(std::string text, UINT codePage);

// UTF-8 to UTF-16 and back, as the wide-character calls take names.
std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace vx
