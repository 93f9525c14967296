#include "failure.h"

#include "number_text.h"

#include <cfenv>
#include <string_view>

namespace vx {

namespace {

// Only files that make failure-capable calls need a number; keep the order,
// since the numbers are what users report.
constexpr std::string_view kSourceFiles[] = {
    "screen.cc",       "answer_input.cc",  "output_files.cc", "config_dialogue.cc",
    "protocol_menu.cc", "config_file.cc",   "startup_batch.cc", "upload_list.cc",
};

std::string_view baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int programLocation(const CallSite& where) {
  std::string_view name = baseName(where.file);
  int fileNumber = 0;
  for (size_t i = 0; i < std::size(kSourceFiles); ++i) {
    if (kSourceFiles[i] == name) fileNumber = static_cast<int>(i) + 1;
  }
  return fileNumber * 1000 + where.line;
}

void runFailure(int failure, CallSite where) {
  throw ProgramFailure{failure, programLocation(where)};
}

std::string failureReport(int failure, int location) {
  return "Error" + numberText(static_cast<float>(failure)) + " at pgm-ctr:" +
         numberText(static_cast<float>(location));
}

std::optional<int> takePendingArithmeticFailure() {
  int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  if (raised & FE_OVERFLOW) return 6;
  if (raised & FE_DIVBYZERO) return 11;
  if (raised & FE_INVALID) return 5;
  return std::nullopt;
}

}  // namespace vx
