#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

// Keys written compactly: a character stands for itself, and
// B Backspace, E Esc, N Enter, . ignored.
std::string spell(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) {
    switch (k.kind) {
      case KeyKind::Character: s += k.character; break;
      case KeyKind::Backspace: s += 'B'; break;
      case KeyKind::Escape: s += 'E'; break;
      case KeyKind::Enter: s += 'N'; break;
      // A kind without a letter of its own also shows as a dot, so the spelling cannot tell it
      // from Ignored.
      default: s += '.'; break;
    }
  }
  return s;
}

std::string decode(std::string_view bytes, KeyDecoder::Options options = {}) {
  KeyDecoder decoder(options);
  std::vector<Key> keys;
  decoder.feed(bytes, keys);
  // Ends the input too, so a pending Esc shows as E and a partial sequence as a dot instead of
  // going unseen.
  decoder.end(keys);
  return spell(keys);
}

struct Case {
  const char* name;
  // A std::string rather than a C string, so that a case can hold a NUL byte.
  std::string bytes;
  const char* keys;
};

const Case kTerminalCases[] = {
    {"printable", "az 09~", "az 09~"},
    {"erase and Ctrl-H", "a\x7f\x08", "aBB"},
    {"Enter", "x\r", "xN"},
    {"line feed on a terminal", "\n", "."},
    {"lone Esc at the end", "\x1b", "E"},
    {"Left arrow CSI and SS3", "\x1b[D\x1bOD", "BB"},
    {"other arrows", "\x1b[A\x1b[B\x1b[C\x1bOC", "...."},
    {"Ctrl-Left is not Left", "\x1b[1;5D", "."},
    {"Home End Insert Delete PgUp PgDn", "\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "......"},
    {"F1 to F4 as SS3, F5 and F12 as CSI", "\x1bOP\x1bOS\x1b[15~\x1b[24~", "...."},
    {"modified function key", "\x1b[15;2~", "."},
    {"Linux console F1 and F5", "\x1b[[A\x1b[[E", ".."},
    {"Alt with a letter",
     "\x1b"
     "a",
     "."},
    {"Alt with a sequence", "\x1b\x1b[A", ".."},
    {"Tab, Ctrl-C, Ctrl-Z, NUL", std::string("\t\x03\x1a\0", 4), "...."},
    {"UTF-8 characters are one ignored key each", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "..."},
    {"Alt with a UTF-8 character", "\x1b\xc3\xa9x", ".x"},
    {"stray continuation and high bytes", "\x80\xff", ".."},
    {"broken sequence restarts on its byte", "\x1b[1\rx", ".Nx"},
    {"broken UTF-8 restarts on its byte", "\xe2x", ".x"},
    {"partial sequence at the end", "\x1b[1", "."},
    {"Left after a sequence with parameters", "\x1b[1;5D\x1b[D", ".B"},
    {"Alt with a letter, then a stray continuation",
     "\x1b"
     "a\x80",
     ".."},
    {"Alt with a UTF-8 lead, then [D", "\x1b\xc3[D", ".[D"},
    {"[ after parameters ends the sequence", "\x1b[1[A", ".A"},
    {"the Linux console's function keys take no parameters", "\x1b[[1A", ".1A"},
    {"a continuation does not end a function key", "\x1b[[\x80", ".."},
    // The bounds of each class of bytes.
    {"parameter bytes from space to ?", "\x1b[ D\x1b[?D", ".."},
    {"a control byte is no parameter",
     "\x1b[\x1f"
     "D",
     "..D"},
    {"@ and ~ end a sequence, DEL does not", "\x1b[@x\x1b[~\x1b[\x7f", ".x..B"},
    {"? does not end a Linux console function key", "\x1b[[?", ".?"},
    {"UTF-8 leads from C0 to F7", "\xc0\x80\xf7\x80\x80\x80", ".."},
    {"bytes below C0 and above F7 lead nothing", "\xbf\x80\xf8\x80\x80\x80", "......"},
    {"continuations from 80 to BF", "\xc3\x7f\xc3\xbf\xc3\xff\xc3\xc0x", ".B.....x"},
    {"each lead takes as many continuations as its length",
     "\xc3\xa9\x80\xdf\xbf\x80\xe0\xa0\x80\x80\xef\xbf\xbd\x80\xf0\x9f\x98\x80\x80", ".........."},
};

TEST(KeyDecoder, TerminalBytes) {
  for (const Case& c : kTerminalCases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, SequencesSplitAcrossReadsGiveTheSameKeys) {
  for (const Case& c : kTerminalCases) {
    // Both parts hold at least one byte: the six bytes of Ctrl-Left are cut in five places, and a
    // one-byte case is not cut.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder({});
      std::vector<Key> keys;
      decoder.feed(std::string_view(c.bytes).substr(0, cut), keys);
      decoder.feed(std::string_view(c.bytes).substr(cut), keys);
      decoder.end(keys);
      EXPECT_EQ(spell(keys), c.keys) << c.name << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, LoneEscResolvesOnlyOnTimeout) {
  KeyDecoder decoder({});
  std::vector<Key> keys;
  decoder.feed("ab\x1b", keys);
  // The Esc gives no key yet; it is held until the timeout or the next byte.
  EXPECT_EQ(spell(keys), "ab");
  EXPECT_TRUE(decoder.awaitingEscape());
  decoder.escapeTimedOut(keys);
  decoder.feed("[D", keys);  // after the timeout these are plain characters
  EXPECT_EQ(spell(keys), "abE[D");
}

TEST(KeyDecoder, TheTerminalsEraseCharacter) {
  EXPECT_EQ(decode("#a", {.eraseCharacter = '#'}), "Ba");
  EXPECT_EQ(decode("\x7f\x08", {.eraseCharacter = '#'}), "BB") << "DEL and Ctrl-H as well";
}

TEST(KeyDecoder, PipedLinesEndWithLineFeedOrCarriageReturnLineFeed) {
  KeyDecoder::Options piped{.lineFeedIsEnter = true};
  EXPECT_EQ(decode("a\nb\r\nc\rd\n\n", piped), "aNbNcNdNN");
  EXPECT_EQ(decode("\t\x1f", piped), "..") << "other controls are no line end";
  KeyDecoder decoder(piped);
  std::vector<Key> keys;
  decoder.feed("y\r", keys);
  decoder.feed("\nz", keys);
  EXPECT_EQ(spell(keys), "yNz") << "a CR LF split across reads is one Enter";
}

}  // namespace
}  // namespace vx
