// The pair archive of a congress built through the real scorer: a names
// file imported, the pairs dispersed into two lines, the lists written and
// viewed. The expected files are worked out here from the names file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/shell/shell.h"

namespace scorer {
namespace {

using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::Home;
using screen::keys::Left;
using screen::keys::Right;
using testing::HasSubstr;

struct Entrant {
  const char* name1;  // UTF-8
  const char* name2;
  const char* city;
  int rank;  // both players'
};

// Sixteen pairs of three cities, ranks with ties, in the order of the file.
const Entrant kEntrants[] = {
    {"А.Соколов", "Б.Орлов", "Москва", 2},  {"В.Иванова", "Г.Петрова", "Тверь", -1},
    {"Д.Кузнецов", "Е.Волков", "Псков", 3}, {"Ж.Лебедев", "З.Новиков", "Москва", 0},
    {"И.Морозов", "К.Федоров", "Тверь", 4}, {"Л.Андреев", "М.Яковлев", "Псков", -2},
    {"Н.Белов", "О.Чернов", "Москва", 1},   {"П.Зайцев", "Р.Громов", "Тверь", 2},
    {"С.Ершов", "Т.Котов", "Псков", 5},     {"У.Медведев", "Ф.Гусев", "Москва", -1},
    {"Х.Титов", "Ц.Егоров", "Тверь", 3},    {"Ч.Жуков", "Ш.Ильин", "Псков", 1},
    {"Э.Баранов", "Ю.Фомин", "Москва", 0},  {"Я.Дьяков", "А.Абрамов", "Тверь", 4},
    {"Б.Воронин", "В.Лукин", "Псков", -2},  {"Г.Рябов", "Д.Сорокин", "Москва", 2},
};
constexpr int kEntrantCount = 16;

std::string Column(std::string cp866, std::size_t width) {
  cp866.resize(std::max(width, cp866.size()), ' ');
  return cp866;
}

std::string NamesLine(int number, const Entrant& e) {
  char head[8];
  std::snprintf(head, sizeof head, "%3d.", number);
  return head + Column(archive::ToCp866(e.name1), 21) + Column(archive::ToCp866(e.name2), 21) +
         Column(archive::ToCp866(e.city), 21) + std::to_string(e.rank);
}

// The congress numbers the dispersal into two lines gives: seeded by
// 100 + 20 * rank (ties in file order), dealt 1, 2, 2, 1, 1, 2, 2, 1, ...
std::vector<int> ExpectedNumbers() {
  std::vector<int> seeding(kEntrantCount);
  for (int k = 0; k < kEntrantCount; ++k) seeding[static_cast<std::size_t>(k)] = k;
  std::stable_sort(seeding.begin(), seeding.end(), [](int a, int b) { return kEntrants[a].rank < kEntrants[b].rank; });
  std::vector<int> numbers(kEntrantCount);
  int in_line[3] = {0, 0, 0};
  for (int j = 1; j <= kEntrantCount; ++j) {
    int line = (j % 4 == 1 || j % 4 == 0) ? 1 : 2;
    numbers[static_cast<std::size_t>(seeding[static_cast<std::size_t>(j - 1)])] = 100 * line + ++in_line[line];
  }
  return numbers;
}

class PairArchiveRun : public ::testing::Test {
 protected:
  PairArchiveRun() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь", "Псков"});
    archive::RewriteFile(dir / "abcpair.arx", std::vector<std::uint8_t>{});
    archive::TextFileWriter names(dir / "Names.txt");
    for (int k = 1; k <= kEntrantCount; ++k) {
      names.Line(NamesLine(k, kEntrants[k - 1]));
      if (k == 8) names.Line(archive::ToCp866(" 9x.Ошибка               Номера               Тверь                1"));
    }
    names.Commit();
  }

  void Run() {
    ProgramState state(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
    try {
      RunScorer(ui.kit, state);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
    }
  }

  archive::TempDir dir;
  screen::TestUi ui;
};

TEST_F(PairArchiveRun, SixteenPairsImportedDispersedIntoTwoLinesAndListed) {
  ui.Press(" ");  // no player archive
  // "Имена" / "Ввод из файла": the name offered, the bad line, the count.
  ui.Press(Right, Right, Right, Right, Right, Right, Home, Down, Down, Down, Down, Down, Enter);
  ui.Press(Enter);
  std::string bad, count;
  ui.Then([&] { bad = ui.Dump(); });
  ui.Press(" ");
  ui.Then([&] { count = ui.Dump(); });
  ui.Press(" ");
  // "Конгресс" / "Рассеивание участников": Pairs.rnk is missing, 2 lines, in seeding order.
  ui.Press(Left, Left, Left, Left, Left, Home, Down, Down, Down, Down, Enter);
  ui.Press(" ", Enter, "N");
  // "Печать" / "Cписок по линиям".
  std::string lines_view;
  ui.Press(Right, Right, Home, Down, Down, Down, Enter);
  ui.Then([&] { lines_view = ui.Dump(); });
  ui.Press(Esc);
  // "Имена" / "Список пар", then "Печать" / "Алфавитный список".
  ui.Press(Right, Right, Right, Home, Down, Down, Down, Down, Down, Down, Enter);
  std::string alpha_view;
  ui.Press(Left, Left, Left, Home, Down, Down, Enter);
  ui.Then([&] { alpha_view = ui.Dump(); });
  ui.Press(Esc);
  ui.Press(Esc, Esc, " ");
  Run();

  EXPECT_THAT(bad, HasSubstr("Запись Ошибка - Номера имеет неправильную структуру"));
  EXPECT_THAT(count, HasSubstr("Количество успешно импортированных записей :   16"));

  // The archive in congress-number order, every pair with its own record.
  const std::vector<int> numbers = ExpectedNumbers();
  std::vector<int> order(kEntrantCount);
  for (int k = 0; k < kEntrantCount; ++k) order[static_cast<std::size_t>(k)] = k;
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return numbers[static_cast<std::size_t>(a)] < numbers[static_cast<std::size_t>(b)]; });
  auto records = archive::ReadPairRecords(dir.path());
  ASSERT_EQ(records.size(), 17u);
  std::vector<archive::ParticipantEntry> participants;
  for (int i = 0; i < kEntrantCount; ++i) {
    const Entrant& e = kEntrants[order[static_cast<std::size_t>(i)]];
    const archive::PairRecord& r = records[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(archive::ToUtf8(r.name1), e.name1);
    EXPECT_EQ(r.congress_number, numbers[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
    EXPECT_EQ(r.rank1, e.rank);
    participants.push_back({static_cast<std::int16_t>(i + 1), r.congress_number});
  }
  EXPECT_EQ(archive::ReadParticipants(dir.path()), participants);
  EXPECT_EQ(archive::ReadSeeding(dir.path()).size(), 16u);

  // pairsort.lst: two lines of eight pairs with their mean ranks.
  std::vector<std::string> expected;
  for (int line = 1; line <= 2; ++line) {
    expected.push_back("           Линия " + std::to_string(line));
    int sum = 0;
    for (int i = 8 * (line - 1); i < 8 * line; ++i) {
      int k = order[static_cast<std::size_t>(i)];
      const Entrant& e = kEntrants[k];
      char number[16], rank[16];
      std::snprintf(number, sizeof number, "<%4d>.", numbers[static_cast<std::size_t>(k)]);
      std::snprintf(rank, sizeof rank, "%6.2f", static_cast<double>(e.rank));
      std::string names = archive::ToCp866(std::string(e.name1) + " - " + e.name2);
      expected.push_back(number + archive::ToUtf8(Column(names, 33) + Column(archive::ToCp866(e.city), 20)) + rank);
      sum += e.rank;
    }
    char mean[16];
    std::snprintf(mean, sizeof mean, "%7.3f", sum / 8.0);
    expected.push_back(std::string("       Средний разряд линии ") + mean);
  }
  std::vector<std::string> listing;
  for (const auto& line : archive::ReadTextLines(dir / "pairsort.lst")) listing.push_back(archive::ToUtf8(line));
  EXPECT_EQ(listing, expected);
  EXPECT_THAT(lines_view, HasSubstr(expected[1]));

  // abcpairs.lst: each pair once, under its first player's surname.
  auto alpha = archive::ReadTextLines(dir / "abcpairs.lst");
  ASSERT_EQ(alpha.size(), 18u);
  EXPECT_EQ(archive::ToUtf8(alpha[0]), "      Алфавитный список участников турнира");
  // "А.Абрамов" is a second player: the list starts with the first players' "Андреев".
  EXPECT_THAT(archive::ToUtf8(alpha[2]), testing::StartsWith("Л.Андреев - М.Яковлев"));
  EXPECT_THAT(archive::ToUtf8(alpha[17]), testing::StartsWith("Х.Титов - Ц.Егоров"));
  EXPECT_THAT(alpha_view, HasSubstr("Алфавитный список участников турнира"));
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

TEST_F(PairArchiveRun, ANewArchiveEndsWithTheDispersalOfItsPairs) {
  ui.Press(" ");  // no player archive
  // "Имена" / "Создание нового архива ": 5 pairs, then the dispersal asks.
  ui.Press(Right, Right, Right, Right, Right, Right, Home, Down, Down, Down, Enter);
  ui.Press("5", Enter);
  std::string lines_prompt;
  ui.Press(" ");  // Pairs.rnk is missing
  ui.Then([&] { lines_prompt = ui.Dump(); });
  ui.Press("1", Enter);  // one line: no shuffle question
  ui.Press(Esc, Esc, " ");
  Run();
  EXPECT_THAT(lines_prompt, HasSubstr("Сколько линий сформировать ? 2"));
  std::vector<int> numbers;
  for (const auto& r : archive::ReadPairRecords(dir.path())) numbers.push_back(r.congress_number);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(archive::ReadSeeding(dir.path()), (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
  auto listing = archive::ReadTextLines(dir / "pairsort.lst");
  ASSERT_EQ(listing.size(), 6u);  // one line: no heading, five rows and the mean
  EXPECT_EQ(archive::ToUtf8(listing[5]), "       Средний разряд линии   5.000");
}

}  // namespace
}  // namespace scorer
