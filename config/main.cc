#include "config_dialogue.h"
#include "config_file.h"
#include "host.h"
#include "version.h"

namespace {

constexpr vx::ProgramInfo kInfo = {
    "vxconfig",
    "vxconfig " VX_RELEASE,
    R"(Usage: vxconfig [-v] [--dosbox FILE] [--answers] [--help | --version]

Asks the questions that set up VORTELIX, then writes its configuration:
COM port (1-4), modem or direct line, line speed, the directories for
downloads, protocol files and VORTELIX itself, alarm, how batch upload
file names are entered, colour or monochrome monitor, hot keys, and
optionally one fixed protocol from a menu of 26.

Options:
  -v, --verbose   name each file put in place, and where, on standard error
  --dosbox FILE   take the drives from DOSBox's configuration FILE (below)
  --answers       print the answers that write the existing VORTELIX.CFG again,
                  one a line, for "vxconfig < answers" on another machine
  -h, --help      this text
  --version       the program's name and version

Files, written only after the last answer:
  VORTELIX.CFG     in the current directory
  \VORTELIX.BAT    in the root of the drive named by the VORTELIX
                   directory answer (C:\COMM gives C:\VORTELIX.BAT)

Drives: --dosbox FILE (or --dosbox=FILE) takes them from the mount lines
of the [autoexec] section of DOSBox's configuration FILE (a relative
directory there is taken from FILE's directory); a file that lands where
no mount line reaches is named in a warning. Run vxconfig in the directory
DOSBox shows as the current one: with "mount c ~/dos", in ~/dos/comm for
C:\COMM; VORTELIX.CFG lands there and \VORTELIX.BAT in ~/dos.

Environment:
  VORTELIX_DOSBOX_CONF     FILE, when --dosbox is not given
  VORTELIX_DRIVE_<letter>  the directory a DOS drive stands for, over the
                           DOSBox mounts; an unmapped drive is the working
                           directory
  NO_COLOR                 when set and not empty, no colour is sent)",
    "VORTELIX.CFG",
    vx::answersForConfigFile,
};

}  // namespace

int main(int argc, char** argv) {
  return vx::runOnHost(kInfo, vx::runConfigDialogue, argc, argv);
}
