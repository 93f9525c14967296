#include "upload_list.h"

#include <array>
#include <string>

#include "answer_fields.h"

namespace vx {

namespace {

constexpr int kMaxNames = 100;

// Slot 0 is never used; the end marker takes slot nameCount + 1. On this
// host the text store cannot run out, so storing a name never fails.
using UploadNames = std::array<std::string, kMaxNames + 2>;

float askNameCount(Console& console) {
  for (;;) {
    float count = console.input.askNumber("Enter number of filenames to be entered (100 MAX): ");
    if (count > kMaxNames || count < 1 || count - wholePart(count) > 0) continue;
    return count;
  }
}

bool confirmed(Console& console) {
  for (;;) {
    std::string confirmAnswer = console.input.askText("Entry OK(Y/N)? ");
    if (confirmAnswer == "Y" || confirmAnswer == "y") return true;
    if (confirmAnswer == "N" || confirmAnswer == "n") return false;
  }
}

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

void showTaskCompleted(Console& console) {
  console.screen.clearScreen();
  for (int line = 1; line <= 10; ++line) console.screen.newLine();
  console.screen.printText("TASK COMPLETED");
  console.screen.newLine();
}

}  // namespace

void runUploadListDialogue(Console& console) {
  Screen& screen = console.screen;
  screen.clearScreen();
  screen.setTextColour(14);
  screen.newLine();
  screen.printText("        QUILDROP (Creates list of filenames to be uploaded)");
  for (int i = 0; i < 3; ++i) screen.newLine();

  int nameCount = static_cast<int>(askNameCount(console));
  screen.clearScreen();
  screen.newLine();
  UploadNames uploadNames;
  askNames(console, nameCount, uploadNames);
  writeListFile(console, nameCount, uploadNames);
  showTaskCompleted(console);
}

}  // namespace vx
