#include "console/output_files.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/ascii.h"
#include "console/failure.h"
#include "console/number_text.h"
#include "console/safe_text.h"
#include "generated/console/failure_tables.h"

namespace vx {

namespace {

constexpr size_t kMaxPathLength = 255;

}  // namespace

std::optional<std::vector<std::string>> fileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    size_t end = bytes.find("\r\n");
    if (end == bytes.npos) return std::nullopt;
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

std::vector<OutputFiles::OpenFile>::iterator OutputFiles::find(int fileNumber) {
  return std::find_if(open_.begin(), open_.end(),
                      [&](const OpenFile& f) { return f.fileNumber == fileNumber; });
}

void OutputFiles::noteLeftBehind() {
  for (std::string& path : fileSystem_.takeLeftBehind()) {
    if (notes_) notes_->leftBehind(std::move(path));
  }
}

void OutputFiles::hostFailure(DosError error, std::string_view doing, std::string_view name,
                              CallSite where) {
  std::string file(name);
  std::string hostPath = fileSystem_.hostPath(name);
  if (!hostPath.empty()) file += " (" + safeToShow(hostPath) + ")";
  std::string explanation = error.inPlace
                                ? file + " is in place, but its place may not survive a crash"
                                : std::string(doing) + ' ' + file;
  std::string reason = error.diskFull ? "the disk is full" : fileSystem_.lastErrorReason();
  if (!reason.empty()) explanation += ": " + reason;
  if (notes_ && error.inPlace) {
    notes_->placed(std::string(name), hostPath);
  } else if (notes_) {
    notes_->notPlaced(std::string(name));
  }
  noteLeftBehind();
  runFailure(failureForDosError(error), where, std::move(explanation));
}

void OutputFiles::openOutput(int fileNumber, std::string_view path, CallSite where) {
  std::string name = upperAscii(path.substr(0, kMaxPathLength));
  if (name.empty())
    runFailure(kFailureEmptyFileName, where, "a file cannot be created without a name");
  if (find(fileNumber) != open_.end()) {
    runFailure(kFailureFileOpenAlready, where,
               "file number " + std::to_string(fileNumber) + " is open already");
  }
  if (screen_) screen_->settle();
  int handle = -1;
  if (auto error = fileSystem_.create(name, handle))
    hostFailure(*error, "cannot create", name, where);
  open_.push_back({fileNumber, handle, name, fileSystem_.hostPath(name)});
}

void OutputFiles::closeFile(int fileNumber, CallSite where) {
  auto file = find(fileNumber);
  if (file == open_.end()) return;
  OpenFile closing = std::move(*file);
  open_.erase(file);
  if (auto error = fileSystem_.close(closing.handle)) {
    hostFailure(*error, "cannot put in place", closing.name, where);
  }
  if (notes_) notes_->placed(std::move(closing.name), std::move(closing.hostPath));
}

void OutputFiles::closeAllFiles() {
  for (const OpenFile& file : open_) fileSystem_.discard(file.handle);
  open_.clear();
  noteLeftBehind();
}

void OutputFiles::fileText(int fileNumber, std::string_view text, CallSite where) {
  auto file = find(fileNumber);
  if (file == open_.end()) {
    runFailure(kFailureFileNotOpen, where,
               "file number " + std::to_string(fileNumber) + " is not open");
  }
  if (text.empty()) return;
  size_t taken = 0;
  if (auto error = fileSystem_.write(file->handle, text, taken)) {
    hostFailure(*error, "cannot write", file->name, where);
  }
  if (taken < text.size()) hostFailure(kDiskFull, "cannot write", file->name, where);
}

void OutputFiles::fileNumber(int fileNumber, float x, CallSite where) {
  if (!std::isfinite(x))
    runFailure(kFailureOverflow, where, "a number without a text form cannot be written");
  fileText(fileNumber, numberText(x), where);
}

void OutputFiles::fileNewLine(int fileNumber, CallSite where) {
  fileText(fileNumber, "\r\n", where);
}

}  // namespace vx
