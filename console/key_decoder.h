// Turns the bytes a terminal or a pipe delivers into keys. Escape sequences
// become one key each (Left arrow is Backspace, every other one is ignored),
// so no character from inside a sequence ever reaches an answer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace vx {

class KeyDecoder {
 public:
  struct Options {
    uint8_t eraseCharacter = 127;  // the terminal's erase character, also Backspace
    bool lineFeedIsEnter = false;  // for input that is not a terminal
  };

  explicit KeyDecoder(Options options) : options_(options) {}

  // Appends the keys that `bytes` complete; a sequence split across calls is
  // decoded as if it came whole.
  void feed(std::string_view bytes, std::vector<Key>& keys);
  // True while a lone Esc byte waits for what follows it: the caller feeds
  // the next bytes, or calls escapeTimedOut() when none come in time.
  bool awaitingEscape() const { return state_ == State::kEscape; }
  // No byte followed the Esc byte in time: it is the Esc key.
  void escapeTimedOut(std::vector<Key>& keys);
  // The input has ended: a pending Esc is the Esc key, a partial sequence ignored.
  void end(std::vector<Key>& keys);
  // Forgets any partial sequence.
  void reset() { state_ = State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiLinuxFunction, kSs3, kUtf8 };

  void ground(uint8_t byte, std::vector<Key>& keys);
  void startUtf8(uint8_t lead);
  void finalByte(uint8_t byte, std::vector<Key>& keys);
  // Returns false when `byte` cannot belong to the current state and must be
  // decoded again from the ground state.
  bool sequence(uint8_t byte, std::vector<Key>& keys);

  Options options_;
  State state_ = State::kGround;
  bool sequenceHasParameters_ = false;
  int utf8Remaining_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace vx
