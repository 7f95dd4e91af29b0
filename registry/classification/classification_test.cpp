#include "registry/classification/classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/archive/cp866.h"

namespace registry {
namespace {

using namespace archive::literals;
using archive::ClassRecord;
using archive::PlayerRecord;

const Date kToday{2024, 3, 5};

// The surname is the text after the first two bytes, an initial and its point, which works because
// CP866 uses one byte a letter. Master points are recomputed after before is set, so with no other
// points before becomes the total. Each player is 64 at kToday and of status 1 unless a test
// changes it.
PlayerRecord Player(int n, std::string_view initials, long double rank, int prize, int before = 0) {
  PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(n));
  p.surname = std::string(initials.substr(2));
  p.initials_surname = std::string(initials);
  p.rank = rank;
  p.prize_points = static_cast<std::uint16_t>(prize);
  p.master_points_before = static_cast<std::int16_t>(before);
  archive::RecomputeMasterPoints(p);
  p.birth_year = 1960;
  p.birth_month = 4;
  p.birth_day = 9;
  p.status = 1;
  return p;
}

// Places players by position, not by their number, so a test must pass them in the order 1, 2, 3
// for lookups to find the right one.
PlayersByNumber Archive(std::vector<PlayerRecord> players) {
  PlayersByNumber out{archive::NewPlayer(0)};
  for (auto& p : players) out.push_back(std::move(p));
  return out;
}

std::vector<ClassRecord> Sorted(const PlayersByNumber& players, int kind) {
  ClassificationSettings s;
  s.sort_kind = kind;
  auto table = CollectClassification(ClassifyMode::kFull, s, kToday, players, std::nullopt);
  SortClassification(table, kind);
  return table;
}

// The passes of adjacent exchanges the order is defined by, key after key.
void ExchangeSort(std::vector<ClassRecord>& t, int kind) {
  auto pass = [&](auto out_of_order) {
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (out_of_order(t[i], t[i + 1])) {
          std::swap(t[i], t[i + 1]);
          exchanged = true;
        }
      }
    }
  };
  if (kind == 1) {
    pass([](const ClassRecord& a, const ClassRecord& b) { return a.rank_times_ten > b.rank_times_ten; });
    pass([](const ClassRecord& a, const ClassRecord& b) {
      return a.rank_times_ten == b.rank_times_ten && a.prize_points < b.prize_points;
    });
    pass([](const ClassRecord& a, const ClassRecord& b) {
      return a.rank_times_ten == b.rank_times_ten && a.prize_points == b.prize_points &&
             a.master_points_total < b.master_points_total;
    });
    return;
  }
  pass([kind](const ClassRecord& a, const ClassRecord& b) {
    switch (kind) {
      case 5: return a.rating < b.rating;
      case 6: return a.master_points_of_year < b.master_points_of_year;
      case 7: return a.away_master_points < b.away_master_points;
      default: return a.master_points_total < b.master_points_total;
    }
  });
}

TEST(SortClassification, GivesTheOrderOfTheExchangePassesForEveryKind) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> rank(0, 4), small(0, 5);
  std::vector<ClassRecord> table;
  for (int n = 1; n <= 300; ++n) {
    ClassRecord e;
    e.number = static_cast<std::int16_t>(n);
    e.rank_times_ten = static_cast<std::int16_t>(std::array{-25, 0, 5, 30, 60}[rank(random)]);
    e.prize_points = static_cast<std::uint8_t>(small(random));
    e.master_points_total = static_cast<std::int16_t>(small(random));
    e.master_points_of_year = static_cast<std::int16_t>(small(random));
    e.away_master_points = static_cast<std::int16_t>(small(random));
    e.rating = static_cast<std::uint16_t>(small(random) * 20000);  // above 32767 as well
    table.push_back(e);
  }
  for (int kind : {1, 3, 5, 6, 7}) {
    auto fast = table, slow = table;
    SortClassification(fast, kind);
    ExchangeSort(slow, kind);
    EXPECT_EQ(fast, slow) << "kind " << kind;
  }
}

TEST(Classification, DefaultViewListsEveryPlayerEvenTheVeryOld) {
  PlayerRecord old = Player(2, "С.Старый"_cp, 3, 0);
  // 2024 - 1901 is 123 years, over the widest limit of 99, so the player stays only as long as no
  // filter is active.
  old.birth_year = 1901;
  PlayerRecord empty = Player(3, "П.Пусто"_cp, 3, 0);
  empty.surname = std::string(archive::EmptySlotSurname());
  PlayersByNumber players = Archive({Player(1, "А.Первый"_cp, 2, 1), old, empty});
  ClassificationSettings s;
  auto file = CollectClassification(ClassifyMode::kFull, s, kToday, players, std::nullopt);
  ASSERT_EQ(file.size(), 2u);  // the empty slot is not a player
  auto view = CollectClassification(ClassifyMode::kView, s, kToday, players, file);
  EXPECT_EQ(view.size(), 2u);
  s.age_to = 98;  // now a selection: the player of 123 years goes
  EXPECT_EQ(CollectClassification(ClassifyMode::kView, s, kToday, players, file).size(), 1u);
}

// A missing file and an empty one must both lead to the archive. The ranks 1, 6, 3 are out of
// order on purpose: numbers 1, 2, 3 in the result show that collecting does not sort.
TEST(Classification, AViewWithoutAFileFollowsTheArchiveOrder) {
  PlayersByNumber players =
      Archive({Player(1, "В.Вий"_cp, 1, 0), Player(2, "А.Алов"_cp, 6, 0), Player(3, "Б.Бор"_cp, 3, 0)});
  const std::optional<std::vector<ClassRecord>> files[] = {std::nullopt, std::vector<ClassRecord>{}};
  for (const auto& file : files) {
    std::vector<int> numbers;
    for (const auto& e : CollectClassification(ClassifyMode::kView, {}, kToday, players, file))
      numbers.push_back(e.number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  }
}

TEST(ClassificationList, RatingWithTheTenTournamentsUnderEachPlayer) {
  PlayerRecord p = Player(1, "А.Алов"_cp, 2, 0);
  p.rating_points = {4, 8, 12, 30};
  p.rating = 46;
  for (int i = 0; i < 10; ++i) p.tournament_results[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  PlayersByNumber players = Archive({p});
  // Status limit 1 keeps the legend away and kind 5 prints no totals, so the player's two lines
  // are the last of the list.
  ClassificationSettings s{.sort_kind = 5, .status_limit = 1, .ten_tournaments = true};
  auto list = ClassificationList(Sorted(players, 5), s, kToday, players, {});
  ASSERT_GE(list.size(), 2u);
  // The name field ends at 26 characters, then come four ratings of width 6 and the total of width
  // 7.
  EXPECT_EQ(list[list.size() - 2], std::string("   1.А.Алов               "_cp) + "     4     8    12    30     46");
  EXPECT_EQ(list.back(), std::string(24, ' ') + "   0   1   2   3   4   5   6   7   8   9");
}

TEST(Classification, ViewFiltersByCitySexStatusAgeAndYearsOfPlay) {
  PlayerRecord a = Player(1, "А.Алов"_cp, 2, 0), b = Player(2, "Б.Белова"_cp, 2, 0), c = Player(3, "В.Вов"_cp, 2, 0);
  b.female = true;
  b.city_code = 2;
  c.status = 4;
  c.birth_year = 2000;
  c.first_year_of_play = 2020;
  PlayersByNumber players = Archive({a, b, c});
  auto file = CollectClassification(ClassifyMode::kFull, {}, kToday, players, std::nullopt);
  struct Case {
    ClassificationSettings s;
    std::vector<int> numbers;
  } cases[] = {
      {{.city = 2}, {2}},
      {{.sex = 1}, {1, 3}},
      {{.sex = 2}, {2}},
      {{.status_limit = 3}, {1, 2}},
      {{.age_from = 0, .age_to = 30}, {3}},
      {{.age_from = 0, .age_to = 64}, {1, 2, 3}},  // 64 years old: the upper limit keeps him
      {{.age_from = 0, .age_to = 63}, {3}},
      {{.years_of_play_from = 0, .years_of_play_to = 10}, {3}},
      {{.years_of_play_from = 11}, {1, 2}},
  };
  for (const auto& c : cases) {
    std::vector<int> numbers;
    for (const auto& e : CollectClassification(ClassifyMode::kView, c.s, kToday, players, file))
      numbers.push_back(e.number);
    EXPECT_EQ(numbers, c.numbers);
  }
}

// Player 1 is in the archive but not in the file and must not appear. Number 9 lies past the end
// of the archive, so its entry has to come back unchanged.
TEST(Classification, UpdateRefreshesTheFilesPlayersAndKeepsOneMissingFromTheArchive) {
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, 2, 3), Player(2, "Б.Бор"_cp, 3, 4)});
  ClassRecord gone;
  gone.number = 9;
  gone.prize_points = 77;
  std::vector<ClassRecord> file = {ClassEntryFromPlayer(players[2]), gone};
  // The entry holds prize points in one byte: 300 becomes 44. The change is made after the file's
  // entry was taken, so 44 also proves that the entry was refreshed.
  players[2].prize_points = 300;  // above 255: the low byte
  auto table = CollectClassification(ClassifyMode::kUpdate, {}, kToday, players, file);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].prize_points, 300 % 256);
  EXPECT_EQ(table[1], gone);
}

// Prize points are 0, 5, 9 and 5. Player 3 comes first, players 2 and 4 tie and keep the archive
// order, and player 1 with none is left out.
TEST(ClassificationList, KindTwoListsPrizeHoldersInPrizeOrderTiesInFileOrder) {
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, 2, 0), Player(2, "Б.Бор"_cp, 3, 5),
                                     Player(3, "В.Вий"_cp, 1, 9), Player(4, "Г.Гор"_cp, 4, 5)});
  ClassificationSettings s{.sort_kind = 2, .status_limit = 1};
  auto table = Sorted(players, 2);
  auto list = ClassificationList(table, s, kToday, players, {});
  // The two blank lines after the title are the places of city and sex. The column header is 27
  // blanks, since kind 2 has no heading of its own and limit 1 removes the status.
  std::vector<std::string> expected = {
      std::string("                K Л А С С И Ф И К А Ц И Я "_cp),
      "",
      std::string("               И Г P O K O B   Р О С С И И "_cp),
      "",
      "",
      std::string("          П о  п р и з о в ы м   б а л л а м"_cp),
      "               " + std::string(archive::StatusName(1)),
      "",
      "                       5. 3 2024",
      "",
      std::string(27, ' '),
      std::string("   1.В.Вий                   9"_cp),
      std::string("   2.Б.Бор                   5"_cp),
      std::string("   3.Г.Гор                   5"_cp),
  };
  EXPECT_EQ(list, expected);
}

TEST(ClassificationList, KindOneGroupsByRankWithTheCandidatesAtHalf) {
  PlayerRecord unborn = Player(3, "В.Вий"_cp, 0.5, 0, 12);
  // Years up to 1900 count as not given. The age limit does not remove this player, because Sorted
  // collects in full mode, where filters do not apply.
  unborn.birth_year = 1900;  // not given: 11 blanks
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, 0.5, 2, 40), Player(2, "Б.Бор"_cp, 6, 0), unborn});
  // An age limit of 10 brings in both the age line and the birth date column, which are what the
  // test needs it for.
  ClassificationSettings s{.age_from = 10, .status_limit = 1};
  auto table = Sorted(players, 1);
  auto list = ClassificationList(table, s, kToday, players, {});
  // Both players of rank 0.5 share a group, the one with 2 prize points ahead of the one with 0,
  // whose prize field is four blanks. Rank 6 gives 60, above the counted 50, so the total is 2
  // although three players are listed.
  std::vector<std::string> expected = {
      std::string("                K Л А С С И Ф И К А Ц И Я "_cp),
      "",
      std::string("               И Г P O K O B   Р О С С И И "_cp),
      "",
      "",
      std::string("              возраст  от 10 до 99 лет"_cp),
      "               " + std::string(archive::StatusName(1)),
      "",
      "                       5. 3 2024",
      "",
      std::string(" Кандидаты в мастера. P a з p я д  0.5"_cp),
      std::string(26, ' ') + std::string("Дата рожд.   ПБ     Mб  ЕБЛ"_cp),
      std::string("   1.А.Алов               "_cp) + " 9. 4.1960 " + "   2" + "     40",
      std::string("   2.В.Вий                "_cp) + std::string(11, ' ') + "    " + "     12",
      std::string("     B c e г o   и г р о к о в :   2"_cp),
      "",
      std::string("   3.Б.Бор                "_cp) + " 9. 4.1960 " + "    ",
      std::string("     B c e г o   и г р о к о в :   1"_cp),
      "",
      std::string("     Общee число игрoков :    2"_cp),
  };
  EXPECT_EQ(list, expected);
}

// A view prints the file's entries in the order of its heading: prize
// points for kind 2, rank groups for kind 1, however the file was sorted.
TEST(ClassificationList, AViewPrintsInTheOrderItsHeadingNames) {
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, 3, 12), Player(2, "Б.Бор"_cp, 0.5, 0),
                                     Player(3, "В.Вий"_cp, 4, 15), Player(4, "Г.Гор"_cp, 3, 0)});
  const auto file = CollectClassification(ClassifyMode::kFull, {}, kToday, players, std::nullopt);  // 1, 2, 3, 4
  auto body = [&](const ClassificationSettings& s) {
    auto list = ClassificationList(CollectClassification(ClassifyMode::kView, s, kToday, players, file), s, kToday,
                                   players, {});
    std::vector<std::string> starts;  // of the player lines and the group titles, without trailing blanks
    for (const auto& line : list) {
      if (line.find('.') != 4 && line.find("P a з p я д"_cp) == std::string::npos) continue;
      std::string start = line.substr(0, 12);
      starts.push_back(start.substr(0, start.find_last_not_of(' ') + 1));
    }
    return starts;
  };
  using Lines = std::vector<std::string>;
  auto lines = [](std::initializer_list<std::string_view> texts) { return Lines(texts.begin(), texts.end()); };
  EXPECT_EQ(body({.sort_kind = 2, .status_limit = 1}), lines({"   1.В.Вий"_cp, "   2.А.Алов"_cp}));
  ClassificationSettings women{.sex = 2, .sort_kind = 1, .status_limit = 1};
  for (int n : {1, 2, 3, 4}) players[static_cast<std::size_t>(n)].female = true;
  // The last entry has no header of its own, as the list always had.
  EXPECT_EQ(body(women), lines({" Кандидаты в"_cp, "   1.Б.Бор"_cp, "         P a"_cp, "   2.А.Алов"_cp,
                                "   3.Г.Гор"_cp, "   4.В.Вий"_cp}));
}

// The header of a rank group and the count of the ranked players (rank
// 5.0 and stronger) at the end of kind 1.
TEST(ClassificationList, GroupHeadersAndTheRankedCount) {
  struct Case {
    long double rank;
    std::string_view title, columns;
    int ranked;
  } cases[] = {
      {-2.5L, " Гроссмейстеры. P a з p я д -2.5"_cp, " ПБ     Mб  ЕБЛ"_cp, 1},
      {1.0L, "         P a з p я д    1"_cp, " ПБ     Mб  ЕБЛ"_cp, 1},
      {2.0L, "         P a з p я д    2"_cp, "        Mб  ЕБЛ"_cp, 1},
      {5.0L, "         P a з p я д    5"_cp, "        Mб  ЕБЛ"_cp, 1},
      {5.5L, "         P a з p я д    6"_cp, "        Mб  ЕБЛ"_cp, 0},
  };
  for (const Case& c : cases) {
    PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, c.rank, 0)});
    auto list = ClassificationList(Sorted(players, 1), {.status_limit = 1}, kToday, players, {});
    ASSERT_GE(list.size(), 12u);
    EXPECT_EQ(list[9], c.title) << static_cast<double>(c.rank);
    EXPECT_EQ(list[10], std::string(27, ' ') + std::string(c.columns)) << static_cast<double>(c.rank);
    EXPECT_EQ(list.back(), std::string("     Общee число игрoков : "_cp) + "   " + std::to_string(c.ranked))
        << static_cast<double>(c.rank);
  }
}

// Counts from the end: the legend takes the last seven lines, the player stands before it and the
// column header before that. The status is printed at width 4 with two blanks after it.
TEST(ClassificationList, StatusColumnAndLegendUnlessOnlyTheFirstStatus) {
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, 2, 0, 15)});
  auto list = ClassificationList(Sorted(players, 3), {.sort_kind = 3}, kToday, players, {});
  ASSERT_GE(list.size(), 9u);
  EXPECT_EQ(list[list.size() - 9], std::string(27, ' ') + std::string("Статус"_cp));
  EXPECT_EQ(list[list.size() - 8], std::string("   1.А.Алов               "_cp) + "   1" + "  " + "     15");
  EXPECT_EQ(list[list.size() - 7], std::string("Расшифровка статуса игроков"_cp));
}

TEST(ClassificationFile, RecordsOfFifteenBytesAndAPartialRecordIgnored) {
  PlayersByNumber players = Archive({Player(1, "А.Алов"_cp, -2.5, 3), Player(2, "Б.Бор"_cp, 1, 4)});
  auto table = Sorted(players, 1);
  auto bytes = EncodeClassFile(table);
  ASSERT_EQ(bytes.size(), 30u);
  // One byte beyond two records of 15 makes 31; decoding must give the same two entries and ignore
  // the rest.
  bytes.push_back(1);
  EXPECT_EQ(DecodeClassFile(bytes), table);
  // Rank -2.5 is stored as -25 and sorts ahead of rank 1, stored as 10.
  EXPECT_EQ(table[0].rank_times_ten, -25);
}

}  // namespace
}  // namespace registry
