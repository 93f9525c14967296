#include "run_policy.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct PolicyCase {
  const char* streams;
  bool inputIsTerminal;
  bool outputIsTerminal;
  bool errorIsOutputTerminal;
  RunPolicy expected;
};

TEST(RunPolicyTest, EachCombinationOfTheStreamsGivesItsPolicy) {
  // {lineFeedIsEnter, answersScripted, redrawable, errorsOnScreen}
  const PolicyCase cases[] = {
      {"all three on one terminal or console", true, true, true, {false, false, true, true}},
      {"typed and drawn, standard error elsewhere", true, true, false, {false, false, true, false}},
      {"typed, the screen to a file, standard error on the keys' terminal", true, false, true,
       {false, false, false, false}},
      {"typed, the screen and standard error to files", true, false, false,
       {false, false, false, false}},
      {"keys from a pipe, drawn, standard error there", false, true, true,
       {true, true, true, true}},
      {"keys from a pipe, drawn, standard error elsewhere", false, true, false,
       {true, true, true, false}},
      {"a pipe in, plain text out, both streams on one device", false, false, true,
       {true, true, false, false}},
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
    EXPECT_EQ(policy.errorsOnScreen, c.expected.errorsOnScreen);
  }
}

}  // namespace
}  // namespace vx
