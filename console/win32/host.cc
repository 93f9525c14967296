#include "host.h"

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "plain_text_display.h"
#include "run_end.h"
#include "run_frame.h"
#include "win32_display.h"
#include "win32_file_system.h"
#include "win32_input.h"
#include "win32_mappings.h"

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

  std::optional<std::string> readFile(const std::string& path, std::string& text) override {
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
    text.clear();
    char buffer[4096];
    DWORD n = 0;
    std::optional<std::string> reason;
    for (;;) {
      if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
        reason = systemMessage(GetLastError());
        break;
      }
      if (n == 0) break;
      text.append(buffer, n);
    }
    CloseHandle(file);
    return reason;
  }

  std::string absolutePath(const std::string& path) override {
    wchar_t full[MAX_PATH * 4];
    DWORD n =
        GetFullPathNameW(wide(path).c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    return n > 0 && n < std::size(full) ? narrow(full) : path;
  }

  FileSystem& fileSystem(const DriveMap& drives) override {
    files_ = std::make_unique<WindowsFileSystem>(WindowsDrives::inWorkingDirectory(drives));
    return *files_;
  }

  void writeOutput(std::string_view text) override { write(STD_OUTPUT_HANDLE, text); }
  void writeError(std::string_view text) override { write(STD_ERROR_HANDLE, text); }

  HostRun start(const DriveMap& drives, bool) override {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    bool console = GetConsoleMode(output, &mode) != 0;
    if (console) {
      display_ = std::make_unique<ConsoleDisplay>(output);
    } else {
      display_ = std::make_unique<PlainTextDisplay>(
          [output](std::string& bytes) { writeAll(output, bytes); });
    }
    installControlHandler();
    input_ = std::make_unique<WindowsInput>(GetStdHandle(STD_INPUT_HANDLE));
    HostRun run;
    run.display = display_.get();
    run.input = input_.get();
    run.files = &fileSystem(drives);
    run.lineFeedIsEnter = true;  // console records do not go through the decoder
    run.answersScripted = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0;
    run.redrawable = console;
    run.screenIsALog = !console;
    run.errorsOnScreen = console && GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    return run;
  }

  void finish() override { input_->restoreMode(); }
  int exitStatus(const RunEnd& end) override { return end.exitStatus; }

 private:
  static void write(DWORD stream, std::string_view text) {
    std::string bytes(text);
    writeAll(GetStdHandle(stream), bytes);
  }

  std::unique_ptr<Display> display_;
  std::unique_ptr<WindowsInput> input_;
  std::unique_ptr<WindowsFileSystem> files_;
};

// The arguments in UTF-8, from the command line in wide characters.
std::vector<std::string> wideArguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 0; arguments && i < count; ++i) result.push_back(narrow(arguments[i]));
  if (arguments) LocalFree(arguments);
  return result;
}

}  // namespace

int runOnHost(const ProgramInfo& info, void (*dialogue)(Console&), int argc,
              const char* const* argv) {
  std::vector<std::string> arguments = wideArguments();
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  if (!pointers.empty()) {
    argc = static_cast<int>(pointers.size());
    argv = pointers.data();
  }
  WindowsHost host;
  return runMain(host, info, dialogue, argc, argv);
}

}  // namespace vx
