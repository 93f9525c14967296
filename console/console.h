// The console text layer as the programs see it: the screen, the questions
// and the output files, on one host.
#pragma once

#include "console/answer_input.h"
#include "console/host_keys.h"
#include "console/output_files.h"
#include "console/platform.h"
#include "console/run_notes.h"
#include "console/screen.h"

namespace vx {

struct Console {
  Console(Display& display, HostKeys& keys, DriveFileSystem& fileSystem)
      : screen(display, keys), input(screen, keys, &notes), files(fileSystem, &screen, &notes) {}

  RunNotes notes;  // first: the others hold it
  Screen screen;
  AnswerInput input;
  OutputFiles files;
};

}  // namespace vx
