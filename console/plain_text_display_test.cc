#include "console/plain_text_display.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/memory_console.h"

namespace vx {
namespace {

// A log ends with a line end wherever its last row stopped, so that what a
// shell or a reader adds after it starts a row of its own; a row already
// ended gains none.
TEST(PlainTextDisplay, TheLogEndsWithALineEndWhereverItsLastRowStopped) {
  struct Case {
    const char* name;
    void (*write)(Screen&);
    std::string log;
  };
  const Case cases[] = {
      {"nothing written", [](Screen&) {}, ""},
      {"one character", [](Screen& s) { s.printText("2"); }, "2\n"},
      {"a question and an answer", [](Screen& s) { s.printText("Alarm on (Y/N)? y"); },
       "Alarm on (Y/N)? y\n"},
      {"a character erased",
       [](Screen& s) {
         s.printText("96");
         s.cursorBack();
       },
       "96\b\n"},
      {"a row ended",
       [](Screen& s) {
         s.printText("2");
         s.newLine();
       },
       "2\n"},
      {"a failure report", [](Screen& s) { s.writeFailureReport("Error 76  at pgm-ctr: 7051 "); },
       "\nError 76  at pgm-ctr: 7051 \n"},
  };
  for (const Case& c : cases) {
    std::string log;
    PlainTextDisplay display([&](std::string& bytes) {
      log += bytes;
      bytes.clear();
    });
    MemoryInput input;
    HostKeys keys(input, {}, nullptr);
    Screen screen(display, keys);
    screen.openScreen();
    c.write(screen);
    screen.closeScreen();
    EXPECT_EQ(log, c.log) << c.name;
  }
}

}  // namespace
}  // namespace vx
