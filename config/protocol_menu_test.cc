#include "config/protocol_menu.h"

#include <gtest/gtest.h>

#include "console/testing/memory_console.h"

namespace vx {
namespace {

TEST(ProtocolMenu, RowsInFixedColumns) {
  for (int r = 1; r <= 13; ++r) {
    std::string row = protocolMenuRow(r);
    ASSERT_EQ(row.size(), 75u) << r;
    EXPECT_EQ(row.substr(0, 15), std::string(15, ' ')) << r;
    std::string left = std::to_string(r), right = std::to_string(r + 13);
    EXPECT_EQ(row.substr(15, left.size() + 2), '(' + left + ')') << r;
    // The left name starts at 20, after 15 blanks and a label 5 wide. The right label starts at
    // 44, after a left name 24 wide, and the right name at 49.
    EXPECT_EQ(row.substr(20, protocolNames[r - 1].size()), protocolNames[r - 1]) << r;
    EXPECT_EQ(row.substr(44, right.size() + 2), '(' + right + ')') << r;
    EXPECT_EQ(row.substr(49, protocolNames[r + 12].size()), protocolNames[r + 12]) << r;
    EXPECT_EQ(row[43], ' ') << "at least one blank after the left name";
  }
  EXPECT_EQ(protocolMenuRow(13), std::string(15, ' ') + "(13) Super8K-G/Batch         (26) " +
                                     "Hyperprotocol/Checksum    ");
  EXPECT_EQ(protocolNames[5], "Ymodem/batch");
}

// The menu on the screen holds the protocols the main program numbers so,
// entry n beside entry n + 13, whatever the code's own table says.
TEST(ProtocolMenu, ShowsTheTwentySixProtocolsUnderTheirNumbers) {
  const char* const names[26] = {
      "Xmodem/Checksum",
      "Xmodem/CRC",
      "Ymodem/(1K Xmodem)",
      "Ymodem/CRC",
      "Ymodem-G/Batch",
      "Ymodem/batch",
      "Jmodem",
      "Jmodem/Batch",
      "Zmodem/Batch",
      "Super8K",
      "Super8K/Batch",
      "Super8K-G",
      "Super8K-G/Batch",
      "K9Xmodem",
      "K9Xmodem/Batch",
      "Cmodem",
      "Cmodem/Batch",
      "WXmodem",
      "WXmodem/Batch",
      "Tmodem/Batch",
      "Puma/Batch",
      "Nmodem",
      "Nmodem/Batch",
      "Megalink",
      "Hyperprotocol/CRC",
      "Hyperprotocol/Checksum",
  };
  auto padded = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  auto entry = [&](int n, size_t width) {
    return padded("(" + std::to_string(n) + ")", 5) + padded(names[n - 1], width);
  };
  MemoryConsole host;
  host.console.screen.openScreen();
  showProtocolMenu(host.console);
  for (int r = 1; r <= 13; ++r) {
    // The 75 characters of a menu row leave 5 blanks up to column 80.
    EXPECT_EQ(host.row(r),
              std::string(15, ' ') + entry(r, 24) + entry(r + 13, 26) + std::string(5, ' '))
        << "row " << r;
  }
  // Each row ends with a new line, so the cursor rests below row 13, where the question will
  // appear.
  EXPECT_EQ(host.cursor(), std::make_pair(14, 1));
}

}  // namespace
}  // namespace vx
