// The --answers reader of VORTELIX.CFG, checked by running its answers.
#include "answers_fuzz.h"
#include "config_dialogue.h"
#include "config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::checkAnswersWriteTheFileAgain(vx::answersForConfigFile, vx::runConfigDialogue, "VORTELIX.CFG",
                                    data, size);
  return 0;
}
