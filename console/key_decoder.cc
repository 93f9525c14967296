#include "console/key_decoder.h"

namespace vx {

namespace {

constexpr uint8_t kEsc = 27;

bool isParameterOrIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x3f;
}
bool isFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool isUtf8Lead(uint8_t b) {
  return b >= 0xc0 && b <= 0xf7;
}
bool isUtf8Continuation(uint8_t b) {
  return b >= 0x80 && b <= 0xbf;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>& keys) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    if (state_ == State::kGround || !sequence(byte, keys)) ground(byte, keys);
  }
}

void KeyDecoder::startUtf8(uint8_t lead) {
  // Counts the continuation bytes still due: 0xc3 gives 1, 0xe2 gives 2 and 0xf0 gives 3.
  utf8Remaining_ = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
  state_ = State::kUtf8;
}

void KeyDecoder::ground(uint8_t byte, std::vector<Key>& keys) {
  state_ = State::kGround;
  bool crlf = afterCarriageReturn_ && byte == '\n';
  // Cleared by each byte decoded here, so only a line feed right after the CR is dropped: with
  // lineFeedIsEnter, CR LF LF gives two Enters.
  afterCarriageReturn_ = false;
  if (crlf) return;  // the line feed of a CR LF pair: the CR was the Enter

  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == options_.eraseCharacter || byte == 8 || byte == 127) {
    keys.push_back({KeyKind::Backspace});
  } else if (byte >= 32 && byte <= 126) {
    keys.push_back({KeyKind::Character, static_cast<char>(byte)});
  } else if (byte == '\r') {
    keys.push_back({KeyKind::Enter});
    // Without the option, CR LF stays two keys, Enter and Ignored.
    afterCarriageReturn_ = options_.lineFeedIsEnter;
  } else if (byte == '\n' && options_.lineFeedIsEnter) {
    keys.push_back({KeyKind::Enter});
  } else if (isUtf8Lead(byte)) {
    startUtf8(byte);
  } else {
    keys.push_back({KeyKind::Ignored});
  }
}

void KeyDecoder::finalByte(uint8_t byte, std::vector<Key>& keys) {
  // ESC [ D and ESC O D are Backspace, but ESC [ 1 ; 5 D has parameters and is ignored.
  bool left = byte == 'D' && !sequenceHasParameters_;
  keys.push_back({left ? KeyKind::Backspace : KeyKind::Ignored});
  state_ = State::kGround;
}

bool KeyDecoder::sequence(uint8_t byte, std::vector<Key>& keys) {
  switch (state_) {
    case State::kEscape:
      sequenceHasParameters_ = false;
      if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte == kEsc) {
        // The state stays kEscape, so ESC ESC [ A gives two ignored keys, this one and one for ESC
        // [ A.
        keys.push_back({KeyKind::Ignored});  // Alt with Esc; the second may lead a sequence
      } else if (isUtf8Lead(byte)) {
        startUtf8(byte);  // Alt with a character
      } else {
        keys.push_back({KeyKind::Ignored});  // Alt with a key
        state_ = State::kGround;
      }
      return true;
    case State::kCsi:
      // Must come before the final-byte test: '[' is itself in the final range and would end the
      // sequence, letting the letter after it through as typed text.
      if (byte == '[' && !sequenceHasParameters_) {
        state_ = State::kCsiLinuxFunction;  // the Linux console's F1 to F5: ESC [ [ A to E
        return true;
      }
      [[fallthrough]];
    case State::kSs3:
      if (isParameterOrIntermediate(byte)) {
        sequenceHasParameters_ = true;
        return true;
      }
      if (isFinal(byte)) {
        finalByte(byte, keys);
        return true;
      }
      break;
    case State::kCsiLinuxFunction:
      if (isFinal(byte)) {
        keys.push_back({KeyKind::Ignored});
        state_ = State::kGround;
        return true;
      }
      break;
    case State::kUtf8:
      if (isUtf8Continuation(byte)) {
        if (--utf8Remaining_ == 0) {
          keys.push_back({KeyKind::Ignored});
          state_ = State::kGround;
        }
        return true;
      }
      break;
    case State::kGround: break;
  }
  // A byte that cannot continue the sequence: the broken sequence is one
  // ignored key, and the byte starts afresh.
  keys.push_back({KeyKind::Ignored});
  state_ = State::kGround;
  return false;
}

void KeyDecoder::escapeTimedOut(std::vector<Key>& keys) {
  // Only a lone Esc times out; a sequence already past it, such as ESC [, stays open for more
  // bytes.
  if (state_ != State::kEscape) return;
  keys.push_back({KeyKind::Escape});
  state_ = State::kGround;
}

void KeyDecoder::end(std::vector<Key>& keys) {
  if (state_ == State::kEscape) {
    keys.push_back({KeyKind::Escape});
  } else if (state_ != State::kGround) {
    keys.push_back({KeyKind::Ignored});
  }
  state_ = State::kGround;
}

}  // namespace vx
