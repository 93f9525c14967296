#include "console/failure.h"

#include <cfenv>
#include <iterator>
#include <string_view>
#include <utility>

#include "console/number_text.h"
#include "console/path_text.h"
#include "console/platform.h"
#include "generated/console/failure_tables.h"

namespace vx {

namespace {

int failureForSystemCode(int code) {
  switch (code) {
    case 2: return kFailureNoSuchDrive;
    case 3: return kFailurePathNotFound;
    case 4: return kFailureTooManyOpenFiles;
    case 5: return kFailureAccessDenied;
    case 8: return kFailureSystemOutOfMemory;
    case 15: return kFailureNoSuchDrive;
    case 16: return kFailureAccessDenied;
    case 17: return kFailureNotSameDevice;
    case 18: return kFailureNoSuchDrive;
    default: return kFailureOtherFileError;  // 0, 1, 6, 7, 9 to 14, and codes above 18 (as 0)
  }
}

int failureForDeviceCode(int code) {
  switch (code) {
    case 0: return kFailureWriteProtected;
    case 1: return kFailureDeviceError;
    case 2: return kFailureDeviceNotReady;
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11: return kFailureWriteFault;
    case 9: return kFailureOutOfPaper;
    case 12: return kFailureDeviceError;
    default: return kFailureOtherFileError;  // 3, 5, and 13 to 15
  }
}

}  // namespace

int failureForDosError(DosError error) {
  switch (error.kind) {
    case DosError::Kind::kSystem: return failureForSystemCode(error.code);
    case DosError::Kind::kDevice: return failureForDeviceCode(error.code);
    case DosError::Kind::kDiskFull: return kFailureDiskFull;
  }
  return kFailureOtherFileError;
}

int programLocation(const CallSite& where) {
  // Only base names are compared, so the directory of the build does not matter, but two listed
  // files of one name would share the number of the later one. A file that is not listed keeps 0,
  // and its location is the bare line.
  std::string_view name = baseNameOf(where.file);
  int fileNumber = 0;
  for (size_t i = 0; i < std::size(kSourceFiles); ++i) {
    if (baseNameOf(kSourceFiles[i]) == name) fileNumber = static_cast<int>(i) + 1;
  }
  return fileNumber * 1000 + where.line;
}

// `where` is passed on as received: its default was filled in at the outer call, and a new
// CallSite here would name this file instead.
void runFailure(int failure, CallSite where) {
  throw ProgramFailure{failure, programLocation(where), {}};
}

void runFailure(int failure, CallSite where, std::string explanation) {
  throw ProgramFailure{failure, programLocation(where), std::move(explanation)};
}

// A float holds whole numbers exactly up to 16777216, far above the usual location, so no digit is
// lost in the conversion.
std::string failureReport(int failure, int location) {
  return "Error" + numberText(static_cast<float>(failure)) +
         " at pgm-ctr:" + numberText(static_cast<float>(location));
}

// The flags stay raised until cleared, so all three are cleared together once read. If several are
// up, one is reported and the others are dropped: an overflow and a division by zero give 6, and
// the next call gives nothing unless new arithmetic raises a flag.
std::optional<int> takePendingArithmeticFailure() {
  int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  if (raised & FE_OVERFLOW) return kFailureOverflow;
  if (raised & FE_DIVBYZERO) return kFailureDivisionByZero;
  if (raised & FE_INVALID) return kFailureInvalidOperation;
  return std::nullopt;
}

}  // namespace vx
