#include "config_dialogue.h"
#include "config_file.h"
#include "host.h"
#include "program_help.h"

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
