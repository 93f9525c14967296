#include "protocol_menu.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ProtocolMenu, RowsInFixedColumns) {
  for (int r = 1; r <= 13; ++r) {
    std::string row = protocolMenuRow(r);
    ASSERT_EQ(row.size(), 75u) << r;
    EXPECT_EQ(row.substr(0, 15), std::string(15, ' ')) << r;
    std::string left = std::to_string(r), right = std::to_string(r + 13);
    EXPECT_EQ(row.substr(15, left.size() + 2), '(' + left + ')') << r;
    EXPECT_EQ(row.substr(20, protocolNames[r - 1].size()), protocolNames[r - 1]) << r;
    EXPECT_EQ(row.substr(44, right.size() + 2), '(' + right + ')') << r;
    EXPECT_EQ(row.substr(49, protocolNames[r + 12].size()), protocolNames[r + 12]) << r;
    EXPECT_EQ(row[43], ' ') << "at least one blank after the left name";
  }
  EXPECT_EQ(protocolMenuRow(13), std::string(15, ' ') + "(13) Super8K-G/Batch         (26) " +
                                     "Hyperprotocol/Checksum    ");
  EXPECT_EQ(protocolNames[5], "Ymodem/batch");
}

}  // namespace
}  // namespace vx
