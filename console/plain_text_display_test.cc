#include "console/plain_text_display.h"

#include <gtest/gtest.h>

#include <functional>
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
      {"a character erased back over a row's end",
       [](Screen& s) {
         for (int column = 1; column <= 80; ++column) s.writeChar('x');
         s.cursorBack();
         s.writeChar(' ');
         s.cursorBack();
       },
       std::string(80, 'x') + "\n\b \n\b\n"},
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

// After a suspend the keys' terminal shows the line the text stands on, as
// it reads, and the log gains nothing; without such a terminal nothing is
// shown anywhere.
TEST(PlainTextDisplay, AfterASuspendTheKeysTerminalShowsTheLineTheTextStandsOn) {
  struct Case {
    const char* name;
    bool keysTerminal;
    void (*write)(Screen&);
    std::string shown;
  };
  const Case cases[] = {
      {"a question and an answer", true, [](Screen& s) { s.printText("Alarm on (Y/N)? y"); },
       "Alarm on (Y/N)? y"},
      {"a character erased", true,
       [](Screen& s) {
         s.printText("96");
         s.cursorBack();
       },
       "9"},
      {"a row ended", true,
       [](Screen& s) {
         s.printText("2");
         s.newLine();
       },
       ""},
      {"no keys' terminal", false, [](Screen& s) { s.printText("Alarm on (Y/N)? y"); }, ""},
  };
  for (const Case& c : cases) {
    std::string log, shown;
    auto send = [&](std::string& bytes) {
      log += bytes;
      bytes.clear();
    };
    auto show = [&](std::string& bytes) {
      shown += bytes;
      bytes.clear();
    };
    PlainTextDisplay display(send,
                             c.keysTerminal ? std::function<void(std::string&)>(show) : nullptr);
    MemoryInput input;
    HostKeys keys(input, {}, nullptr);
    Screen screen(display, keys);
    screen.openScreen();
    c.write(screen);
    screen.flush();
    std::string before = log;
    display.resumed();
    screen.flush();
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(log, before) << c.name;
  }
}

}  // namespace
}  // namespace vx
