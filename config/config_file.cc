#include "config_file.h"

namespace vx {

void writeConfigFile(Console& console, const ConfigAnswers& a) {
  OutputFiles& files = console.files;
  files.openOutput(1, "VORTELIX.CFG");
  files.fileNumber(1, a.comPort);
  files.fileText(1, a.lineEndText);
  // The file's order, which is not the order of the questions.
  for (const std::string* text :
       {&a.lineMode, &a.lineSpeed, &a.downloadDir, &a.batchEntry, &a.alarmMode, &a.protocolDir,
        &a.programDir, &a.monitorType, &a.keysMode}) {
    files.fileText(1, *text);
    files.fileText(1, a.lineEndText);
  }
  files.fileNumber(1, a.protocolNumber);
  files.fileText(1, a.lineEndText);
  files.fileNewLine(1);
  files.closeFile(1);
}

}  // namespace vx
