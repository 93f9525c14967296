#include "console/host_keys.h"

#include <gtest/gtest.h>

#include "console/run_end.h"
#include "console/testing/memory_host.h"

namespace vx {
namespace {

const Key kEnter{KeyKind::Enter};
const Key kEscape{KeyKind::Escape};
const Key kWake{KeyKind::Wake};
const Key kEnded{KeyKind::InputEnded};
Key character(char c) {
  return {KeyKind::Character, c};
}

struct HostKeysTest : ::testing::Test {
  MemoryInput port;
  MemoryDisplay display;
  // Declared last because it keeps a reference to the port and a pointer to the display. The
  // options make 127 the erase character and a line feed an Enter.
  HostKeys keys{port, {127, true}, &display};
};

TEST_F(HostKeysTest, BytesAreDecodedAcrossReadsAndTheEndComesLast) {
  // ESC [ D is cut between two reads and must still give one Backspace. The end is expected twice
  // because reporting it does not use it up.
  port.then(std::string("a\x1b[")).then(std::string("Db\n")).then(MemoryInput::End{});
  for (Key expected :
       {character('a'), Key{KeyKind::Backspace}, character('b'), kEnter, kEnded, kEnded}) {
    EXPECT_EQ(keys.waitKey(), expected);
  }
}

TEST_F(HostKeysTest, AnEscThatTheInputEndsAfterIsAKeyBeforeTheEnd) {
  port.then(std::string("x\x1b")).then(MemoryInput::End{});
  for (Key expected : {character('x'), kEscape, kEnded}) EXPECT_EQ(keys.waitKey(), expected);
}

TEST_F(HostKeysTest, ALoneEscWaitsBrieflyForTheRestOfASequence) {
  port.then(std::string("\x1b")).then(MemoryInput::Timeout{}).then(std::string("x"));
  EXPECT_EQ(keys.waitKey(), kEscape);
  EXPECT_EQ(keys.waitKey(), character('x'));
  // Stops the test here if there were fewer than three waits, since the lines below index them:
  // one for the Esc byte, one that times out, one for the x.
  ASSERT_GE(port.timeouts.size(), 3u);
  EXPECT_EQ(port.timeouts[0], -1);
  EXPECT_EQ(port.timeouts[1], 50) << "after the Esc byte";
  EXPECT_EQ(port.timeouts[2], -1);
}

TEST_F(HostKeysTest, AStopGoesBeforeKeysTypedAheadOfIt) {
  port.then(std::string("ab"));
  EXPECT_EQ(keys.waitKey(), character('a'));
  port.request({StopRequest::Kind::kBreak});
  // The b came in the same read as the a and is still queued, so Wake shows that the stop is
  // looked at before the queue.
  EXPECT_EQ(keys.waitKey(), kWake);
  EXPECT_EQ(keys.takeStopRequest(), kExitBreak);
  EXPECT_EQ(keys.takeStopRequest(), std::nullopt) << "taken once";
}

TEST_F(HostKeysTest, AStopDuringTheWaitWakesIt) {
  port.then(StopRequest{StopRequest::Kind::kSignal, 15}).then(std::string("a"));
  EXPECT_EQ(keys.waitKey(), kWake);
  EXPECT_EQ(keys.takeStopRequest(), 128 + 15);
  // Collecting the stop clears it, and the same object goes on to deliver keys.
  EXPECT_EQ(keys.waitKey(), character('a'));
}

TEST(ExitStatusFor, EachKindOfStop) {
  struct Case {
    StopRequest request;
    int status;
  };
  for (Case c :
       {Case{{StopRequest::Kind::kBreak}, 130}, Case{{StopRequest::Kind::kHangUp}, 129},
        Case{{StopRequest::Kind::kSignal, 15}, 143}, Case{{StopRequest::Kind::kSignal, 3}, 131}}) {
    EXPECT_EQ(exitStatusFor(c.request), c.status) << c.status;
  }
}

TEST_F(HostKeysTest, AResizeRepaintsAndASuspendGivesTheDisplayBackAroundIt) {
  port.then(MemoryInput::Resize{}).then(MemoryInput::Suspend{}).then(std::string("a"));
  EXPECT_EQ(keys.waitKey(), character('a'));
  EXPECT_EQ(display.repaints, 2) << "one for the resize, one after the suspend";
  EXPECT_TRUE(display.closed);
  EXPECT_EQ(port.suspensions, 1);
}

TEST(HostKeys, WithoutADisplayToRedrawASuspendStillStops) {
  MemoryInput port;
  HostKeys keys(port, {127, true}, nullptr);
  port.then(MemoryInput::Suspend{}).then(MemoryInput::Resize{}).then(std::string("a"));
  EXPECT_EQ(keys.waitKey(), character('a'));
  // The port is suspended even though the display pointer is null.
  EXPECT_EQ(port.suspensions, 1);
}

TEST_F(HostKeysTest, DiscardingTypeAheadDropsQueuedKeysAndAPartialSequence) {
  port.then(std::string("ab\x1b[")).then(std::string("Dc"));
  EXPECT_EQ(keys.waitKey(), character('a'));
  keys.discardTypeAhead();
  EXPECT_EQ(port.discards, 1);
  // The queued b and the open ESC [ are both gone, so D meets a decoder in its ground state.
  EXPECT_EQ(keys.waitKey(), character('D')) << "the rest of the sequence is text now";
}

}  // namespace
}  // namespace vx
