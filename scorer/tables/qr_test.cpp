#include "scorer/tables/qr.h"

#include <gtest/gtest.h>

namespace scorer::tables {
namespace {

TEST(QrCode, TheTableAddressGivesASquareSymbolWithItsThreeFinderPatterns) {
  auto modules = QrModules("http://192.168.1.10:8080/t/12?code=ABCDEFGH");
  ASSERT_TRUE(modules);
  const std::size_t width = modules->size();
  EXPECT_EQ((width - 17) % 4, 0u);  // 21, 25, 29, ... modules
  for (const auto& row : *modules) EXPECT_EQ(row.size(), width);
  // A finder pattern: a dark ring, a light ring, a dark 3 x 3 centre, and the light separator.
  auto finder_at = [&](std::size_t top, std::size_t left) {
    const auto& m = *modules;
    return m[top][left] && m[top + 6][left + 6] && !m[top + 1][left + 1] && m[top + 3][left + 3];
  };
  EXPECT_TRUE(finder_at(0, 0));
  EXPECT_TRUE(finder_at(0, width - 7));
  EXPECT_TRUE(finder_at(width - 7, 0));
  EXPECT_FALSE((*modules)[7][7]);
  const std::string svg = QrSvg("http://x/t/1", 4);
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_NE(svg.find("d=\"M4 4h1v1h-1z"), std::string::npos);  // the corner module, past the quiet zone
  EXPECT_EQ(QrSvg(std::string(8000, 'x')), "");                // more than any QR code holds
}

}  // namespace
}  // namespace scorer::tables
