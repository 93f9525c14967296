// For the dialogue fuzzers: a whole run on the in-memory host, driven by
// arbitrary keys, with the screen's invariants checked at every change.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "console/output_files.h"
#include "console/run_end.h"
#include "console/testing/memory_console.h"

namespace vx {

// Aborts the moment the grid's cursor leaves the grid, or row 25 holds
// anything after the first clearing.
class CheckingDisplay : public MemoryDisplay {
 public:
  void open(const ScreenState& screen) override { screen_ = &screen; }
  void charWritten(int, int) override { check(); }
  void lineEnded(bool) override { check(); }
  void cursorMovedBack() override { check(); }
  void cleared() override {
    cleared_ = true;
    check();
  }

 private:
  void check() const {
    const ScreenState& s = *screen_;
    if (s.cursorRow < 1 || s.cursorRow > kScreenRows || s.cursorColumn < 1 ||
        s.cursorColumn > s.width) {
      std::abort();
    }
    if (!cleared_) return;
    for (int c = 1; c <= s.width; ++c) {
      if (s.cell(kScreenRows, c).character != ' ') std::abort();
    }
  }

  const ScreenState* screen_ = nullptr;
  bool cleared_ = false;
};

struct FuzzRun {
  RunEnd result;
  std::map<std::string, std::string> files;
  bool faultFired = false;  // then only files closed before the fault are in place
};

// An input that starts with byte 255 has a disk fault in its next two bytes:
// which operation, at which call, with which error.
inline std::optional<MemoryHostFileSystem::Fault> faultOf(const uint8_t*& data, size_t& size) {
  if (size < 3 || data[0] != 255) return std::nullopt;
  constexpr DosError kErrors[] = {kDiskFull, kAccessDenied, kPathNotFound, kWriteFault,
                                  kWriteProtected};
  using Operation = MemoryHostFileSystem::Operation;
  MemoryHostFileSystem::Fault fault{static_cast<Operation>(data[1] % 3), data[2] % 32 + 1,
                                    kErrors[data[1] / 3 % std::size(kErrors)]};
  data += 3;
  size -= 3;
  return fault;
}

// Byte 3 is the break key; every other byte is typed as MemoryInput::type
// reads it. A fault that fires must end the run with its failure, and no
// file may stay open.
inline FuzzRun runWithKeys(void (*dialogue)(Console&), const uint8_t* data, size_t size) {
  CheckingDisplay display;
  MemoryInput keys;
  HostKeys keyQueue(keys, {}, &display);
  MemoryDrives files;
  files.disk.fault = faultOf(data, size);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 3) {
      keys.pressBreak();
    } else {
      keys.type(std::string_view(reinterpret_cast<const char*>(data + i), 1));
    }
  }
  Console console(display, keyQueue, files.dos);
  FuzzRun run{runProgram(console, dialogue), files.files(), files.disk.faultFired};
  if (files.disk.openCount() != 0) std::abort();
  if (run.faultFired) {
    std::string expected =
        "Error " + std::to_string(failureForDosError(files.disk.fault->error)) + " ";
    if (run.result.exitStatus != kExitFailure && run.result.exitStatus != kExitBreak) std::abort();
    if (run.result.exitStatus == kExitFailure && run.result.report.rfind(expected, 0) != 0) {
      std::abort();
    }
  }
  return run;
}

// The lines of a file whose every line ends with CR LF; aborts otherwise.
inline std::vector<std::string> crlfLines(const std::string& file) {
  std::optional<std::vector<std::string>> lines = fileLines(file);
  if (!lines) std::abort();
  return *lines;
}

}  // namespace vx
