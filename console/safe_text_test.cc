#include "console/safe_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vx {
namespace {

using namespace std::string_literals;

#ifndef _WIN32
// What bash, in a UTF-8 locale, makes of `word` as a word of a command line.
std::string bashReads(const std::string& word) {
  std::filesystem::path script = std::filesystem::temp_directory_path() / "vx-safe-text-test.sh";
  std::ofstream(script) << "printf %s " << word << '\n';
  std::string output;
  if (FILE* bash = popen(("LC_ALL=C.UTF-8 /bin/bash " + script.string()).c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, bash)) > 0;) output.append(buffer, n);
    pclose(bash);
  }
  std::filesystem::remove(script);
  return output;
}
#endif

TEST(SafeToShow, TextWithoutControlsOrBrokenUtf8StaysAsItIs) {
  for (const std::string& text :
       {""s, "/srv/dos games/C"s, "C:\\COMM\\it's"s, "/home/j\xC3\xBCrgen"s,
        "\xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0"s, "~!$'\"`\\{}"s,
        // The bounds: U+00C0, U+0800, U+D7FF, U+E000, U+FFFD, U+10000, U+40000, U+10FFFF.
        "\xC3\x80 \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBD"s,
        "\xF0\x90\x80\x80 \xF1\x80\x80\x80 \xF4\x8F\xBF\xBF"s}) {
    EXPECT_EQ(safeToShow(text), text);
  }
}

// Texts that need the quoted form, and the form.
const std::pair<std::string, std::string> kEscaped[] = {
    {"/x/\x1B]0;title\a", R"($'/x/\e]0;title\a')"},
    {"a\tb\nc\rd\be\vf\fg", R"($'a\tb\nc\rd\be\vf\fg')"},
    {"\x01"
     "a\x1F\x7F",
     R"($'\x01a\x1f\x7f')"},  // two digits: the "a" is not taken in
    {"/x/\xC2\x9B"
     "31m",
     R"($'/x/\u009b31m')"},  // a C1 control, four digits
    {"\xC2\x80\xC2\x9F\xC2\xA0", "$'\\u0080\\u009f\xC2\xA0'"},
    {"/x/\x9B"
     "2J",
     R"($'/x/\x9b2J')"},                             // a byte that is not UTF-8
    {"\xC3", R"($'\xc3')"},                          // a sequence cut short
    {"\xC0\xAF", R"($'\xc0\xaf')"},                  // overlong
    {"\xED\xA0\x80", R"($'\xed\xa0\x80')"},          // a surrogate
    {"\xF4\x90\x80\x80", R"($'\xf4\x90\x80\x80')"},  // beyond U+10FFFF
    {"\xC1\xBF", R"($'\xc1\xbf')"},                  // overlong U+007F
    {"\xE0\x9F\xBF", R"($'\xe0\x9f\xbf')"},          // overlong U+07FF
    {"\xF0\x8F\xBF\xBF", R"($'\xf0\x8f\xbf\xbf')"},  // overlong U+FFFF
    {"\xED\xBF\xBF", R"($'\xed\xbf\xbf')"},          // the last surrogate
    {"\xF8\x90\x80\x80", R"($'\xf8\x90\x80\x80')"},  // no lead of five bytes
    {"\xFC\x80\x80\x80", R"($'\xfc\x80\x80\x80')"},  // nor of six
    {"\xC3"
     "A",
     R"($'\xc3A')"},                       // a lead without its continuation
    {"\xC3\xC3\xBC", "$'\\xc3\xC3\xBC'"},  // a lead where a continuation belongs
    {"it's C:\\\x1B", R"($'it\'s C:\\\e')"},
    {"\xE2\x82\xAC\n", "$'\xE2\x82\xAC\\n'"},
    {"nul\0byte"s, R"($'nul\x00byte')"},
};

TEST(SafeToShow, ControlsAndBytesOutsideUtf8MakeTheWholeTextAQuotedForm) {
  for (const auto& [text, shown] : kEscaped) EXPECT_EQ(safeToShow(text), shown);
}

TEST(SafeToShow, ASequenceIsNotReadPastTheEndOfTheText) {
  std::string u = "\xC3\xBC";  // U+00FC, of which the text holds the first byte
  EXPECT_EQ(safeToShow(std::string_view(u).substr(0, 1)), R"($'\xc3')");
}

TEST(SafeToShow, BashReadsTheQuotedFormBackToTheSameBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "there is no bash on this host; the Linux build runs this test";
#else
  for (const auto& [text, shown] : kEscaped) {
    if (text.find('\0') != std::string::npos) continue;  // a word of bash cannot hold a NUL
    EXPECT_EQ(bashReads(safeToShow(text)), text) << shown;
  }
#endif
}

}  // namespace
}  // namespace vx
