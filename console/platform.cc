#include "console/platform.h"

#include "console/safe_text.h"
#include "console/whole_file.h"

namespace vx {

namespace {

constexpr const char* kAnotherUsers =
    "another user owns it in a sticky directory that anyone may write";

}  // namespace

std::string reasonOf(const FileError& error) {
  switch (error.fact) {
    case FileError::Fact::kWords: return error.words;
    case FileError::Fact::kNoDirectory: return "there is no directory " + safeToShow(error.path);
    case FileError::Fact::kLinkNotFollowed:
      return "the symbolic link " + safeToShow(error.path) + " was not followed: " + kAnotherUsers;
    case FileError::Fact::kFileNotReplaced:
      return "the file " + safeToShow(error.path) + " was not replaced: " + kAnotherUsers;
    case FileError::Fact::kReadOnly: return "the file is read-only";
    case FileError::Fact::kDirectory: return "it is a directory";
    case FileError::Fact::kDevice: return "it is a device, not a file";
    case FileError::Fact::kFifoWithoutWriter:
      return "it is a FIFO that no process has open for writing";
    case FileError::Fact::kTooLarge: return wholeFileTooLarge();
  }
  return error.words;
}

}  // namespace vx
