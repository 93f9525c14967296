// The --answers reader of BATCHFLE: a file it takes gives answers that,
// answered in a run, write that file again byte for byte, every answer
// taken; a file it refuses is refused with a reason.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_console.h"
#include "run_end.h"
#include "upload_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string answers, error;
  if (!vx::answersForListFile(bytes, answers, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::replace(answers.begin(), answers.end(), '\n', '\r');
  vx::MemoryConsole host;
  host.keys.type(answers);
  if (host.run(vx::runUploadListDialogue).exitStatus != vx::kExitCompleted) std::abort();
  if (host.files.files["BATCHFLE"] != bytes) std::abort();
  if (host.keys.keysLeft() != 0) std::abort();
  return 0;
}
