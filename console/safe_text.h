// Host paths and other values from outside, as messages show them: a
// terminal that shows a message must never take part of it as a command.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// `text` as it is when it is UTF-8 free of control characters; else the
// whole of it in the shell's $'...' form, which bash reads back to the same
// bytes: a control character below 32 or 127 as \e, \a, ... or \xHH, a C1
// control (U+0080 to U+009F) as \u00HH, a byte that is not part of UTF-8 as
// \xHH, and a quote or a backslash after a backslash.
std::string safeToShow(std::string_view text);

// A text for a message: in double quotes, as it is.
std::string quoted(std::string_view text);

}  // namespace vx
