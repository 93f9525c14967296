#include "host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dosbox_config.h"
#include "plain_text_display.h"
#include "program.h"
#include "win32_display.h"
#include "win32_file_system.h"
#include "win32_keys.h"

namespace vx {

int runOnHost(const char* programName, void (*dialogue)(Console&), const CommandLine& options) {
  DosboxMounts mounts;
  if (!loadDosboxMounts(programName, options, std::getenv("USERPROFILE"), mounts)) {
    return kExitUsage;
  }
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  bool console = GetConsoleMode(output, &mode) != 0;
  std::unique_ptr<Display> display;
  if (console) {
    display = std::make_unique<ConsoleDisplay>(output);
  } else {
    display = std::make_unique<PlainTextDisplay>(
        [output](std::string& bytes) { writeAll(output, bytes); });
  }
  installControlHandler();
  WindowsKeys keys(GetStdHandle(STD_INPUT_HANDLE), console ? display.get() : nullptr);
  WindowsFileSystem files(WindowsDrives::fromEnvironment(mounts));
  Console host(*display, keys, files);

  RunEnd result = runProgram(host, dialogue);
  keys.restoreMode();
  reportRunEnd(programName, result, !console);
  return result.exitStatus;
}

}  // namespace vx
