#include "console/run_main.h"
#include "generated/doc/quildrop_help.h"
#include "uplist/upload_list.h"

namespace {

constexpr vx::ProgramInfo kInfo = {
    "quildrop",
    vx::kProgramUsage,
    "BATCHFLE",
    vx::answersForListFile,
};

}  // namespace

int main(int argc, char** argv) {
  return vx::runOnHost(kInfo, vx::runUploadListDialogue, argc, argv);
}
