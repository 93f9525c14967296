#include "console/win32/mappings.h"

#include <gtest/gtest.h>

#include "console/output_files.h"

namespace vx {
namespace {

KEY_EVENT_RECORD record(WORD virtualKey, wchar_t character, DWORD state = 0, BOOL down = TRUE) {
  KEY_EVENT_RECORD r{};
  r.bKeyDown = down;
  r.wRepeatCount = 1;
  r.wVirtualKeyCode = virtualKey;
  r.uChar.UnicodeChar = character;
  r.dwControlKeyState = state;
  return r;
}

TEST(KeyFromRecord, Table) {
  const struct {
    KEY_EVENT_RECORD record;
    Key key;
  } cases[] = {
      {record('A', L'a'), {KeyKind::Character, 'a'}},
      {record('A', L'A', SHIFT_PRESSED), {KeyKind::Character, 'A'}},
      {record(VK_SPACE, L' '), {KeyKind::Character, ' '}},
      {record(VK_OEM_5, L'\\'), {KeyKind::Character, '\\'}},
      {record(VK_BACK, 8), {KeyKind::Backspace}},
      {record('H', 8, LEFT_CTRL_PRESSED), {KeyKind::Backspace}},
      {record(VK_LEFT, 0), {KeyKind::Backspace}},
      {record(VK_ESCAPE, 27), {KeyKind::Escape}},
      {record(VK_RETURN, 13), {KeyKind::Enter}},
      {record(VK_TAB, 9), {KeyKind::Ignored}},
      {record(VK_RIGHT, 0), {KeyKind::Ignored}},
      {record(VK_F1, 0), {KeyKind::Ignored}},
      {record(VK_DELETE, 0), {KeyKind::Ignored}},
      {record('X', L'x', LEFT_ALT_PRESSED), {KeyKind::Ignored}},
      {record('Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), {KeyKind::Character, '@'}},
      {record(0, 0xe9), {KeyKind::Ignored}},              // not ASCII
      {record('A', L'a', 0, FALSE), {KeyKind::Ignored}},  // released
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyFromRecord(c.record), c.key) << c.record.wVirtualKeyCode;
  }
}

TEST(ConsoleAttribute, SameBitsWithoutBlink) {
  EXPECT_EQ(consoleAttribute(0x07), FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  EXPECT_EQ(consoleAttribute(0x0e), FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
  EXPECT_EQ(consoleAttribute(0x1f), 0x1f);
  EXPECT_EQ(consoleAttribute(0x9e), 0x1e) << "blink dropped, no bright background";
}

TEST(DosErrorForWindows, SystemDeviceAndFullDisk) {
  const std::pair<DWORD, int> cases[] = {
      {ERROR_FILE_NOT_FOUND, 53},
      {ERROR_PATH_NOT_FOUND, 76},
      {ERROR_TOO_MANY_OPEN_FILES, 67},
      {ERROR_ACCESS_DENIED, 75},
      {ERROR_NOT_ENOUGH_MEMORY, 7},
      {ERROR_INVALID_DRIVE, 53},
      {ERROR_NOT_SAME_DEVICE, 74},
      {ERROR_WRITE_PROTECT, 70},
      {ERROR_BAD_UNIT, 57},
      {ERROR_NOT_READY, 71},
      {ERROR_CRC, 72},
      {ERROR_OUT_OF_PAPER, 27},
      {ERROR_WRITE_FAULT, 72},
      {ERROR_GEN_FAILURE, 57},
      {ERROR_DISK_FULL, 61},
      {ERROR_HANDLE_DISK_FULL, 61},
      {ERROR_SHARING_VIOLATION, 51},
      {ERROR_INVALID_NAME, 76},  // as POSIX finds no such path
  };
  for (auto [error, failure] : cases) {
    EXPECT_EQ(failureForDosError(dosErrorForWindows(error)), failure) << error;
  }
}

TEST(DosErrorForCreate, AReadOnlyVolumeIsWriteProtected) {
  EXPECT_EQ(failureForDosError(dosErrorForCreate(ERROR_ACCESS_DENIED, FILE_READ_ONLY_VOLUME)), 70);
  EXPECT_EQ(failureForDosError(dosErrorForCreate(ERROR_ACCESS_DENIED, 0)), 75);
  EXPECT_EQ(failureForDosError(dosErrorForCreate(ERROR_PATH_NOT_FOUND, FILE_READ_ONLY_VOLUME)), 76);
}

TEST(WorthRetrying, OnlyWhatAnotherProcessMayHoldForAMoment) {
  const struct {
    DWORD error;
    DWORD attributes;
    bool retried;
  } cases[] = {
      {ERROR_SHARING_VIOLATION, FILE_ATTRIBUTE_NORMAL, true},
      {ERROR_SHARING_VIOLATION, FILE_ATTRIBUTE_READONLY, true},
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, true},
      {ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES, true},  // being deleted
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_READONLY, false},
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, false},
      {ERROR_PATH_NOT_FOUND, FILE_ATTRIBUTE_NORMAL, false},
      {ERROR_DISK_FULL, FILE_ATTRIBUTE_NORMAL, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(worthRetrying(c.error, c.attributes), c.retried) << c.error << " " << c.attributes;
  }
}

TEST(LongPathForm, BeyondMaxPathOnly) {
  std::wstring deep = L"C:\\" + std::wstring(MAX_PATH, L'd') + L"\\VORTELIX.CFG";
  std::wstring share = L"\\\\server\\share\\" + std::wstring(MAX_PATH, L's');
  std::wstring shortPath(MAX_PATH - 1, L'x');
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\COMM\\VORTELIX.CFG", L"C:\\COMM\\VORTELIX.CFG"},
      {L"C:/COMM/X", L"C:\\COMM\\X"},
      {shortPath, shortPath},
      {deep, L"\\\\?\\" + deep},
      {L"\\\\?\\" + deep, L"\\\\?\\" + deep},
      {share, L"\\\\?\\UNC\\server\\share\\" + std::wstring(MAX_PATH, L's')},
  };
  for (const auto& [path, form] : cases) EXPECT_EQ(longPathForm(path), form) << narrow(path);
}

TEST(Utf8FromFileText, ValidUtf8StaysElseTheAnsiCodePage) {
  const std::string utf8 = std::string("C:\\Donn\xc3\xa9") + "es\n";
  const std::string ansi = std::string("C:\\Donn\xe9") + "es\n";  // Windows-1252
  EXPECT_EQ(utf8FromFileText(utf8, 1252), utf8);
  EXPECT_EQ(utf8FromFileText(ansi, 1252), utf8);
  EXPECT_EQ(utf8FromFileText("", 1252), "");
  EXPECT_EQ(narrow(wide(utf8)), utf8);
}

TEST(HoldsWindowForParent, OnlyExplorerInAnyCase) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"explorer.exe", true},
      {L"EXPLORER.EXE", true},
      {L"Explorer.exe", true},
      {L"cmd.exe", false},
      {L"", false},
      {L"explorer.exe.bak", false},
      {L"myexplorer.exe", false},
      {L"explorer", false},
  };
  for (auto [parent, holds] : cases) {
    EXPECT_EQ(holdsWindowForParent(parent), holds) << narrow(parent);
  }
}

}  // namespace
}  // namespace vx
