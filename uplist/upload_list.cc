#include "uplist/upload_list.h"

#include <array>
#include <string>

#include "console/answer_fields.h"
#include "console/questions.h"

namespace vx {

namespace {

constexpr int kMaxNames = 100;

// Slot 0 is never used; the end marker takes slot nameCount + 1. On this
// host the text store cannot run out, so storing a name never fails.
using UploadNames = std::array<std::string, kMaxNames + 2>;

bool confirmed(Console& console) {
  return askChoice(console.input, "Entry OK(Y/N)? ", {{'Y', "Y"}, {'N', "N"}}) == "Y";
}

// The index moves on only after Y, so a refused name is asked for again under the same number and
// overwritten. The loop ends with nameIndex at nameCount + 1: for 2 names, slots 1 and 2 hold them
// and slot 3 takes the marker.
void askNames(Console& console, int nameCount, UploadNames& uploadNames) {
  int nameIndex = 1;
  while (nameIndex <= nameCount) {
    console.screen.printText("Enter full path and filename for filename #");
    console.screen.printNumber(static_cast<float>(nameIndex));
    console.screen.printText(": ");
    uploadNames[nameIndex] = console.input.askText("");
    console.screen.newLine();
    if (confirmed(console)) ++nameIndex;
  }
  uploadNames[nameIndex] = "***";
}

void writeListFile(Console& console, int nameCount, const UploadNames& uploadNames) {
  OutputFiles& files = console.files;
  files.openOutput(1, "BATCHFLE");
  for (int slot = 1; slot <= nameCount + 1; ++slot) {
    files.fileText(1, uploadNames[slot]);
    files.fileNewLine(1);
  }
  files.closeFile(1);
}

}  // namespace

bool answersForListFile(std::string_view bytes, std::string& answers, std::string& error) {
  std::optional<std::vector<std::string>> lines = fileLines(bytes);
  if (!lines || lines->empty()) {
    error = kNotFileLines;
    return false;
  }
  // Only the last "***" ends the list; one before it is a name.
  if (lines->back() != "***") {
    error = "line " + std::to_string(lines->size()) + " is not the end marker ***";
    return false;
  }
  // Cannot wrap, because an empty list has already returned. A file holding just the marker gives
  // 0 and is refused below.
  size_t nameCount = lines->size() - 1;
  if (nameCount < 1 || nameCount > kMaxNames) {
    error =
        "it holds " + std::to_string(nameCount) + " names, not 1 to " + std::to_string(kMaxNames);
    return false;
  }
  // Built apart from `answers`, which stays unchanged when a later name is refused. If
  // answerLineFor gives back A and B as they are, the result is 2, A, Y, B, Y, one a line.
  std::string result = std::to_string(nameCount) + '\n';
  for (size_t i = 0; i < nameCount; ++i) {
    std::optional<std::string> answer = answerLineFor((*lines)[i]);
    if (!answer) {
      error = "line " + std::to_string(i + 1) + " is no name that can be typed";
      return false;
    }
    result += *answer + "\nY\n";
  }
  answers = std::move(result);
  return true;
}

void runUploadListDialogue(Console& console) {
  Screen& screen = console.screen;
  showBanner(screen, {"        QUILDROP (Creates list of filenames to be uploaded)"}, 2);
  int nameCount = static_cast<int>(askWholeNumber(
      console.input, "Enter number of filenames to be entered (100 MAX): ", 1, kMaxNames));
  screen.clearScreen();
  screen.newLine();
  UploadNames uploadNames;
  askNames(console, nameCount, uploadNames);
  writeListFile(console, nameCount, uploadNames);
  showCompletion(screen, "TASK COMPLETED");
}

}  // namespace vx
