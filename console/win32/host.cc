#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <memory>
#include <string>

#include "console/plain_text_display.h"
#include "console/run_end.h"
#include "console/run_main.h"
#include "console/win32/control.h"
#include "console/win32/display.h"
#include "console/win32/file_system.h"
#include "console/win32/input.h"
#include "console/win32/mappings.h"

namespace vx {

namespace {

class WindowsHost : public Host {
 public:
  std::optional<std::string> environment(std::string_view name) override {
    std::wstring wideName = wide(name);
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    std::wstring value(size, L'\0');
    DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(n < size ? n : 0);
    return narrow(value);
  }

  std::string homeDirectory() override { return environment("USERPROFILE").value_or(""); }

  Result<std::string> readFile(const std::string& path) override {
    Result<std::string> text = readWholeFile(wide(path));
    // Saved by a Windows editor, it may be in the ANSI code page.
    if (text.ok()) *text = utf8FromFileText(std::move(*text), GetACP());
    return text;
  }

  Result<FileSystem*> fileSystem() override { return &files_; }

  void writeOutput(std::string_view text) override { write(STD_OUTPUT_HANDLE, text); }
  void writeError(std::string_view text) override { write(STD_ERROR_HANDLE, text); }
  std::optional<StreamFailure> streamFailure() override {
    if (outputError_) return StreamFailure{"standard output", systemMessage(outputError_)};
    if (errorError_) return StreamFailure{"standard error", systemMessage(errorError_)};
    return std::nullopt;
  }
  bool slashQuestionIsHelp() override { return true; }

  // DOSBox opens the DOS device of that name.
  SerialDevice serialDevice(const std::string& name) override { return lookAtDosDevice(name); }
  // No TCP port is reserved to administrators.
  int firstListeningPort() override { return 0; }

  HostRun start(bool noColor) override {
    deferControlRequests();
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    bool console = GetConsoleMode(output, &mode) != 0;
    if (console) {
      display_ = std::make_unique<ConsoleDisplay>(output, noColor);
    } else {
      display_ = std::make_unique<PlainTextDisplay>(
          [this, output](std::string& bytes) { remember(outputError_, writeAll(output, bytes)); });
    }
    input_ = std::make_unique<WindowsInput>(GetStdHandle(STD_INPUT_HANDLE));
    HostRun run;
    run.display = display_.get();
    run.input = input_.get();
    run.inputIsTerminal = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    run.outputIsTerminal = console;
    // A process has one console at most: standard error on a console is on
    // the one the screen is drawn on.
    run.errorIsOutputTerminal = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    return run;
  }

  void finish() override { input_->restoreMode(); }
  int exitStatus(const RunEnd& end) override { return end.exitStatus; }
  void holdLastScreen() override;

  // What a run ended from the control handler's thread gives back, of what
  // exists by then: the files in progress and the console's input mode.
  void abandonRun() {
    files_.abandonAll();
    if (input_) input_->restoreMode();
  }

 private:
  void write(DWORD stream, std::string_view text) {
    std::string bytes(text);
    DWORD error = writeAll(GetStdHandle(stream), bytes);
    remember(stream == STD_OUTPUT_HANDLE ? outputError_ : errorError_, error);
  }
  // The first error of a stream is the one said.
  static void remember(DWORD& first, DWORD error) {
    if (first == 0) first = error;
  }

  DWORD outputError_ = 0, errorError_ = 0;

  std::unique_ptr<Display> display_;
  std::unique_ptr<WindowsInput> input_;
  WindowsFileSystem files_;
};

// The file name of the process that started this one; empty when it has
// ended or there is none (under Wine, started from a Unix shell).
std::wstring parentProgram() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return L"";
  DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  std::wstring name;
  for (int pass = 0; pass < 2 && (pass == 0 || parent != 0); ++pass) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
      if (pass == 0 && entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
      if (pass == 1 && entry.th32ProcessID == parent) name = entry.szExeFile;
    }
  }
  CloseHandle(snapshot);
  return name;
}

// Explorer opened the console for this process, and it closes when the
// program ends; a key can be read from it.
bool windowClosesWithTheProgram() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
         holdsWindowForParent(parentProgram());
}

bool isKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  WORD key = record.Event.KeyEvent.wVirtualKeyCode;
  return key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL;
}

void WindowsHost::holdLastScreen() {
  if (!windowClosesWithTheProgram()) return;
  deferControlRequests();  // a break here keeps the status of the run
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
  FlushConsoleInputBuffer(input);  // keys typed during the run do not count
  std::wstring line = info.dwCursorPosition.X != 0 ? L"\r\n" : L"";
  line += L"Press any key to close this window";
  SetConsoleTextAttribute(output, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  DWORD written = 0;
  WriteConsoleW(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  SetConsoleTextAttribute(output, info.wAttributes);
  // A key, or a break or the window closed, which keep the run's status.
  HANDLE handles[] = {input, controlEvent()};
  for (;;) {
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) break;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) break;
    if (count == 1 && isKeyPress(record)) break;
  }
  WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
  SetConsoleMode(input, mode);
}

}  // namespace

int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv) {
  WindowsHost host;
  installControlHandler([&host] { host.abandonRun(); });
  return runMain(host, info, dialogue, argc, argv);
}

}  // namespace vx
