// For the tests that run the Windows programs under Wine.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/testing/pty_session.h"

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

// What tools/test-windows gives a Wine test: the Windows build and the
// prefix it booted; and Wine itself, empty when it is not on PATH. Nothing
// when the test is not run by tools/test-windows.
struct WineSetting {
  std::string wine, build, prefix;
};
inline std::optional<WineSetting> wineSetting() {
  const char* build = std::getenv("VX_WINDOWS_BUILD");
  const char* prefix = std::getenv("WINEPREFIX");
  if (!build || !prefix) return std::nullopt;
  return WineSetting{wineOnPath(), build, prefix};
}

// A Windows program run by Wine in `work`, which is also its home.
inline PtySession::Options wineOptions(const WineSetting& setting, const std::string& work,
                                       const std::string& program) {
  PtySession::Options options;
  options.workingDirectory = work;
  options.environment = {"WINEPREFIX=" + setting.prefix, "WINEDEBUG=-all", "HOME=" + work,
                         "LANG=C.UTF-8"};
  options.arguments = {program};
  return options;
}

}  // namespace vx
