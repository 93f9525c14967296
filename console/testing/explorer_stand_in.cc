// For the Windows end-to-end tests: a parent named explorer.exe, as a
// double-click gives a program, which the tests cannot drive. Starts its
// arguments as a program on its own console, waits for it and ends with its
// exit status. Usage: explorer PROGRAM [ARGUMENT]...
#include <windows.h>

#include <string>

namespace {

// The child has the breaks; the stand-in outlives them to report its status.
BOOL WINAPI outliveBreaks(DWORD) {
  return TRUE;
}

// One argument as the C runtime splits a command line again.
std::wstring quoted(const wchar_t* argument) {
  std::wstring text = L"\"";
  size_t backslashes = 0;
  for (const wchar_t* c = argument; *c; ++c) {
    if (*c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(*c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += *c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  SetConsoleCtrlHandler(outliveBreaks, TRUE);
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? L" " : L"") + quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return 3;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 3;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return static_cast<int>(status);
}
