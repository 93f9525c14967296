// vxconfig driven by arbitrary keys: no crash, the screen's invariants hold,
// files appear only once the last answer was accepted, complete, and
// --answers can read back the VORTELIX.CFG written.
#include <set>
#include <string>

#include "config/config_dialogue.h"
#include "config/config_file.h"
#include "console/run_end.h"
#include "fuzz/dialogue_fuzz.h"

namespace {

void checkConfigFile(const std::string& file) {
  std::vector<std::string> lines = vx::crlfLines(file);
  if (lines.size() != 12 || !lines[11].empty()) std::abort();
  const std::set<std::string> keywords[] = {
      {"MODEM", "DIRECT"}, {"MANUAL", "FILE", "BOTH"}, {"ALARM", "NOALARM"},
      {"COLOR", "MONO"},   {"HOTKEYS", "REGKEYS"},
  };
  const int keywordLines[] = {1, 4, 5, 8, 9};
  for (int i = 0; i < 5; ++i) {
    if (!keywords[i].count(lines[keywordLines[i]])) std::abort();
  }
  if (!std::set<std::string>{" 1 ", " 2 ", " 3 ", " 4 "}.count(lines[0])) std::abort();
  int protocol = std::atoi(lines[10].c_str());
  if (lines[10] != " " + std::to_string(protocol) + " " || protocol < 0 || protocol > 26) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::FuzzRun run = vx::runWithKeys(vx::runConfigDialogue, data, size);
  // The keys ran out, or a typed number overflowed: both before the last answer.
  if (run.result.exitStatus == vx::kExitFailure && !run.files.empty() && !run.faultFired) {
    std::abort();
  }
  if (run.result.exitStatus == vx::kExitCompleted && run.files.size() != 2) std::abort();
  if (run.files.empty()) return 0;
  if (!run.files.count("VORTELIX.CFG")) std::abort();
  checkConfigFile(run.files["VORTELIX.CFG"]);
  std::string answers, error;
  if (!vx::answersForConfigFile(run.files["VORTELIX.CFG"], answers, error)) std::abort();
  // A fault while writing the batch file leaves the configuration alone in place.
  if (run.files.size() != 2 && !run.faultFired) std::abort();
  for (const auto& [path, content] : run.files) {
    if (path != "VORTELIX.CFG" && vx::crlfLines(content).size() != 5) std::abort();
  }
  return 0;
}
