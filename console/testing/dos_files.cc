#include "console/testing/dos_files.h"

#include "console/testing/memory_console.h"

namespace vx {

DosFiles::DosFiles(const std::string& workingDirectory, const DriveMap& drives)
    : host_(heldFileSystem(workingDirectory)), files_(*host_, drives) {}

std::optional<std::string> DosFiles::read(std::string_view dosName) {
  return readDosFile(files_, dosName);
}

int DosFiles::write(std::string_view dosName, std::string_view bytes) {
  return writeWholeFile(files_, dosName, bytes);
}

}  // namespace vx
