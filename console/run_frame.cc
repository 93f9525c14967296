#include "run_frame.h"

#include "dosbox_config.h"
#include "drive_map.h"
#include "host_keys.h"
#include "program.h"
#include "run_end.h"

namespace vx {

int runMain(Host& host, const ProgramInfo& info, void (*dialogue)(Console&), int argc,
            const char* const* argv) {
  CommandLine options;
  if (auto status = handleCommandLine(argc, argv, info, options, host)) {
    if (*status == kExitUsage) host.holdLastScreen();
    return *status;
  }
  DosboxMounts mounts;
  if (!loadDosboxMounts(info.name, options, host, mounts)) {
    host.holdLastScreen();
    return kExitUsage;
  }
  std::optional<std::string> noColor = host.environment("NO_COLOR");

  HostRun run = host.start(DriveMap::fromEnvironment(mounts, host), noColor && !noColor->empty());
  HostKeys keys(*run.input, {run.eraseCharacter, run.lineFeedIsEnter},
                run.redrawable ? run.display : nullptr);
  Console console(*run.display, keys, *run.files);
  RunEnd end = runProgram(console, dialogue);
  host.finish();
  reportRunEnd(host, info.name, end, run.screenIsALog);
  if (end.exitStatus == kExitCompleted || end.exitStatus == kExitFailure) host.holdLastScreen();
  return host.exitStatus(end);
}

}  // namespace vx
