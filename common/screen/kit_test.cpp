#include "common/screen/kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using namespace archive::literals;
using ::testing::HasSubstr;

TEST(KitTest, OpenWindowDrawsDoubleFrame) {
  TestUi ui;
  OpenWindow(ui.kit, 10, 5, 20, 8, 1, 15, true, false, false, 2, 14, 0);
  EXPECT_EQ(ui.Text(10, 5, 11), "╔═════════╗");
  EXPECT_EQ(ui.Text(10, 8, 11), "╚═════════╝");
  EXPECT_EQ(ui.kit.window.width, 9);
  EXPECT_EQ(ui.kit.window.height, 2);
}

}  // namespace
}  // namespace screen
