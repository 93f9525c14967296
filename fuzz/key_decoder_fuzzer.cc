// Any byte stream, split into reads anywhere, decodes to the same keys as
// delivered whole; a stream with no escape and no byte above 126 yields its
// printable bytes as characters, in order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

std::vector<vx::Key> decode(std::string_view bytes, const std::vector<size_t>& cuts) {
  vx::KeyDecoder decoder({});
  std::vector<vx::Key> keys;
  size_t done = 0;
  for (size_t cut : cuts) {
    if (cut <= done || cut > bytes.size()) continue;
    decoder.feed(bytes.substr(done, cut - done), keys);
    done = cut;
  }
  decoder.feed(bytes.substr(done), keys);
  decoder.end(keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte says how many of the following bytes choose split points.
  size_t cutBytes = std::min<size_t>(data[0] % 8, size - 1);
  std::vector<size_t> cuts;
  for (size_t i = 0; i < cutBytes; ++i) cuts.push_back(data[1 + i]);
  std::sort(cuts.begin(), cuts.end());
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + cutBytes, size - 1 - cutBytes);

  std::vector<vx::Key> whole = decode(bytes, {});
  if (decode(bytes, cuts) != whole) std::abort();

  bool plain = true;
  std::string printable;
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    plain = plain && b != 27 && b < 127;
    if (b >= 32 && b <= 126) printable += c;
  }
  std::string characters;
  for (const vx::Key& key : whole) {
    if (key.kind != vx::KeyKind::Character) continue;
    if (key.character < 32 || key.character > 126) std::abort();
    characters += key.character;
  }
  if (plain && characters != printable) std::abort();
  if (characters.size() > printable.size()) std::abort();
  return 0;
}
