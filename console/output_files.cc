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

// Two line ends in a row give an empty line, and empty input gives an empty list rather than
// nothing. "a\r\nb" gives nothing, because b has no line end.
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

void OutputFiles::hostFailure(const FileError& error, std::string_view doing, std::string_view name,
                              CallSite where, bool inPlace) {
  std::string file(name);
  std::string hostPath = fileSystem_.hostPath(name);
  if (!hostPath.empty()) file += " (" + safeToShow(hostPath) + ")";
  std::string explanation = inPlace ? file + " is in place, but its place may not survive a crash"
                                    : std::string(doing) + ' ' + file;
  std::string reason =
      error.error.kind == DosError::Kind::kDiskFull ? "the disk is full" : reasonOf(error);
  if (!reason.empty()) explanation += ": " + reason;
  if (notes_ && inPlace) {
    notes_->placed(std::string(name), hostPath);
  } else if (notes_) {
    notes_->notPlaced(std::string(name));
  }
  noteLeftBehind();
  runFailure(failureForDosError(error.error), where, std::move(explanation));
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
  Result<std::unique_ptr<NewFile>> file = fileSystem_.create(name);
  if (!file.ok()) hostFailure(file.error(), "cannot create", name, where);
  open_.push_back({fileNumber, std::move(*file), name, fileSystem_.hostPath(name)});
}

void OutputFiles::closeFile(int fileNumber, CallSite where) {
  auto file = find(fileNumber);
  if (file == open_.end()) return;
  OpenFile closing = std::move(*file);
  open_.erase(file);
  Closed closed = closing.file->close();
  if (closed.error) {
    hostFailure(*closed.error, "cannot put in place", closing.name, where, closed.inPlace);
  }
  if (notes_) notes_->placed(std::move(closing.name), std::move(closing.hostPath));
}

void OutputFiles::closeAllFiles() {
  open_.clear();  // each file dropped, in the order of opening
  noteLeftBehind();
}

void OutputFiles::fileText(int fileNumber, std::string_view text, CallSite where) {
  auto file = find(fileNumber);
  if (file == open_.end()) {
    runFailure(kFailureFileNotOpen, where,
               "file number " + std::to_string(fileNumber) + " is not open");
  }
  if (text.empty()) return;
  Result<size_t> taken = file->file->write(text);
  if (!taken.ok()) hostFailure(taken.error(), "cannot write", file->name, where);
  if (*taken < text.size()) {
    hostFailure({kDiskFull, FileError::Fact::kWords, {}, {}}, "cannot write", file->name, where);
  }
}

void OutputFiles::fileNumber(int fileNumber, float x, CallSite where) {
  // numberText() requires a finite value, so infinities and NaN are stopped before it is called.
  if (!std::isfinite(x))
    runFailure(kFailureOverflow, where, "a number without a text form cannot be written");
  fileText(fileNumber, numberText(x), where);
}

void OutputFiles::fileNewLine(int fileNumber, CallSite where) {
  fileText(fileNumber, "\r\n", where);
}

}  // namespace vx
