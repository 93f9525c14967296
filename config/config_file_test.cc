#include "config/config_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/config_dialogue.h"
#include "console/run_end.h"
#include "console/testing/dialogue_script.h"
#include "console/testing/memory_console.h"
#include "console/testing/mutation.h"

namespace vx {
namespace {

// The files a whole run writes from these typed lines.
std::map<std::string, std::string> filesOfRun(const std::string& keys) {
  MemoryConsole host;
  host.keys.type(keys);
  EXPECT_EQ(host.run(runConfigDialogue).exitStatus, kExitCompleted) << keys;
  return host.files.files();
}

// Any line a user may type at a text question: printable characters, with
// blanks, commas and double quotes more often than chance gives them.
std::string randomLine(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 40), kind(0, 9), printable(32, 126);
  std::string line;
  for (int n = length(random); n > 0; --n) {
    switch (kind(random)) {
      case 0: line += ' '; break;
      case 1: line += ','; break;
      case 2: line += '"'; break;
      default: line += static_cast<char>(printable(random)); break;
    }
  }
  return line;
}

template <typename T>
const T& pick(std::mt19937& random, const std::vector<T>& choices) {
  return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
}

// Answers as a user types them, each one the question accepts.
std::vector<std::string> randomAnswers(std::mt19937& random) {
  std::vector<std::string> answers = {
      pick(random, std::vector<std::string>{"1", "2", " 3", "4"}),
      pick(random, std::vector<std::string>{"m", "D", "MODEM", "DIRECT"}),
      pick(random, std::vector<std::string>{"300", "1200", "2400", "4800", "9600", "19200", "38400",
                                            "57600", "115200"}),
      randomLine(random),
      randomLine(random),
      "C:" + randomLine(random),
      pick(random, std::vector<std::string>{"y", "N"}),
      pick(random, std::vector<std::string>{"m", "T", "b", "BOTH"}),
      pick(random, std::vector<std::string>{"c", "M", "COLOR"}),
      pick(random, std::vector<std::string>{"y", "n"}),
  };
  if (std::uniform_int_distribution<int>(0, 1)(random)) {
    answers.insert(answers.end(),
                   {"y", std::to_string(std::uniform_int_distribution<int>(1, 26)(random))});
  } else {
    answers.push_back("n");
  }
  return answers;
}

// Whatever was typed, the answers read back from VORTELIX.CFG write the
// same files again.
TEST(AnswersForConfigFile, RandomRunsRoundTrip) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 200; ++round) {
    std::string keys = typed(randomAnswers(random));
    std::map<std::string, std::string> files = filesOfRun(keys);
    ASSERT_EQ(files.count("VORTELIX.CFG"), 1u) << keys;
    std::string answers, error;
    ASSERT_TRUE(answersForConfigFile(files["VORTELIX.CFG"], answers, error)) << keys << error;
    std::string again;
    for (char c : answers) again += c == '\n' ? '\r' : c;
    EXPECT_EQ(filesOfRun(again), files) << "typed: " << keys << "\nread back: " << answers;
  }
}

// A damaged VORTELIX.CFG is refused, naming why, unless the answers read
// back from it make a run write exactly those bytes.
TEST(AnswersForConfigFile, ADamagedFileIsRefusedUnlessARunWritesItExactly) {
  std::mt19937 random(20270115);
  int refused = 0, accepted = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string written = filesOfRun(typed(randomAnswers(random)))["VORTELIX.CFG"];
    std::string damaged = mutated(random, written);
    std::string answers, error;
    if (!answersForConfigFile(damaged, answers, error)) {
      ++refused;
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++accepted;
    std::string again;
    for (char c : answers) again += c == '\n' ? '\r' : c;
    EXPECT_EQ(filesOfRun(again)["VORTELIX.CFG"], damaged) << "read back: " << answers;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0) << "a damaged directory is another directory";
}

}  // namespace
}  // namespace vx
