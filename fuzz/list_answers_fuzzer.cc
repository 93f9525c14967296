// The --answers reader of BATCHFLE, checked by running its answers.
#include "answers_fuzz.h"
#include "upload_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::checkAnswersWriteTheFileAgain(vx::answersForListFile, vx::runUploadListDialogue, "BATCHFLE",
                                    data, size);
  return 0;
}
