#include "failure.h"

#include <cfenv>
#include <iterator>
#include <string_view>
#include <utility>

#include "failure_tables.h"
#include "number_text.h"
#include "path_text.h"

namespace vx {

int programLocation(const CallSite& where) {
  std::string_view name = baseNameOf(where.file);
  int fileNumber = 0;
  for (size_t i = 0; i < std::size(kSourceFiles); ++i) {
    if (baseNameOf(kSourceFiles[i]) == name) fileNumber = static_cast<int>(i) + 1;
  }
  return fileNumber * 1000 + where.line;
}

void runFailure(int failure, CallSite where) {
  throw ProgramFailure{failure, programLocation(where), {}};
}

void runFailure(int failure, CallSite where, std::string explanation) {
  throw ProgramFailure{failure, programLocation(where), std::move(explanation)};
}

std::string failureReport(int failure, int location) {
  return "Error" + numberText(static_cast<float>(failure)) +
         " at pgm-ctr:" + numberText(static_cast<float>(location));
}

std::optional<int> takePendingArithmeticFailure() {
  int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  if (raised & FE_OVERFLOW) return kFailureOverflow;
  if (raised & FE_DIVBYZERO) return kFailureDivisionByZero;
  if (raised & FE_INVALID) return kFailureInvalidOperation;
  return std::nullopt;
}

}  // namespace vx
