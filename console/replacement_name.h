// The hidden name a file is written under until it replaces the one it is for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The file name under which a replacement is written beside `fileName` until
// it takes the name's place: a leading dot (hidden where that hides), at most
// 200 characters of the name, a dot and 8 letters or digits from
// `randomBits`, so that two runs at once do not meet.
std::string replacementFileName(std::string_view fileName, uint64_t randomBits);

}  // namespace vx
