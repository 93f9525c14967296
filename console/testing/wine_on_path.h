// For the tests that run the Windows programs under Wine.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vx {

// Wine as found on PATH: wine, or wine64 where that is the only one.
inline std::string wineOnPath() {
  const char* path = std::getenv("PATH");
  for (const char* name : {"wine", "wine64"}) {
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  return "";
}

}  // namespace vx
