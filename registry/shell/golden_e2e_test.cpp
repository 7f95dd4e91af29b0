// The registry's main screens as the director sees them, whole: each test
// brings one screen to its normal state and compares every row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/screen/test_ui.h"
#include "registry/shell/shell.h"

namespace registry {
namespace {

using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F1;
using screen::keys::F2;
using screen::keys::Right;

// NewPlayer fills every field that is not set here, so the parts of the card no test mentions show
// its defaults. The literals are UTF-8 and the record holds CP866, hence the conversion of both
// names. The city is a code, the place of the city in the list the fixture writes: 2 gives Тверь.
archive::PlayerRecord Member(std::int16_t n, const char* surname, const char* first, std::uint8_t city) {
  archive::PlayerRecord p = archive::NewPlayer(n);
  p.surname = archive::ToCp866(surname);
  p.first_name = archive::ToCp866(first);
  // Works on the two names already converted above, so it has to stay after them: Игорь and Петров
  // give И.Петров, the form the card shows under "Фамилия с инициалами".
  p.initials_surname = archive::InitialsSurname(p.first_name, p.surname);
  p.city_code = city;
  return p;
}

// GoogleTest constructs this fixture anew for each test, so every test has its own directory and
// its own key script. A test first queues keys with ui.Press and checks with Expect, in the order
// they are to happen, and calls Run last; until then nothing of the registry has been executed.
class RegistryScreen : public ::testing::Test {
 protected:
  // The files have to be on disk before Run, because RunRegistry opens them at start-up and takes
  // its player and index counts from them.
  RegistryScreen() {
    // The place in this list is the city code: 0 is Россия, the whole country, 1 is Москва and 2
    // is Тверь. Reordering the list changes the city names on the card, in the alphabetical list
    // and in the chooser.
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь"});
    // The numbers run against the alphabet on purpose of the list screen's check: by surname the
    // players come out as 2, 3, 1, so a list in plain record order would not match.
    archive::testing::WritePlayers(dir.path(), {Member(1, "Петров", "Игорь", 1), Member(2, "Андреева", "Елена", 2),
                                                Member(3, "Волков", "Дмитрий", 1)});
    // Comes after WritePlayers, since the index has to describe the records just written.
    archive::RebuildIndex(dir.path(), true);
  }
  // Runs the registry over the keys queued; the screen is compared where
  // Expect was queued.
  void Run() {
    // The date is fixed because the card prints years taken from it: "До 2026 года", "За 2026 г."
    // and the rating columns 2023 to 2026. With today's date kCard would stop matching at the turn
    // of the year.
    ProgramState state(dir.path(), Date{2026, 3, 7});
    try {
      // Returns only when the script has led the main loop to its end, so each test closes with
      // enough Esc keys to leave its screens and then the menu. No action table is passed, so the
      // tests run the real StandardActions.
      RunRegistry(ui.kit, state, printer);
    } catch (const screen::ScriptEnded&) {
      // Reached when the registry asks for a key and the script has none left, usually because a
      // screen took more keys than the test expected. The dump shows which screen was waiting.
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
    }
  }
  // The check runs later, inside Run, and the lambda keeps only a view of the text. The golden
  // must therefore outlive the call: the constants in this file do, being views of string
  // literals, while a temporary std::string would be gone by then.
  void Expect(std::string_view golden) {
    ui.Then([this, golden] { EXPECT_TRUE(ui.ScreenIs(golden)); });
  }

  // Declared before the other members, so it is destroyed after them.
  archive::TempDir dir;
  screen::TestUi ui;
  // RunRegistry takes its printer by reference, so a port has to exist even though no test here
  // prints.
  NoPrinter printer;
};

// The first row of the screen is the line after the opening bracket, and 25 rows follow: the bar
// on row 1, the shaded title screen on rows 2 to 24 and the help line of the selected item on row
// 25. The title and "1.0" come from the constants in shell.h, so a new version number has to be
// entered here too. Copy menu names rather than retype them: some hold Latin look-alike letters,
// and a retyped row can look the same and still differ.
constexpr std::string_view kMenu = R"(
Игроки  Классификация  Пары  Разное  Базы  Города  Регионы                 Выход
╔════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║ Коррекция  ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║ Список     ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║ Сортировка ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║ Пересчет   ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
╚════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░╔══════════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░║        Архив игроков КВАМ        ║░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░║            Версия 1.0            ║░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░║    Регистрационные карточки,     ║░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░║     взносы и рейтинг игроков     ║░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░║      Выберите режим работы       ║░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 Коррекция и пополнение архива
)";

// No action runs in this test. The menu handles the keys itself, and the closing Esc makes
// MainLoop leave before it looks up a code.
TEST_F(RegistryScreen, MenuWithItsFirstSubmenu) {
  ui.Press(Enter);  // "Игроки" pulled down
  Expect(kMenu);
  ui.Press(Esc, Esc);
  Run();
}

// Only the number, the names and the city come from Member. The years follow the date given in
// Run: three full years before 2026 and 2026 itself make the four rating columns. The remaining
// values belong to a new record, so a changed default in NewPlayer shows up here.
constexpr std::string_view kCard = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║   РЕГИСТРАЦИОННАЯ КАРТОЧКА ЧЛЕНА КВАМ   Регистрационный номер    1           ║
║ Код города    1   Город   Москва                Краткое название             ║
║ (0 - новый город)    Статус в КВАМ   4 Городской статус                      ║
║    Фамилия                     Имя                Отчество                   ║
║  Петров                    Игорь                                             ║
║ Дата рождения. Год  1900    Месяц 1   Число 1           Год начала игры 1980 ║
║  Фамилия с инициалами И.Петров                                               ║
║  Семейное положение, дети                                                    ║
║  Образование Высшее                                                          ║
║  Место работы и должность                                                    ║
║                                                                              ║
║  Домашний адрес                                                              ║
║ Домашний телефон  0        Рабочий телефон   0                               ║
║ Призовые баллы     0           Баллы EBL  0           Мастерские баллы     0 ║
║ До 2026 года 0       За 2026 г.  Mестные  0       выездные 0                 ║
║ Разряд  5                                         Текущий рейтинг  0         ║
║ Рейтинговые очки за 3 года  2023  0     2024  0     2025  0     2026  0      ║
║ Взнос за год  0    руб.            1   2   3   4   5   6   7   8   9  10     ║
║ Всего рейтинговых турниров 0     0   0   0   0   0   0   0   0   0   0       ║
║ Пол (1 - мужской, 2 - женский)   1 Мужской                                   ║
║                                                                              ║
║                                                                              ║
╚══════════════════════════════════════════════════════════════════════════════╝
F2 Город F3 Статус F4 Помощь F5 Печать F6 Архив F7 Справка F8 Звук F10/ESC Выход
)";

// Goes through WithPlayers and the registration card action. The Esc keys leave the card, the
// number question, the submenu and the bar; the submenu is still open after the action because
// kCard is not among the codes that close a level.
TEST_F(RegistryScreen, CardOfAPlayer) {
  ui.Press(Enter, Enter);  // "Игроки", "Коррекция"
  ui.Press("1", Enter);    // the card of player 1
  Expect(kCard);
  ui.Press(Esc, Esc, Esc, Esc);
  Run();
}

// The blank lines count as rows: the city stands on row 20, the number on row 22 and the key help
// on row 25, so removing a blank line shifts everything below it. The city reads Россия because
// RunRegistry sets the chosen city to 0 at the start of a run.
constexpr std::string_view kNumberQuestion = R"(



















                 Город, по которому ведется алфавитный выбор (<F1>) : Россия

                 Очередной игрок (0 - новый) 1


F1 Выбор по алфавиту F2 Смена города F10/ESC Выход
)";

// Sorted by surname, so the record numbers read 2, 3, 1. Players of both cities are listed because
// the chosen city is still Россия, the whole country.
constexpr std::string_view kAlphabeticalList = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║   2.Андреева Елена                              Тверь                        ║
║   3.Волков Дмитрий                              Москва                       ║
║   1.Петров Игорь                                Москва                       ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
╚════════════════════════════ <F1> - описание клавиш ══════════════════════════╝
)";

// Two checks in one run: each compares the screen as it stands when the script reaches it, so the
// first sees the question before F1 is taken. The list opens above the question, which is why
// leaving it still needs the full four Esc keys.
TEST_F(RegistryScreen, NumberQuestionUnderTheCardAndTheAlphabeticalList) {
  ui.Press(Enter, Enter);  // "Игроки", "Коррекция"
  Expect(kNumberQuestion);
  ui.Press(F1);
  Expect(kAlphabeticalList);
  ui.Press(Esc, Esc, Esc, Esc);
  Run();
}

// The chooser covers the right part of the number question, so row 20 is cut off at "алфавитн"
// while the rest stays visible. Code 0 is not listed as a city; the line at the bottom offers the
// whole country under ESC instead. A change to the question's texts has to be made both here and
// in kNumberQuestion.
constexpr std::string_view kCityChooser = R"(
                                                    ┌──────────────────────────┐
                                                    │  1.Москва                │
                                                    │  2.Тверь                 │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                                                    │                          │
                 Город, по которому ведется алфавитн│                          │
                                                    │                          │
                 Очередной игрок (0 - новый) 1      │                          │
                                                    │                          │
                                                    │   ESC - Вся Россия       │
F1 Выбор по алфавиту F2 Смена города F10/ESC Выход  └──────────────────────────┘
)";

// F2 is the city change named on the question's help row. The first Esc closes the chooser, and
// the others lead back out through the question and the menu.
TEST_F(RegistryScreen, CityChooserFromTheNumberQuestion) {
  ui.Press(Enter, Enter);  // "Игроки", "Коррекция"
  ui.Press(F2);
  Expect(kCityChooser);
  ui.Press(Esc, Esc, Esc, Esc);
  Run();
}

// The three lines the test writes give "Строки : 1 - 3", and the empty second one keeps its own
// row. The position and line counters start at 1.
constexpr std::string_view kBrowser = R"(
╔════════════════════     Просмотр файла (F1 - помощь)     ════════════════════╗
║                K Л А С С И Ф И К А Ц И Я                                     ║
║                                                                              ║
║   1.И.Петров  4     7    120                                                 ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
 Строки : 1 - 3   Поз. :   1 Строка : 1
)";

// The utility's bar replaces the top border and its help line replaces the counters on row 25,
// while the rows between are those of kBrowser. A change to the test's list therefore has to be
// made in both constants.
constexpr std::string_view kPrinterUtility = R"(
Помощь  Страница  Поля  Шрифт  Плотность  Печать  Статус  Тест            Конец
║                K Л А С С И Ф И К А Ц И Я                                     ║
║                                                                              ║
║   1.И.Петров  4     7    120                                                 ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
 Описание работы программы
)";

// The list is written by hand instead of being made by a classification run, so the test depends
// on the browser and not on the ranking rules.
TEST_F(RegistryScreen, BrowserOfAListAndItsPrinterUtility) {
  archive::TextFileWriter list(dir / "rank.lst");
  for (const char* line : {"                K Л А С С И Ф И К А Ц И Я ", "", "   1.И.Петров  4     7    120"})
    list.Line(archive::ToCp866(line));
  // Has to come before Run, which looks for the file. The writer is still in scope while Run
  // works, so leaving the write to its destructor would be too late.
  list.Commit();
  // Right moves from "Игроки" to "Классификация", Enter pulls its submenu down, and two Down keys
  // reach the third item. An item added above "Просмотр" needs one more Down.
  ui.Press(Right, Enter, Down, Down, Enter);  // "Классификация", "Просмотр"
  ui.Press(Enter, Enter);                     // rank.lst, and OK
  Expect(kBrowser);
  ui.Press(F2);
  Expect(kPrinterUtility);
  ui.Press(Esc, Esc, Esc, Esc, Esc, Esc);
  Run();
}

}  // namespace
}  // namespace registry
