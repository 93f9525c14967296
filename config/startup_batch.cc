#include "config/startup_batch.h"

#include <string>
#include <string_view>

namespace vx {

namespace {

// Taken by position, never tested: they fit an answer like C:\COMM.
struct StartupBatchParts {
  std::string drive;      // characters 1 and 2 of the answer
  std::string directory;  // characters 4 to 103
};

StartupBatchParts startupBatchParts(std::string_view programDir) {
  StartupBatchParts parts;
  parts.drive = programDir.substr(0, 2);
  if (programDir.size() > 3) parts.directory = programDir.substr(3, 100);
  return parts;
}

}  // namespace

void writeStartupBatch(Console& console, const ConfigAnswers& a) {
  StartupBatchParts parts = startupBatchParts(a.programDir);
  OutputFiles& files = console.files;
  files.openOutput(1, parts.drive + "\\VORTELIX.BAT");
  files.fileText(1, "echo off");
  files.fileText(1, a.lineEndText);
  files.fileText(1, parts.drive);
  files.fileText(1, a.lineEndText);
  files.fileText(1, "cd\\" + parts.directory);
  files.fileText(1, a.lineEndText);
  files.fileText(1, "vortelix.exe");
  files.fileText(1, a.lineEndText);
  files.fileNewLine(1);
  files.closeFile(1);
}

}  // namespace vx
