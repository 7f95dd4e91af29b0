/*
 * Drives a PullDownMenu with scripted keys and checks the returned choice, the number of open
 * levels and the screen. A test queues keys with Press and checks with Then before it calls Run;
 * the checks take their turn in the queue, while the menu is still shown. The menu keeps its place
 * and its open submenus between runs, so a second key sequence starts where the first one stopped.
 */
#include "common/screen/menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Position is the screen column for an item on the bar and the line number for one in a submenu;
// column and row place the top left corner of the item's own submenu frame.
MenuItem Item(std::string_view name, int position, int code, std::string_view help = "",
              std::vector<MenuItem> items = {}, int column = 0, int row = 0) {
  MenuItem m;
  m.name = archive::ToCp866(name);
  m.position = position;
  m.code = code;
  m.help = archive::ToCp866(help);
  m.items = std::move(items);
  m.sub_column = column;
  m.sub_row = row;
  return m;
}

// A part of the scorer's tree: a bar with submenus, a third level, and a
// leaf on the bar sharing its code with a submenu item.
std::vector<MenuItem> Tree() {
  return {
      Item("Cессия", 1, 1, "Ввод, коррекция бланков",
           {Item("Ввод параметров", 1, 14, "Инициализация новой сессии"),
            Item("Продолжение ввода", 2, 15, "Продолжить прерванный ввод"),
            Item("Выбор сессии", 3, 137, "Выбор сессии для обработки")},
           1, 2),
      Item("Принтер", 46, 44, "Обслуживание принтера",
           {Item("Страница", 1, 50, "Длина страницы"),
            Item("Текст", 2, 70, "Тип букв",
                 {Item("10 букв на дюйм", 1, 71), Item("12 букв на дюйм", 2, 72), Item("15 букв на дюйм", 3, 73),
                  Item("17 букв на дюйм", 4, 74)},
                 40, 9),
            Item("Плотность", 3, 80, "Промежуток между строками")},
           41, 2),
      Item("Имена", 56, 6, "Работа с именами", {Item("Список пар", 1, 21, "Алфавитный список")}, 52, 2),
      Item("Выход ", 76, 6, "Конец работы"),
  };
}

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : menu(Tree()) { menu.SetDelay(30); }
  TestUi ui;
  PullDownMenu menu;
};

TEST_F(MenuTest, EnterThroughThreeLevelsReturnsTheLeafCode) {
  // The third level has its frame line on row 9, so its fourth item, reached with End, is on row
  // 13.
  ui.Press(keys::Right, keys::Enter, keys::Down, keys::Enter, keys::End, keys::Enter);
  MenuChoice c = menu.Run(ui.kit);
  EXPECT_EQ(c.code, 74);
  EXPECT_EQ(c.key, keys::Enter);
  EXPECT_EQ(menu.open_levels(), 2);
  EXPECT_THAT(ui.Row(13), HasSubstr("17 букв на дюйм"));
  EXPECT_EQ(ui.Text(40, 9, 1), "╔");
}

TEST_F(MenuTest, DrawsBarSubmenuShadowAndHelpLine) {
  menu.SetInitialItem(15);
  ui.Then([&] {
    EXPECT_THAT(ui.Row(1), StartsWith("Cессия"));
    EXPECT_THAT(ui.Row(1), HasSubstr("Выход"));
    EXPECT_EQ(ui.Text(76, 1, 5), "Выход");
    EXPECT_EQ(ui.Text(1, 2, 1), "╔");
    EXPECT_THAT(ui.Row(4), HasSubstr("Продолжение ввода"));
    EXPECT_THAT(ui.Row(25), HasSubstr("Продолжить прерванный ввод"));
    // Column 1 is the frame and column 2 a blank, so names begin at column 3; below the frame line
    // on row 2, the second item is on row 4.
    EXPECT_EQ(ui.Attr(3, 4), MenuColours{}.bar_letter);  // the letter of the highlighted item
    EXPECT_EQ(ui.Attr(4, 4), MenuColours{}.bar);
    EXPECT_EQ(ui.Attr(4, 3), MenuColours{}.text);
    const int right = 1 + 17 + 2 + 2 - 1;      // name + blanks + frame
    EXPECT_EQ(ui.Attr(right + 1, 4) >> 4, 0);  // shadow
  });
  ui.Press(keys::Esc, keys::Esc);
  MenuChoice c = menu.Run(ui.kit);
  EXPECT_EQ(c.key, keys::Esc);
  EXPECT_EQ(c.code, 1);
}

TEST_F(MenuTest, InitialItemOpensItsSubmenus) {
  menu.SetInitialItem(137);
  ui.Press(keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 137);
  PullDownMenu other(Tree());
  other.SetInitialItem(6);  // the leaf "Выход ", not the submenu "Имена"
  ui.Press(keys::Enter);
  EXPECT_EQ(other.Run(ui.kit).code, 6);
  EXPECT_EQ(other.open_levels(), 0);
}

TEST_F(MenuTest, UpAndDownWrapInASubmenu) {
  // Down on the bar opens the submenu at its first item, so Up wraps to the third. The second run
  // begins on that item, and Down wraps back to the first.
  ui.Press(keys::Down, keys::Up, keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 137);
  ui.Press(keys::Down, keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 14);
}

TEST_F(MenuTest, LeftAndRightWalkTheBarKeepingSubmenusOpen) {
  // Left from the first bar item wraps to the last, a leaf with nothing to open; the next Left
  // reaches an item whose submenu opens without a further key.
  ui.Press(keys::Down, keys::Left);
  ui.Then([&] { EXPECT_THAT(ui.Row(25), HasSubstr("Конец работы")); });
  ui.Press(keys::Left);
  ui.Then([&] { EXPECT_THAT(ui.Row(3), HasSubstr("Список пар")); });
  ui.Press(keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 21);
}

TEST_F(MenuTest, SelectionLetterPicksAnItem) {
  // The four names on the last level begin with 1, so code 71 shows that the first match wins.
  ui.Press("п", "т", "1");  // Принтер, Текст, 10 букв
  EXPECT_EQ(menu.Run(ui.kit).code, 71);
}

TEST_F(MenuTest, EscClosesOneLevelAtATime) {
  ui.Press(keys::Right, keys::Enter, keys::Down, keys::Enter, keys::Esc);
  ui.Then([&] {
    EXPECT_EQ(menu.open_levels(), 1);
    EXPECT_EQ(ui.Text(40, 9, 1), " ");
  });
  ui.Press(keys::Esc);
  ui.Then([&] { EXPECT_EQ(menu.open_levels(), 0); });
  ui.Press(keys::Esc);
  MenuChoice c = menu.Run(ui.kit);
  EXPECT_EQ(c.key, keys::Esc);
  EXPECT_EQ(c.code, 44);
}

TEST_F(MenuTest, ReopensWhereItWasAndEraseRestoresTheScreen) {
  ui.kit.screen.FastWrite(1, 3, "under the menu", 7);
  const std::string before = ui.Dump();
  ui.Press(keys::Down, keys::Down, keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 15);
  ui.Press(keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 15);
  menu.Erase(ui.kit);
  EXPECT_EQ(ui.Dump(), before);
  // The place in the menu outlives Erase: the bar was on the second item, so one Down leads to the
  // third.
  ui.Press(keys::Down, keys::Enter);
  EXPECT_EQ(menu.Run(ui.kit).code, 137);
  menu.CloseLevel(ui.kit);
  EXPECT_EQ(menu.open_levels(), 0);
  menu.Erase(ui.kit);
  EXPECT_EQ(ui.Dump(), before);
}

TEST_F(MenuTest, OpeningTakesTheMenuDelay) {
  menu.SetDelay(200);
  ui.Press(keys::Down, keys::Enter);
  menu.Run(ui.kit);
  EXPECT_GE(ui.Now(), 150);
}

}  // namespace
}  // namespace screen
