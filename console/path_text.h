// Paths as text, split at either separator unless told otherwise: DOS and
// Windows take both.
#pragma once

#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view kEitherSeparator = "/\\";

bool isSeparator(char c);

// Whether a host path stands on its own: it starts at a root, or with a
// Windows drive.
bool isAbsolutePath(std::string_view path);

// The directory that holds the last name of `path`: "." when `path` has no
// separator, the separator alone when the name stands in the root.
std::string directoryOf(std::string_view path, std::string_view separators = kEitherSeparator);

// The last name of `path`: all of it when it has no separator, empty when it
// ends in one.
std::string_view baseNameOf(std::string_view path, std::string_view separators = kEitherSeparator);

}  // namespace vx
