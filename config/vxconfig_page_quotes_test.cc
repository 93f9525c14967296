// Every message that vxconfig's manual page (as this build made it) quotes
// is one vxconfig prints: each quote is held against the lines of whole runs
// on the in-memory host, set up as the page's examples are (COM2, the serial
// line on line 12 of FILE), and a quote that no run prints fails, named by
// its line. The runs hold no copy of the words they are to print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/config_dialogue.h"
#include "config/config_file.h"
#include "console/testing/document_blocks.h"
#include "console/testing/page_quotes.h"
#include "generated/doc/vxconfig_help.h"

namespace vx {
namespace {

constexpr ProgramInfo kVxconfig = {"vxconfig", kProgramUsage, "VORTELIX.CFG", answersForConfigFile};
const char* const kConf = "/memory/dosbox.conf";

// The answers of the documents' run, one a line, with `line` ("m" or "d")
// for the mode.
std::string answers(const std::string& line = "m") {
  std::vector<std::string> given = documentAnswers();
  given[1] = line;
  std::string text;
  for (const std::string& answer : given) text += answer + "\n";
  return text;
}

// A DOSBox configuration whose line 12 is `serial2` (none when empty), with
// drive C the working directory.
std::string serialConf(const std::string& serial2) {
  std::string conf = "[serial]\n";
  for (int line = 2; line < 12; ++line) conf += "# line " + std::to_string(line) + "\n";
  if (!serial2.empty()) conf += serial2 + "\n";
  return conf + "[autoexec]\nmount c /memory\n";
}

std::vector<QuotedRun> serialRuns() {
  struct Port {
    const char* serial2;
    const char* line;
  };
  const Port ports[] = {
      {"serial2=MODEM", "m"},
      {"", "m"},
      {"serial2=nullmodem port:5000", "m"},
      {"serial2=modem listenport:5000", "d"},
      {"serial2=nullmodem", "d"},
      {"serial2=nullmodem port:80", "d"},
      {"serial2=modem listenport:23", "m"},
      {"serial2=directserial", "m"},
      {"serial2=directserial realport:", "m"},
#ifdef _WIN32
      {"serial2=directserial realport:COM9", "m"},
      {"serial2=directserial realport:COM2", "m"},
#else
      {"serial2=directserial realport:ttyS9", "m"},
      {"serial2=directserial realport:/dev/ttyS1", "m"},
#endif
  };
  std::vector<QuotedRun> runs;
  for (const Port& port : ports) {
    std::string conf = serialConf(port.serial2);
    runs.push_back({*port.serial2 ? port.serial2 : "serial2 not set",
                    {"--dosbox", kConf},
                    answers(port.line),
                    [conf](RecordingHost& host) {
                      host.readable[kConf] = conf;
#ifdef _WIN32
                      // The Windows host names a port by its DOS name; neither is there.
                      for (const char* name : {"COM9", "COM2"}) host.devices[name].path = name;
#endif
                    }});
  }
#ifndef _WIN32
  // A device that this user may not open: the group may, or only its owner.
  const SerialDevice closed[] = {{"/dev/ttyS1", true, false, "root", "dialout", 0660},
                                 {"/dev/ttyS1", true, false, "root", "root", 0600}};
  for (const SerialDevice& device : closed) {
    std::string conf = serialConf("serial2=directserial realport:ttyS1");
    runs.push_back(
        {"a closed device", {"--dosbox", kConf}, answers(), [conf, device](RecordingHost& host) {
           host.readable[kConf] = conf;
           host.devices["ttyS1"] = device;
         }});
  }
#endif
  return runs;
}

std::vector<QuotedRun> quotedRuns() {
  std::vector<QuotedRun> runs = {
      {"an unknown option", {"--bogus"}, "", nullptr},
      {"a speed refused", {}, "2\nm\n1\n" + answers().substr(4), nullptr},
      {"the input ends early", {}, "2\nm\n", nullptr},
      {"no mount line in [autoexec]",
       {"--dosbox", kConf},
       answers(),
       [](RecordingHost& host) { host.readable[kConf] = "[autoexec]\nc:\n"; }},
      {"a drive of a mount line with single quotes",
       {"--dosbox", kConf},
       answers(),
       [](RecordingHost& host) {
         // Not there: the quotes are part of the directory's name.
         host.readable[kConf] = "[autoexec]\n# drive C\nmount c " + kPagesMountDirectory + "\n";
         host.files.everyDirectory = false;
         host.files.directories = {"/memory"};
       }},
      {"the batch file cannot be created",
       {},
       answers(),
       [](RecordingHost& host) {
         host.files.fault = MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 2,
                                                        kPathNotFound};
       }},
      {"a new file left behind",
       {},
       answers(),
       [](RecordingHost& host) {
         host.files.fault =
             MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 1, kWriteFault};
         host.files.leftBehind = {"/memory/.VORTELIX.CFG.k3x9q0ab"};
       }},
      {"standard output refuses a write",
       {},
       answers(),
       [](RecordingHost& host) {
         host.failedStream = StreamFailure{"standard output", std::strerror(ENOSPC)};
       }},
  };
  for (QuotedRun& run : serialRuns()) runs.push_back(std::move(run));
  return runs;
}

TEST(VxconfigPageQuotes, EveryQuotedMessageIsOneARunPrints) {
  expectEveryQuoteSaid(MANUAL_PAGE, "vxconfig", 15u,
                       linesOfTheRuns(quotedRuns(), kVxconfig, runConfigDialogue));
}

TEST(VxconfigPageQuotes, AStaleQuoteIsFound) {
  std::string page = fileText(MANUAL_PAGE);
  const std::string quote = "mounts no drive: its [autoexec] section has no mount line";
  size_t at = page.find(quote);
  ASSERT_NE(at, std::string::npos);
  std::string stale = page;
  stale.replace(at, quote.size(), "mounts no drive: its [autoexec] section has no mount lines");
  std::string before = page.substr(0, at);
  int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
  stale += ".PP\n.RB \\(lq \"vxconfig: \\fIFILE\\fP was never said\" \\(rq\n";
  int added = static_cast<int>(std::count(stale.begin(), stale.end(), '\n'));
  std::vector<std::string> said = linesOfTheRuns(quotedRuns(), kVxconfig, runConfigDialogue);
  EXPECT_EQ(unsaidQuotes("copy.1", page, "vxconfig", said), std::vector<std::string>{});
  std::vector<std::string> unsaid = unsaidQuotes("copy.1", stale, "vxconfig", said);
  ASSERT_EQ(unsaid.size(), 2u) << ::testing::PrintToString(unsaid);
  EXPECT_TRUE(unsaid[0].starts_with("copy.1, line " + std::to_string(line) + ": ")) << unsaid[0];
  EXPECT_NE(unsaid[0].find("no mount lines\""), std::string::npos) << unsaid[0];
  EXPECT_EQ(unsaid[1], "copy.1, line " + std::to_string(added) +
                           ": no run says \"vxconfig: ... was never said\"");
}

}  // namespace
}  // namespace vx
