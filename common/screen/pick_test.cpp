/*
 * Checks Pick and PickFile on a test screen with queued keys: where the bar ends up, which key
 * ended the list, and what is drawn on the way. Keys and mid-run checks are queued before the
 * call, because the call returns only when the list has ended. Screen dumps taken before and after
 * show whether the list left traces.
 */
#include "common/screen/pick.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The names count from 1 and the indices from 0, so index 6 is "item 7".
std::vector<std::string> Numbers(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("item " + std::to_string(i));
  return v;
}

TEST(PickTest, BarScrollsAndPagesAndTheScreenComesBack) {
  TestUi ui;
  const std::string before = ui.Dump();
  PickList list{.left = 10, .top = 5, .right = 30, .bottom = 9};  // three rows
  const auto items = Numbers(10);
  // Three rows show items 0 to 2 at first; the third Down chooses index 3 and scrolls by one line,
  // leaving items hidden on both sides.
  ui.Press(keys::Down, keys::Down, keys::Down);
  ui.Then([&] {
    EXPECT_THAT(ui.Row(6), HasSubstr("item 2"));
    EXPECT_THAT(ui.Row(8), HasSubstr("item 4"));
    EXPECT_EQ(ui.Attr(12, 8), PickColours{}.bar);
    EXPECT_EQ(ui.Text(30, 6, 1), "↑");
    EXPECT_EQ(ui.Text(30, 8, 1), "↓");
  });
  ui.Press(keys::PgDn, keys::Enter);
  PickResult r = Pick(ui.kit, list, items, 0);
  EXPECT_EQ(r.index, 6);
  EXPECT_EQ(r.key, keys::Enter);
  EXPECT_EQ(ui.Dump(), before);
}

TEST(PickTest, EndsOnExitKeysAndKeepsTheEnds) {
  TestUi ui;
  PickList list{.left = 1, .top = 1, .right = 20, .bottom = 6};
  // The list keeps just a span of these keys, so the array must live until the last Pick.
  const Key exits[] = {keys::F10, keys::Ins};
  list.exit_keys = exits;
  const auto items = Numbers(5);
  struct Case {
    std::vector<Key> keys;
    int index;
    Key key;
  } cases[] = {{{keys::Up, keys::Ins}, 1, keys::Ins},
               {{keys::CtrlPgDn, keys::Down, keys::F10}, 4, keys::F10},
               {{keys::End, keys::Home, keys::Esc}, 0, keys::Esc},
               {{keys::F2, keys::Down, keys::Enter}, 3, keys::Enter}};
  for (const Case& c : cases) {
    for (Key k : c.keys) ui.Press(k);
    PickResult r = Pick(ui.kit, list, items, 2);
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(r.key, c.key);
  }
  EXPECT_EQ(Pick(ui.kit, list, std::vector<std::string>{}, 0).index, -1);
}

TEST(PickTest, SeveralColumnsRunDownThenAcross) {
  TestUi ui;
  PickList list{.left = 1, .top = 1, .right = 32, .bottom = 4, .columns = 3};  // 2 rows, 10 wide
  const auto items = Numbers(9);
  ui.Then([&] {
    EXPECT_EQ(ui.Text(2, 2, 10), " item 1   ");
    EXPECT_EQ(ui.Text(2, 3, 10), " item 2   ");
    EXPECT_EQ(ui.Text(12, 2, 10), " item 3   ");
  });
  // Each Right adds the two rows of a column: 1, 3, 5, 7. Index 7 is in the fourth column, so the
  // first one scrolls out.
  ui.Press(keys::Right, keys::Right, keys::Right);
  ui.Then([&] { EXPECT_EQ(ui.Text(22, 3, 10), " item 8   "); });  // scrolled by one column
  ui.Press(keys::Enter);
  EXPECT_EQ(Pick(ui.kit, list, items, 1).index, 7);
}

TEST(PickFileTest, ListsMatchingFilesSortedWhateverTheirCase) {
  archive::TempDir dir;
  for (const char* name : {"Sess002.trn", "sess001.TRN", "boards.001", "abc.trn"}) std::ofstream(dir / name) << "x";
  TestUi ui;
  ui.Then([&] {
    EXPECT_THAT(ui.Row(11), HasSubstr("Sess002.trn"));
    EXPECT_THAT(ui.Row(11), HasSubstr("abc.trn"));
    EXPECT_THAT(ui.Row(11), Not(HasSubstr("boards")));
  });
  // Three files in up to six columns need one row, so Right moves to the next file.
  ui.Press(keys::Right, keys::Enter);
  FilePickResult r = PickFile(ui.kit, dir.path(), "*.trn", 7, 10, 6, PickColours{});
  // The mask ignores case but the sorting does not: capitals come before small letters.
  EXPECT_EQ(r.name, "abc.trn");  // sorted: Sess002.trn abc.trn sess001.TRN
  EXPECT_FALSE(r.no_files);
  ui.Press(keys::Esc);
  r = PickFile(ui.kit, dir.path(), "*.trn", 7, 10, 6, PickColours{});
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.key, keys::Esc);
}

TEST(PickFileTest, NoMatchingFileShowsNoList) {
  archive::TempDir dir;
  TestUi ui;
  const std::string before = ui.Dump();
  FilePickResult r = PickFile(ui.kit, dir.path(), "*.abc", 7, 10, 6, PickColours{});
  EXPECT_TRUE(r.no_files);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(ui.Dump(), before);
}

}  // namespace
}  // namespace screen
