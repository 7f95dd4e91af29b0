/*
 * Checks the built menu against literal names, columns, corners and codes, so that an accidental
 * edit of the table shows up. Most checks look an item up by its code with PathToCode and compare
 * the chain or its last item. The last test walks the whole tree and shows that the codes and the
 * items without a submenu match one to one.
 */
#include "scorer/shell/menu_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using archive::ToCp866;
using archive::ToUtf8;

std::string Utf8(std::string_view cp866) { return ToUtf8(cp866); }

std::vector<std::string> NamesOnPath(int code) {
  std::vector<std::string> names;
  for (const MenuItem* item : PathToCode(MainMenuTree(), code)) names.push_back(Utf8(item->name));
  return names;
}

TEST(MenuTree, TopBarNamesColumnsAndCodes) {
  struct Top {
    const char* name;
    int column, code;
  };
  const Top expected[] = {{"Cессия", 1, 1},  {"Конгресс", 10, 2},   {"Сервис", 21, 3},
                          {"Печать", 29, 4}, {"Разное", 37, 5},     {"Принтер", 46, 44},
                          {"Имена", 56, 6},  {"Инструкция", 64, 9}, {"Выход ", 76, 6}};
  const auto& bar = MainMenuTree();
  // Stops the test on a size mismatch, since the loop indexes expected by bar position.
  ASSERT_EQ(bar.size(), std::size(expected));
  for (std::size_t i = 0; i < bar.size(); ++i) {
    EXPECT_EQ(bar[i].name, ToCp866(expected[i].name)) << i;
    EXPECT_EQ(bar[i].position, expected[i].column) << i;
    EXPECT_EQ(bar[i].code, expected[i].code) << i;
    EXPECT_EQ(bar[i].selection, 1);
  }
  // In UTF-8 source the Latin and the Cyrillic letter look alike; comparing with the one-byte 'C'
  // settles which one is stored.
  EXPECT_EQ(bar[0].name[0], 'C');  // Latin C
  EXPECT_FALSE(bar.back().opens_submenu());
  EXPECT_EQ(bar.back().help, ToCp866("Конец работы"));
}

TEST(MenuTree, PathsToReturnedCodes) {
  EXPECT_THAT(NamesOnPath(74), testing::ElementsAre("Принтер", "Текст", "17 букв на дюйм"));
  EXPECT_THAT(NamesOnPath(137), testing::ElementsAre("Cессия", "Выбор сессии"));
  EXPECT_THAT(NamesOnPath(35), testing::ElementsAre("Разное", "Меню"));
  EXPECT_THAT(NamesOnPath(127), testing::ElementsAre("Печать", "Cписок по линиям"));
  EXPECT_THAT(NamesOnPath(6), testing::ElementsAre("Выход "));
  EXPECT_THAT(NamesOnPath(28), testing::ElementsAre("Конгресс", "Коэффициенты сессий", "Все сессии"));
  // 44 is the code of "Принтер" on the bar, which opens a submenu and so is not found.
  EXPECT_TRUE(PathToCode(MainMenuTree(), 44).empty());
  EXPECT_TRUE(PathToCode(MainMenuTree(), 70).empty());
}

TEST(MenuTree, SubmenuCornersRowsAndHelpLines) {
  auto path = PathToCode(MainMenuTree(), 73);
  // The three levels are indexed below, so a shorter chain must end the test here.
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0]->submenu_column, 41);
  EXPECT_EQ(path[0]->submenu_row, 2);
  EXPECT_EQ(path[1]->submenu_column, 40);
  EXPECT_EQ(path[1]->submenu_row, 9);
  EXPECT_EQ(path[2]->position, 3);
  EXPECT_TRUE(path[2]->help.empty());
  auto weights = PathToCode(MainMenuTree(), 27);
  EXPECT_EQ(weights[1]->submenu_column, 7);
  EXPECT_EQ(weights[1]->submenu_row, 7);
  EXPECT_EQ(Utf8(PathToCode(MainMenuTree(), 17).back()->help), "Полная история игры пар в сеccии - просмотр и печать");
  EXPECT_EQ(Utf8(PathToCode(MainMenuTree(), 42).back()->name), "Создание нового архива ");
  EXPECT_EQ(PathToCode(MainMenuTree(), 42).back()->help[0], 'C');
  EXPECT_EQ(Utf8(PathToCode(MainMenuTree(), 32).back()->name), "Обнуление данных ");
  EXPECT_EQ(Utf8(PathToCode(MainMenuTree(), 10).back()->help), "Можно изменить некоторыe параметры");
  EXPECT_EQ(Utf8(PathToCode(MainMenuTree(), 13).back()->name), "Итоги cессии");
}

TEST(MenuTree, EveryReturnedCodeIsReachedOnce) {
  // A new menu item that returns a code must be added here, or the count at the end fails.
  const std::set<int> codes = {14,  15, 16, 18, 34, 38, 137, 19, 20, 26, 27, 28, 31, 37, 17, 33, 25, 237, 13, 125, 126,
                               127, 10, 35, 24, 50, 51, 71,  72, 73, 74, 49, 80, 29, 30, 32, 42, 36, 39,  21, 9,   6};
  for (int code : codes) EXPECT_FALSE(PathToCode(MainMenuTree(), code).empty()) << code;
  int leaves = 0;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const std::vector<MenuItem>&)> count = [&](const std::vector<MenuItem>& items) {
    // The cast gives both branches the type void, as the conditional operator needs here.
    for (const auto& item : items) item.opens_submenu() ? count(item.submenu) : void(++leaves);
  };
  count(MainMenuTree());
  // Each code was found on some item, and an item has one code, so equal counts leave no room for
  // a duplicate or an unlisted code.
  EXPECT_EQ(leaves, static_cast<int>(codes.size()));
}

}  // namespace
}  // namespace scorer
