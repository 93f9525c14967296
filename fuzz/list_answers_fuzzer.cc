// The --answers reader of BATCHFLE, checked by running its answers.
#include "fuzz/answers_fuzz.h"
#include "uplist/upload_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::checkAnswersWriteTheFileAgain(vx::answersForListFile, vx::runUploadListDialogue, "BATCHFLE",
                                    data, size);
  return 0;
}
