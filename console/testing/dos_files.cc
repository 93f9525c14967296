#include "dos_files.h"

#include "memory_console.h"

namespace vx {

namespace {

DriveRoots rootsIn(const std::string& workingDirectory, const DriveMap& drives) {
  DriveRoots roots;
  static_cast<DriveMap&>(roots) = drives;
  roots.workingDirectory = workingDirectory;
  return roots;
}

}  // namespace

DosFiles::DosFiles(const std::string& workingDirectory, const DriveMap& drives)
    : files_(rootsIn(workingDirectory, drives)) {}

std::optional<std::string> DosFiles::read(std::string_view dosName) {
  return readDosFile(files_, dosName);
}

int DosFiles::write(std::string_view dosName, std::string_view bytes) {
  return writeWholeFile(files_, dosName, bytes);
}

}  // namespace vx
