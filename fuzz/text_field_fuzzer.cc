// The text field is a piece of the line as the rules cut it: printable
// characters only, within the line, ended at a comma or a closing quote.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/answer_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An answer line holds at most 255 characters of codes 32 to 126.
  std::string line;
  for (size_t i = 0; i < size && line.size() < vx::kMaxAnswerLength; ++i) {
    line += static_cast<char>(32 + data[i] % 95);
  }
  std::string field = vx::textField(line);
  size_t at = line.find(field);
  if (field.size() > vx::kMaxAnswerLength || (!field.empty() && at == std::string::npos)) {
    std::abort();
  }
  for (char c : field) {
    if (c < 32 || c > 126) std::abort();
  }
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    if (!field.empty()) std::abort();
  } else if (line[start] == '"') {
    if (field.find('"') != std::string::npos || line.compare(start + 1, field.size(), field) != 0) {
      std::abort();
    }
  } else {
    if (field.find(',') != std::string::npos || line.compare(start, field.size(), field) != 0) {
      std::abort();
    }
    size_t end = start + field.size();
    if (end != line.size() && line[end] != ',') std::abort();
  }
  return 0;
}
