#include "config/startup_batch.h"

#include <gtest/gtest.h>

#include "config/config_dialogue.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/memory_console.h"

namespace vx {
namespace {

struct BatchCase {
  std::string programDir;
  const char* path;  // the file written, by its DOS path as MemoryDrives names it (M: is current)
  const char* driveLine;
  std::string directoryLine;
};

TEST(StartupBatch, PathAndLinesFollowThePositionsOfTheAnswer) {
  const BatchCase cases[] = {
      {"C:\\COMM", "C:\\VORTELIX.BAT", "C:", "cd\\COMM"},
      {"D:\\NET\\COMM", "D:\\VORTELIX.BAT", "D:", "cd\\NET\\COMM"},
      {"c:\\comm", "C:\\VORTELIX.BAT", "c:", "cd\\comm"},
      {"C:\\", "C:\\VORTELIX.BAT", "C:", "cd\\"},
      {"C:\\V", "C:\\VORTELIX.BAT", "C:", "cd\\V"},
      {"C:", "C:\\VORTELIX.BAT", "C:", "cd\\"},
      {"C:COMM", "C:\\VORTELIX.BAT", "C:", "cd\\OMM"},
      {"\\COMM", "M:\\C\\VORTELIX.BAT", "\\C", "cd\\MM"},
      {"C", "C\\VORTELIX.BAT", "C", "cd\\"},
      {"", "M:\\VORTELIX.BAT", "", "cd\\"},
      {"C:\\" + std::string(120, 'x'), "C:\\VORTELIX.BAT", "C:", "cd\\" + std::string(100, 'x')},
  };
  for (const BatchCase& c : cases) {
    std::vector<std::string> answers = typicalAnswers();
    answers[5] = c.programDir;
    MemoryConsole host;
    host.keys.type(typed(answers));
    host.run(runConfigDialogue);
    ASSERT_TRUE(host.files.files().count(c.path)) << c.programDir;
    EXPECT_EQ(host.files.file(c.path), std::string("echo off\r\n") + c.driveLine + "\r\n" +
                                           c.directoryLine + "\r\nvortelix.exe\r\n\r\n")
        << c.programDir;
  }
}

}  // namespace
}  // namespace vx
