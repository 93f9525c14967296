// The dialogue's run on the console, from openScreen to endProgram, and how
// its end is told.
#pragma once

#include "console/console.h"
#include "console/run_end.h"

namespace vx {

// Opens the screen and runs `dialogue`. However the run ends (the dialogue
// returns, runFailure, running out of memory, a stop request) every open
// file is closed and the screen handed back before this returns; a failure's
// report is shown first.
RunEnd runProgram(Console& console, void (*dialogue)(Console&));

// The end of a run that ran out of memory where no screen shows the report
// (before the screen is taken, or with --answers): failure 14, said by
// reportRunEnd alone.
RunEnd outOfMemoryWithoutAScreen();

// The end of a run whose host could not take hold of the working directory
// at its start (`error`, with the directory's path): the failure of that
// error, said by reportRunEnd alone, before any question.
RunEnd workingDirectoryNotHeld(const FileError& error);

// Tells standard error how the run ended, each line after "`programName`: ":
// the notice; after a failure report, its explanation, led by the report
// itself unless `errorsOnScreen` (standard error is the terminal that shows
// the report), so that a log holds the number too.
void reportRunEnd(System& system, const char* programName, const RunEnd& end, bool errorsOnScreen);

}  // namespace vx
