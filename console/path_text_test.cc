#include "console/path_text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(PathText, EitherSlashSeparates) {
  for (char c : {'/', '\\'}) EXPECT_TRUE(isSeparator(c)) << c;
  // The zero byte is here because a search that took in a string's terminator would find it.
  for (char c : {':', '.', ' ', '\0', 'a'}) EXPECT_FALSE(isSeparator(c)) << int(c);
}

TEST(PathText, AbsoluteFromASeparatorOrADriveLetter) {
  const std::pair<std::string_view, bool> cases[] = {
      {"/srv", true},
      {"\\COMM", true},
      {"C:", true},
      {"C:COMM", true},
      {"COMM", false},
      {"", false},
      // Views that end before a separator or a colon are not read past their end.
      {std::string_view("/").substr(0, 0), false},
      {std::string_view("C:").substr(0, 1), false},
  };
  for (auto [path, absolute] : cases) EXPECT_EQ(isAbsolutePath(path), absolute) << path;
}

TEST(PathText, DirectoryOfThePathsLastName) {
  // With "/" alone, "d\\dosbox.conf" has no separator and gives ".", while the default pair would
  // give "d".
  const struct {
    std::string_view path, separators, directory;
  } cases[] = {
      {"VORTELIX.CFG", kEitherSeparator, "."},
      {"/BATCHFLE", kEitherSeparator, "/"},
      {"\\VORTELIX.BAT", kEitherSeparator, "\\"},
      {"C:\\COMM\\VORTELIX.CFG", kEitherSeparator, "C:\\COMM"},
      {"/srv/dos\\d/dosbox.conf", kEitherSeparator, "/srv/dos\\d"},
      {"/srv/dos/d\\dosbox.conf", kEitherSeparator, "/srv/dos/d"},
      {"/srv/dos/d\\dosbox.conf", "/", "/srv/dos"},
      {"d\\dosbox.conf", "/", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(directoryOf(c.path, c.separators), c.directory) << c.path;
}

TEST(PathText, BaseNameIsWhatFollowsTheLastSeparator) {
  const struct {
    std::string_view path, separators, name;
  } cases[] = {
      {"VORTELIX.CFG", kEitherSeparator, "VORTELIX.CFG"},
      {"C:\\COMM\\VORTELIX.CFG", kEitherSeparator, "VORTELIX.CFG"},
      {"/srv/dos/d\\dosbox.conf", kEitherSeparator, "dosbox.conf"},
      {"/srv/dos/d\\dosbox.conf", "/", "d\\dosbox.conf"},
      {"C:\\COMM\\", kEitherSeparator, ""},
  };
  // A path that ends in a separator has an empty name, not the name of its last directory.
  for (const auto& c : cases) EXPECT_EQ(baseNameOf(c.path, c.separators), c.name) << c.path;
}

}  // namespace
}  // namespace vx
