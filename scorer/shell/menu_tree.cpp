/*
 * Builds the scorer's main menu as one nested constant table and looks up items in it by the code
 * they return. The Item helpers make single entries, BuildTree nests them into bar, submenus and
 * inner submenus, and MainMenuTree keeps the one finished copy for the life of the program.
 * PathToCode walks such a tree depth first and returns pointers into it, so these stay usable only
 * as long as the tree itself is alive and unchanged.
 */
#include "scorer/shell/menu_tree.h"

#include "common/archive/cp866.h"
#include "scorer/state/menu_codes.h"

namespace scorer {

using namespace menu_code;

using namespace archive::literals;

namespace {

// Makes an item that returns its code: the submenu stays empty, which is what opens_submenu()
// tests, and the selection letter stays the first. Name and help are kept as views, so the text
// behind them must outlive the item.
MenuItem Item(std::string_view name, int position, int code, std::string_view help) {
  MenuItem item;
  item.name = name;
  item.position = position;
  item.code = code;
  item.help = help;
  return item;
}

// Makes an item that opens a submenu, with column and row as the submenu's top-left corner. The
// list must not be empty, or the item would count as one that returns its code.
MenuItem Item(std::string_view name, int position, int code, std::string_view help, int column, int row,
              std::vector<MenuItem> submenu) {
  MenuItem item = Item(name, position, code, help);
  item.submenu_column = column;
  item.submenu_row = row;
  // The list was taken by value, so moving it hands over the nested items without copying the
  // whole subtree again.
  item.submenu = std::move(submenu);
  return item;
}

// Position means a column for the bar items and a row counted from 1 inside a submenu, so
// inserting a submenu line means renumbering those below it. Codes of items without a submenu must
// differ from each other, because a lookup stops at the first match. That is why "Выбор сессии"
// has a separate code in each of its three menus.
std::vector<MenuItem> BuildTree() {
  // The labels mix Latin and Cyrillic letters that look the same but have different CP866 bytes,
  // as in the Latin C of "Cессия". Retyping a label or trimming its trailing blank changes the
  // bytes that the tests compare.
  return {
      Item("Cессия"_cp, 1, kSessionBar, "Ввод, коррекция бланков, расчет, просмотр результатов пар"_cp, 1, 2,
           {
               Item("Ввод параметров"_cp, 1, kNewSession, "Инициализация новой сессии и ввод результатов"_cp),
               Item("Продолжение ввода"_cp, 2, kContinueEntry, "Продолжить прерванный ввод для выбранной сессии"_cp),
               Item("Корректировка бланков"_cp, 3, kCorrectTravellers, "Исправление или просмотр отдельных бланков"_cp),
               Item("Пересчет сессии"_cp, 4, kRecount,
                    "Подсчет результатов по ранее введенным бланкам без пересчета бланков"_cp),
               Item("Номера пар"_cp, 5, kPairNumbers, "Ручной ввод или корректировка номеров пар в бланках"_cp),
               Item("Импорт данных"_cp, 6, kImport, "Ввод в бланки данных, подготовленных на другом компьютере"_cp),
               Item("Выбор сессии"_cp, 7, kSelectSession, "Выбор сессии для обработки"_cp),
           }),
      Item("Конгресс"_cp, 10, kCongressBar, "Обслуживание конгресса из нескольких сессий"_cp, 5, 2,
           {
               Item("Сформировать итоги"_cp, 1, kCongressTotals, "Формируется файл с итогами после N сессий"_cp),
               Item("Полная таблица"_cp, 2, kFullTable, "Сформировать полную таблицу со всеми результатами"_cp),
               Item("Параметры конгресса"_cp, 3, kCongressParameters, "Ввод количества сессий в конгрессе"_cp),
               Item("Коэффициенты сессий"_cp, 4, kWeightsMenu, "Изменить весовые коэффициенты сессий в конгрессе"_cp, 7,
                    7,
                    {
                        Item("Конкретная сессия"_cp, 1, kSessionWeight,
                             "Изменить весовой коэффициент выбранной сессии"_cp),
                        Item("Все сессии"_cp, 2, kAllSessionWeights, "Изменить весовые коэффициенты всех сессий"_cp),
                    }),
               Item("Рассеивание участников"_cp, 5, kDispersal,
                    "Участники конгресса распределяются по разряду на линии"_cp),
               Item("Выбор сессии"_cp, 6, kSelectSessionInCongress, "Выбор сессии для обработки"_cp),
           }),
      Item("Сервис"_cp, 21, kServiceBar, "Служебные программы обработки результатов"_cp, 10, 2,
           {
               Item("Просмотр результатов пар"_cp, 1, kPairHistory,
                    "Полная история игры пар в сеccии - просмотр и печать"_cp),
               Item("Ввод контрактов"_cp, 2, kContracts, "Ввод и корректировка контрактов"_cp),
               Item("Формирование протоколов"_cp, 3, kProtocols,
                    "Формирование результатов всех или отдельных сдач в сессии"_cp),
               Item("Выбор сессии"_cp, 4, kSelectSessionInService, "Выбор сессии для обработки"_cp),
           }),
      Item(
          "Печать"_cp, 29, kPrintBar, "Просмотр сформированных данных и вывод на печать"_cp, 22, 2,
          {
              Item("Итоги cессии"_cp, 1, kSessionResultFiles, "Просмотр на экране, вывод на принтер итогов турнира"_cp),
              Item("Файлы сдач"_cp, 2, kDealFiles, "Вывод на экран результатов сдач в сессии"_cp),
              Item("Алфавитный список"_cp, 3, kAlphabeticalList,
                   "Список участников конгресса, упорядоченный по алфавиту"_cp),
              Item("Cписок по линиям"_cp, 4, kLineList, "Список участников конгресса с номерами по линиям"_cp),
          }),
      Item("Разное"_cp, 37, kMiscBar, "Описание, настройка, ранг турнира"_cp, 30, 2,
           {
               Item("Настройка вывода"_cp, 1, kOutputSettings, "Можно изменить некоторыe параметры"_cp),
               Item("Меню"_cp, 2, kMenuDelay, "Изменяется задержка открытия пунктов главного меню"_cp),
               Item("Ранг турнира"_cp, 3, kTournamentRank,
                    "Определение ранга турнира для подсчета мастерских баллов и рейтинга"_cp),
           }),
      Item("Принтер"_cp, 46, kPrinter, "Обслуживание принтера"_cp, 41, 2,
           {
               Item("Страница"_cp, 1, kPageLength, "Длина страницы и включение/выключение контроля конца бумаги"_cp),
               Item("Поля"_cp, 2, kMargins, "Установка правого и левого полей печати"_cp),
               Item("Текст"_cp, 3, kPrinterText, "Тип букв при точечной печати"_cp, 40, 9,
                    {
                        Item("10 букв на дюйм"_cp, 1, kPitch10, ""_cp),
                        Item("12 букв на дюйм"_cp, 2, kPitch12, ""_cp),
                        Item("15 букв на дюйм"_cp, 3, kPitch15, ""_cp),
                        Item("17 букв на дюйм"_cp, 4, kPitch17, ""_cp),
                    }),
               Item("Отменить все"_cp, 4, kResetPrinter, "Все уникальные установки сбрасываются"_cp),
               Item("Плотность"_cp, 5, kLineSpacing, "Установка промежутка между строками"_cp),
           }),
      Item("Имена"_cp, 56, kNamesBar, "Работа с именами участников конгресса"_cp, 52, 2,
           {
               Item("Корректировка архива"_cp, 1, kEditPairArchive, "Корректировка пар в архиве"_cp),
               Item("Обновление архива"_cp, 2, kUpdatePairArchive,
                    "Обновление парного архива по данным архива игроков"_cp),
               Item("Обнуление данных "_cp, 3, kClearSessionData, "Обнуление данных по сессиям в парном архиве"_cp),
               Item("Создание нового архива "_cp, 4, kCreateArchive,
                    "Cоздается пустой парный архив. Его в дальнейшем следует заполнить"_cp),
               Item("Реорганизация архива"_cp, 5, kReorganiseArchive,
                    "Сортировка пар по номерам в конгрессе. Необходима при ручной корректировке"_cp),
               Item("Ввод из файла"_cp, 6, kNamesFromFile,
                    "Организация архива пар с помощью подготовленного текстового файла"_cp),
               Item("Список пар"_cp, 7, kPairList,
                    "Сформировать для печати алфавитный список пар с номерами в конгрессе"_cp),
           }),
      Item("Инструкция"_cp, 64, kInstructions, "Описание работы с программой"_cp),
      Item("Выход "_cp, 76, kExit, "Конец работы"_cp),

  };
}

// Depth-first search that keeps the current chain in path. On true, path holds the items from the
// top level down to the match; on false, it is exactly as it was on entry. For "17 букв на дюйм"
// it ends as "Принтер", "Текст" and the item itself.
bool FindPath(const std::vector<MenuItem>& items, int code, std::vector<const MenuItem*>& path) {
  for (const MenuItem& item : items) {
    // Pushed before the test, so that a match at any depth already has all its parents in path and
    // can return at once.
    path.push_back(&item);
    // An item with a submenu is only searched, its own code is not compared. "Имена" and "Выход "
    // can therefore share a code: the search enters the first, finds no match inside, and goes on
    // to the second.
    if (item.opens_submenu() ? FindPath(item.submenu, code, path) : item.code == code) return true;
    // Takes off the item that led nowhere; without this, dead branches would stay in the chain.
    path.pop_back();
  }
  return false;
}

}  // namespace

const std::vector<MenuItem>& MainMenuTree() {
  // Built on the first call and initialised once even if threads race for it. Later calls return
  // the same object, so item addresses stay valid between calls.
  static const std::vector<MenuItem> tree = BuildTree();
  return tree;
}

// The pointers refer to elements of bar, so bar must not be a temporary. Check the result for
// empty before taking its last item.
std::vector<const MenuItem*> PathToCode(const std::vector<MenuItem>& bar, int code) {
  std::vector<const MenuItem*> path;
  // The return value is not needed: a failed search leaves path empty, as it started.
  FindPath(bar, code, path);
  return path;
}

}  // namespace scorer
