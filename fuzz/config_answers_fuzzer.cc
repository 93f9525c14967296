// The --answers reader of VORTELIX.CFG, checked by running its answers.
#include "config/config_dialogue.h"
#include "config/config_file.h"
#include "fuzz/answers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::checkAnswersWriteTheFileAgain(vx::answersForConfigFile, vx::runConfigDialogue, "VORTELIX.CFG",
                                    data, size);
  return 0;
}
