// For the fuzzers of the --answers readers: a file the reader takes gives
// answers that, answered in a run, write that file again byte for byte,
// every answer taken; a file it refuses is refused with a reason.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/testing/memory_console.h"

namespace vx {

inline void checkAnswersWriteTheFileAgain(bool (*answersFor)(std::string_view, std::string&,
                                                             std::string&),
                                          void (*dialogue)(Console&), const std::string& file,
                                          const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string answers, error;
  if (!answersFor(bytes, answers, error)) {
    if (error.empty()) std::abort();
    return;
  }
  std::replace(answers.begin(), answers.end(), '\n', '\r');
  MemoryConsole host;
  host.keys.type(answers);
  host.run(dialogue);
  // What the run writes after the file (vxconfig's batch file) may fail.
  if (host.files.file(file) != bytes) std::abort();
  if (host.keys.keysLeft() != 0) std::abort();
}

}  // namespace vx
