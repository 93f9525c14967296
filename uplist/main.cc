#include "host.h"
#include "program_help.h"
#include "upload_list.h"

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
