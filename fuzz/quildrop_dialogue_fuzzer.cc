// quildrop driven by arbitrary keys: no crash, the screen's invariants hold,
// BATCHFLE appears only once the last name was confirmed, complete, and
// --answers can read it back.
#include <string>

#include "console/run_end.h"
#include "fuzz/dialogue_fuzz.h"
#include "uplist/upload_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::FuzzRun run = vx::runWithKeys(vx::runUploadListDialogue, data, size);
  if (run.result.exitStatus == vx::kExitFailure && !run.files.empty()) std::abort();
  if (run.result.exitStatus == vx::kExitCompleted && !run.files.count("BATCHFLE")) std::abort();
  if (run.files.empty()) return 0;
  if (run.files.size() != 1 || !run.files.count("BATCHFLE")) std::abort();
  std::vector<std::string> lines = vx::crlfLines(run.files["BATCHFLE"]);
  if (lines.size() < 2 || lines.size() > 101 || lines.back() != "***") std::abort();
  std::string answers, error;
  if (!vx::answersForListFile(run.files["BATCHFLE"], answers, error)) std::abort();
  return 0;
}
