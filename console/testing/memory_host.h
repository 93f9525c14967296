// The rest of an in-memory host: a whole Host whose environment, files read
// and standard streams are strings, for whole runs (runMain) in the test process.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "console/drive_map.h"
#include "console/platform.h"
#include "console/testing/memory_console.h"

namespace vx {

class MemoryHost : public Host {
 public:
  std::optional<std::string> environment(std::string_view name) override;
  std::string homeDirectory() override { return home; }
  Result<std::string> readFile(const std::string& path) override;
  void writeOutput(std::string_view text) override { output += text; }
  void writeError(std::string_view text) override { error += text; }
  std::optional<StreamFailure> streamFailure() override { return failedStream; }
  bool slashQuestionIsHelp() override { return slashHelp; }
  SerialDevice serialDevice(const std::string& name) override;
  int firstListeningPort() override { return listeningFrom; }

  HostRun start(bool noColor) override;
  Result<FileSystem*> fileSystem() override {
    if (workingDirectoryError) return *workingDirectoryError;
    return &files;
  }
  void finish() override { finished = true; }
  void holdLastScreen() override { ++holds; }
  int exitStatus(const RunEnd& end) override;

  std::map<std::string, std::string, std::less<>> variables;
  std::map<std::string, std::string> readable;  // files by host path
  std::string home = "/home/user";
  std::string output, error;
  std::optional<StreamFailure> failedStream;  // as if that stream had refused a write
  // The serial devices by the name realport: gives; any other is /dev/NAME,
  // not there.
  std::map<std::string, SerialDevice> devices;
  int listeningFrom = 1024;  // firstListeningPort(): a user's, not the administrator's
  // What start() reports of the standard streams (HostRun).
  bool inputIsTerminal = false;
  bool outputIsTerminal = true;
  bool errorIsOutputTerminal = false;

  MemoryDisplay display;
  MemoryInput input;
  MemoryHostFileSystem files;  // the working directory /memory, as POSIX has it
  // As if the working directory could not be held at the start.
  std::optional<FileError> workingDirectoryError;

  // What the run did.
  bool started = false;  // the terminal taken over
  bool noColor = false;
  bool finished = false;
  int holds = 0;                 // holdLastScreen() calls
  bool slashHelp = false;        // "/?" asks for help, as on Windows
  std::optional<int> endedWith;  // the status exitStatus() was asked for
};

}  // namespace vx
