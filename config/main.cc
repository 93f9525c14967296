#include "config/config_dialogue.h"
#include "config/config_file.h"
#include "console/run_main.h"
#include "generated/doc/vxconfig_help.h"

namespace {

constexpr vx::ProgramInfo kInfo = {
    "vxconfig",
    vx::kProgramUsage,
    "VORTELIX.CFG",
    vx::answersForConfigFile,
};

}  // namespace

int main(int argc, char** argv) {
  return vx::runOnHost(kInfo, vx::runConfigDialogue, argc, argv);
}
