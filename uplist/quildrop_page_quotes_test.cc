// Every message that quildrop's manual page (as this build made it) quotes
// is one quildrop prints: each quote is held against the lines of whole runs
// on the in-memory host, set up as the page describes them, and a quote that
// no run prints fails, named by its line. The runs hold no copy of the words
// they are to print.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/testing/document_blocks.h"
#include "console/testing/page_quotes.h"
#include "generated/doc/quildrop_help.h"
#include "uplist/upload_list.h"

namespace vx {
namespace {

constexpr ProgramInfo kQuildrop = {"quildrop", kProgramUsage, "BATCHFLE", answersForListFile};
const char* const kConf = "/memory/dosbox.conf";
const char* const kOneName = "1\nC:\\UP\\A.ZIP\ny\n";

std::vector<QuotedRun> quotedRuns() {
  return {
      {"an unknown option", {"--bogus"}, "", nullptr},
      {"the input ends early", {}, "2\nC:\\UP\\A.ZIP\n", nullptr},
      {"no mount line in [autoexec]",
       {"--dosbox", kConf},
       kOneName,
       [](RecordingHost& host) { host.readable[kConf] = "[autoexec]\nc:\n"; }},
      {"the working directory on a write-protected drive of a mount line with single quotes",
       {"--dosbox", kConf},
       kOneName,
       [](RecordingHost& host) {
         // The quotes are part of the directory's name.
         host.readable[kConf] = "[autoexec]\n# drive C\nmount c " + kPagesMountDirectory + " -ro\n";
         host.files.working = "/memory/" + kPagesMountDirectory;
         host.files.directories = {host.files.working};
       }},
      {"the list cannot be created",
       {},
       kOneName,
       [](RecordingHost& host) {
         host.files.fault = MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kCreate, 1,
                                                        kPathNotFound};
       }},
      {"the disk is full", {}, kOneName, [](RecordingHost& host) { host.files.spaceLeft = 0; }},
      {"a new file left behind",
       {},
       kOneName,
       [](RecordingHost& host) {
         host.files.fault =
             MemoryHostFileSystem::Fault{MemoryHostFileSystem::Operation::kClose, 1, kWriteFault};
         host.files.leftBehind = {"/memory/.BATCHFLE.k3x9q0ab"};
       }},
      {"standard output refuses a write",
       {},
       kOneName,
       [](RecordingHost& host) {
         host.failedStream = StreamFailure{"standard output", std::strerror(ENOSPC)};
       }},
  };
}

TEST(QuildropPageQuotes, EveryQuotedMessageIsOneARunPrints) {
  expectEveryQuoteSaid(MANUAL_PAGE, "quildrop", 5u,
                       linesOfTheRuns(quotedRuns(), kQuildrop, runUploadListDialogue));
}

}  // namespace
}  // namespace vx
