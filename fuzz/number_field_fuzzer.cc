// Any line gives a finite Number or the overflow, and the value agrees with
// the reference conversion wherever that accepts the line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/answer_fields.h"
#include "fuzz/reference_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  std::optional<float> value = vx::numberField(line);
  if (value && !std::isfinite(*value)) std::abort();

  if (auto expected = vx::referenceDecimal(line)) {
    bool agree = expected->overflow ? !value : value && *value == expected->value;
    if (!agree) {
      std::fprintf(stderr, "[%.*s]: field %g, reference %s %g\n", static_cast<int>(size), data,
                   value ? *value : 0.0, expected->overflow ? "overflow" : "", expected->value);
      std::abort();
    }
  }
  return 0;
}
