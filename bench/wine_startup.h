// Start-up of the Windows programs under Wine, against a minimal C program
// built by the same toolchain, in a Wine prefix of its own on one warm Wine
// server.
#pragma once

#include <string>

namespace vx {

// Prints the ratios of `vxconfig.exe --version` and of a scripted run with
// empty input (standard input and output not a console) to the minimal
// program, run in pairs, with their spread; or why they were not measured
// when `windowsBuild` has no programs. False when a run failed.
bool reportWineStartup(const std::string& windowsBuild);

}  // namespace vx
