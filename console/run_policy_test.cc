#include "console/run_policy.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct PolicyCase {
  const char* streams;
  bool inputIsTerminal;
  bool outputIsTerminal;
  bool errorIsOutputTerminal;
  // Filled by position from each row's inner braces, so reordering RunPolicy's members would
  // silently change what the rows mean.
  RunPolicy expected;
};

TEST(RunPolicyTest, EachCombinationOfTheStreamsGivesItsPolicy) {
  // {lineFeedIsEnter, answersScripted, redrawable, errorsOnScreen}
  const PolicyCase cases[] = {
      {"one terminal for all three", true, true, true, {false, false, true, true}},
      {"typed, drawn, errors elsewhere", true, true, false, {false, false, true, false}},
      {"typed, a log out, errors on the keys'", true, false, true, {false, false, false, false}},
      {"typed, a log out, errors elsewhere", true, false, false, {false, false, false, false}},
      {"piped in, drawn, errors there", false, true, true, {true, true, true, true}},
      {"piped in, drawn, errors elsewhere", false, true, false, {true, true, true, false}},
      {"piped in, a log out, both on one device", false, false, true, {true, true, false, false}},
      {"pipes all round", false, false, false, {true, true, false, false}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.streams);
    HostRun run;
    run.inputIsTerminal = c.inputIsTerminal;
    run.outputIsTerminal = c.outputIsTerminal;
    run.errorIsOutputTerminal = c.errorIsOutputTerminal;
    RunPolicy policy = runPolicy(run);
    EXPECT_EQ(policy.lineFeedIsEnter, c.expected.lineFeedIsEnter);
    EXPECT_EQ(policy.answersScripted, c.expected.answersScripted);
    EXPECT_EQ(policy.redrawable, c.expected.redrawable);
    // Expected only when output is a terminal and errors go to that same one: two of the eight
    // rows.
    EXPECT_EQ(policy.errorsOnScreen, c.expected.errorsOnScreen);
  }
}

}  // namespace
}  // namespace vx
