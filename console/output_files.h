// Output text files under file numbers: created by a DOS path, written item by
// item with one host write each, closed. A file replaces the one of its name
// only when it is closed, so a run that ends before leaves that one as it
// was. Every failure ends the run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_path.h"
#include "console/failure.h"
#include "console/platform.h"
#include "console/run_notes.h"
#include "console/screen.h"

namespace vx {

// The lines of a file as fileNewLine ends them, without their line ends;
// nothing when a line ends otherwise or bytes follow the last line end.
std::optional<std::vector<std::string>> fileLines(std::string_view bytes);
// What a file is that fileLines gives nothing for.
constexpr std::string_view kNotFileLines = "not lines that end with CR LF";

class OutputFiles {
 public:
  // `screen`, when given, is settled before a file is begun: writing files is
  // slow work (each is flushed to the disk), and the cursor must show it.
  // `notes`, when given, learn of each file put in place, of the file a
  // failure leaves out of place, and of a new file that could not be removed.
  // A failure's explanation names the file by its DOS name and its host path.
  explicit OutputFiles(DriveFileSystem& fileSystem, Screen* screen = nullptr,
                       RunNotes* notes = nullptr)
      : fileSystem_(fileSystem), screen_(screen), notes_(notes) {}

  // Starts the file the path names (its first 255 bytes, with letters raised
  // to upper case), empty, under `fileNumber`. Failure 64 for an empty name,
  // 55 when the number is open, the mapped host error otherwise.
  void openOutput(int fileNumber, std::string_view path, CallSite where = {});
  // Flushes the file and puts it in place of its name; a number that is not
  // open is ignored. A failure after which the new file stands all the same
  // says that it is in place.
  void closeFile(int fileNumber, CallSite where = {});
  // Drops every file still open, in the order of opening, each name left as it
  // was: a file still open at the end of a run is unfinished.
  void closeAllFiles();
  // Appends the bytes in one host write. Failure 54 when the number is not
  // open, 61 when the disk takes fewer bytes than offered.
  void fileText(int fileNumber, std::string_view text, CallSite where = {});
  // Appends numberText(x); failure 6 first when x is not finite.
  void fileNumber(int fileNumber, float x, CallSite where = {});
  // Appends the line end, bytes 13 and 10.
  void fileNewLine(int fileNumber, CallSite where = {});

 private:
  struct OpenFile {
    int fileNumber;
    std::unique_ptr<NewFile> file;
    std::string name;
    std::string hostPath;  // where it is put, as the file system found it when it began
  };
  std::vector<OpenFile>::iterator find(int fileNumber);
  // Ends the run with the failure of `error`, met while `doing` to the file
  // `name`; `inPlace` when the new file stands all the same.
  [[noreturn]] void hostFailure(const FileError& error, std::string_view doing,
                                std::string_view name, CallSite where, bool inPlace = false);
  void noteLeftBehind();

  DriveFileSystem& fileSystem_;
  Screen* screen_;
  RunNotes* notes_;
  std::vector<OpenFile> open_;  // in the order of opening
};

}  // namespace vx
