#include "console/win32/mappings.h"

#include <cwctype>

namespace vx {

Key keyFromRecord(const KEY_EVENT_RECORD& record) {
  if (!record.bKeyDown) return {KeyKind::Ignored};
  wchar_t character = record.uChar.UnicodeChar;
  bool alt = (record.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  bool ctrl = (record.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  switch (record.wVirtualKeyCode) {
    case VK_BACK:
    case VK_LEFT: return {KeyKind::Backspace};
    case VK_ESCAPE: return {KeyKind::Escape};
    case VK_RETURN: return {KeyKind::Enter};
    default: break;
  }
  if (character == 8) return {KeyKind::Backspace};  // Ctrl-H
  // Alt with a key is a command, not text; Ctrl with Alt is AltGr, which types.
  if (alt && !ctrl) return {KeyKind::Ignored};
  if (character >= 32 && character <= 126)
    return {KeyKind::Character, static_cast<char>(character)};
  return {KeyKind::Ignored};
}

WORD consoleAttribute(uint8_t pcAttribute) {
  return static_cast<WORD>(pcAttribute & 0x7f);
}

DosError dosErrorForWindows(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  if (error == ERROR_INVALID_NAME) return kPathNotFound;
  if (error >= 19 && error <= 31) return DosError::device(static_cast<int>(error - 19));
  if (error <= 18) return DosError::system(static_cast<int>(error));
  return kOtherError;
}

DosError dosErrorForCreate(DWORD error, DWORD volumeFlags) {
  if (error == ERROR_ACCESS_DENIED && (volumeFlags & FILE_READ_ONLY_VOLUME)) return kWriteProtected;
  return dosErrorForWindows(error);
}

bool worthRetrying(DWORD error, DWORD targetAttributes) {
  if (error == ERROR_SHARING_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  // A name being deleted by another run has no attributes to read.
  return targetAttributes == INVALID_FILE_ATTRIBUTES ||
         (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

std::wstring longPathForm(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

std::string utf8FromFileText(std::string text, UINT codePage) {
  if (text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0) > 0) {
    return text;
  }
  int size =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                      size);
  return narrow(converted);
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      n > 0 ? narrow(std::wstring_view(text, n)) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

bool holdsWindowForParent(std::wstring_view parentProgram) {
  constexpr std::wstring_view kExplorer = L"explorer.exe";
  if (parentProgram.size() != kExplorer.size()) return false;
  for (size_t i = 0; i < kExplorer.size(); ++i) {
    if (std::towlower(parentProgram[i]) != kExplorer[i]) return false;
  }
  return true;
}

}  // namespace vx
