#include "host.h"
#include "upload_list.h"
#include "version.h"

namespace {

constexpr vx::ProgramInfo kInfo = {
    "quildrop",
    "quildrop " VX_RELEASE,
    R"(Usage: quildrop [-v] [--dosbox FILE] [--answers] [--help | --version]

Creates the list of file names that VORTELIX uploads in a batch. Asks how
many names follow (1 to 100), then each full path and file name, each with
"Entry OK(Y/N)?": Y or y keeps the name, N or n asks for it again.

Options:
  -v, --verbose   name each file put in place, and where, on standard error
  --dosbox FILE   take the drives from DOSBox's configuration FILE (below)
  --answers       print the answers that write the existing BATCHFLE again,
                  one a line, for "quildrop < answers" on another machine
  -h, --help      this text
  --version       the program's name and version

File, written only after the last name is confirmed:
  BATCHFLE   in the current directory: each name on a line of its own,
             then a line "***"; every line ends with CR LF

Drives: --dosbox FILE (or --dosbox=FILE) takes them from the mount lines
of the [autoexec] section of DOSBox's configuration FILE (a relative
directory there is taken from FILE's directory); a file that lands where
no mount line reaches is named in a warning.

Environment:
  VORTELIX_DOSBOX_CONF     FILE, when --dosbox is not given
  VORTELIX_DRIVE_<letter>  the directory a DOS drive stands for, over the
                           DOSBox mounts
  NO_COLOR                 when set and not empty, no colour is sent)",
    "BATCHFLE",
    vx::answersForListFile,
};

}  // namespace

int main(int argc, char** argv) {
  return vx::runOnHost(kInfo, vx::runUploadListDialogue, argc, argv);
}
