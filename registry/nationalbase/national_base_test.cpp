/*
 * Checks the path from a dBase member base to the files made from it, using small bases and
 * archives written into temporary directories. A base is written from rows, read back into
 * players, and those players then feed the city codes, the records of a new archive and the text
 * lines. The slice tests start instead from a ready archive and look at the bytes of the slice
 * file. Expected texts pass through Cp, because names are compared as CP866 bytes with their
 * padding.
 */
#include "registry/nationalbase/national_base.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "registry/nationalbase/national_base_testing.h"

namespace registry {
namespace {

using namespace archive::literals;
using testing::NationalRow;

// The source literals are UTF-8 and the base holds one byte per letter, so field widths and
// comparisons only work out after this conversion.
std::string Cp(std::string_view utf8) { return archive::ToCp866(utf8); }

// The order of the rows matters: tests reach the players by index and expect archive numbers and
// city codes in this order. With "Н Новгород" as home city the first two are national players and
// the third is left out.
std::vector<NationalRow> ThreePlayers() {
  NationalRow a{.first_name = Cp("Иван"),
                .patronymic = Cp("Петрович"),
                .surname = Cp("Сидоров"),
                .city = Cp("Москва"),
                .master_points = 120,
                .prize_points = 7,
                .rank = "-2"};
  a.rating_points[0] = 10;
  a.rating_points[3] = 40;
  // 120 points now, 90 before and 30 away make both derived figures checkable: 30 for the year and
  // 0 local.
  a.away = 30;
  a.fee = 100;
  a.before = 90;
  NationalRow b{.first_name = Cp("Анна"),
                .patronymic = Cp("Ивановна"),
                .surname = Cp("Белова"),
                .city = Cp("С.-Петербург"),
                .master_points = 5,
                .prize_points = 0,
                .rank = ".5",
                .male = false};
  // The city differs from the "Н Новгород" the tests pass as home city, so the two match only
  // through their keys, both "ННовгород".
  NationalRow home{
      .first_name = Cp("Олег"), .patronymic = Cp("Олегович"), .surname = Cp("Домов"), .city = Cp("Н.Новгород 2")};
  return {a, b, home};
}

TEST(CityKey, IgnoresBlanksDigitsPointsAndHyphens) {
  struct Case {
    std::string_view a, b;
  } cases[] = {
      {"С.-Петербург", "С Петербург"},
      {"Н.Новгород 2", "Н-Новгород"},
      {"  Москва  ", "Москва1"},
  };
  for (const auto& c : cases) EXPECT_EQ(CityKey(Cp(c.a)), CityKey(Cp(c.b))) << c.a;
  // The pairs above would also agree if each key came out empty, so one key is pinned letter by
  // letter and two different cities must differ.
  EXPECT_EQ(CityKey(Cp("С.-Петербург")), Cp("СПетербург"));
  EXPECT_NE(CityKey(Cp("Москва")), CityKey(Cp("Минск")));
  // Thirty letters, all of which pass the filter, are cut to the 20 a key may hold.
  EXPECT_EQ(CityKey(std::string(30, 'A')).size(), 20u);
}

TEST(NationalBase, FieldsReachThePlayerRecordWithTheirBytesUnchanged) {
  archive::TempDir dir;
  testing::WriteNationalBase(dir / "kvam.dbf", ThreePlayers());
  NationalBase base = ReadNationalBase(dir / "kvam.dbf");
  ASSERT_EQ(base.error, "");
  ASSERT_EQ(base.players.size(), 3u);
  const archive::PlayerRecord& p = base.players[0].player;
  // The name field of the base is 10 wide and the record's is 15: the blanks of the base stay and
  // the remaining five bytes are zeros. Patronymic and surname are 15 wide in both, so they end in
  // blanks only.
  EXPECT_EQ(p.first_name, Cp("Иван      ") + std::string(5, '\0'));
  EXPECT_EQ(p.patronymic, Cp("Петрович       "));
  EXPECT_EQ(p.surname, Cp("Сидоров        "));
  EXPECT_EQ(base.players[0].city_key, Cp("Москва"));
  EXPECT_EQ(p.master_points_total, 120);
  EXPECT_EQ(p.prize_points, 7);
  EXPECT_EQ(p.rank, -2.0L);
  // ThreePlayers sets neither the birth date nor the three national figures, so these values are
  // the ones the test support supplies by itself.
  EXPECT_EQ(p.birth_year, 1970);
  EXPECT_EQ(p.birth_month, 5);
  EXPECT_EQ(p.birth_day, 17);
  EXPECT_EQ(p.national_figures, (std::array<std::int16_t, 3>{1, 2, 3}));
  EXPECT_EQ(p.rating_points, (std::array<std::uint16_t, 4>{10, 0, 0, 40}));
  EXPECT_EQ(p.away_master_points, 30);
  EXPECT_EQ(p.fee, 100);
  EXPECT_FALSE(p.female);
  EXPECT_EQ(p.master_points_before, 90);
  EXPECT_EQ(p.master_points_of_year, 30);  // 120 - 90
  EXPECT_EQ(p.local_master_points, 0);     // 30 - 30 away
  EXPECT_EQ(p.national_marker, ' ');
  EXPECT_EQ(p.initials_surname, Cp("И.Сидоров"));  // without the padding of the base
  // The text ".5" has no digit before the point and must still read as a half; 0.5 and -2 are
  // exact in binary, so plain equality is enough.
  EXPECT_EQ(base.players[1].player.rank, 0.5L);
  EXPECT_TRUE(base.players[1].player.female);
}

// A number field the record cannot take keeps what a new card holds and is
// noted; a blank one is not given and is not noted. The word of field 22
// gives its low byte to byte 458 and its high byte to the tournament count.
TEST(NationalBase, ANumberFieldItCannotTakeKeepsTheNewCardValueAndIsNoted) {
  using P = archive::PlayerRecord;
  // Offsets into the raw record, with the deletion flag at 0. The neighbours follow from the
  // widths: 59 + 4 = 63, 63 + 3 = 66, 66 + 2 = 68. A changed field width shifts all offsets behind
  // it.
  constexpr std::size_t kMaster = 59, kPrize = 63, kRank = 66, kYear = 68, kPair = 103, kFee = 106;
  struct Case {
    std::size_t at;
    std::string text;
    // Lets each row pick the field it looks at, widened to long. Ranks are multiplied by 10 to
    // keep one decimal, so 50 stands for the new card's rank 5. The text "513" is 2 * 256 + 1,
    // hence 1 in the low byte and 2 in the high one.
    long (*value)(const P&);
    long expected;
    std::string noted;  // empty: nothing noted
  } cases[] = {
      {kMaster, "12x4", [](const P& p) -> long { return p.master_points_total; }, 0, "мастерские баллы \"12x4\""},
      {kMaster, "-999", [](const P& p) -> long { return p.master_points_total; }, 0, "мастерские баллы \"-999\""},
      {kMaster, " 120", [](const P& p) -> long { return p.master_points_total; }, 120, ""},
      {kPrize, "-99", [](const P& p) -> long { return p.prize_points; }, 0, "призовые баллы \"-99\""},
      {kPrize, " 17", [](const P& p) -> long { return p.prize_points; }, 17, ""},
      {kRank, "zz", [](const P& p) -> long { return static_cast<long>(p.rank * 10); }, 50, "разряд \"zz\""},
      {kRank, "  ", [](const P& p) -> long { return static_cast<long>(p.rank * 10); }, 50, ""},
      {kRank, "-2", [](const P& p) -> long { return static_cast<long>(p.rank * 10); }, -20, ""},
      {kYear, "19a0", [](const P& p) -> long { return p.birth_year; }, 1900, "год рождения \"19a0\""},
      {kYear, "1899", [](const P& p) -> long { return p.birth_year; }, 1900, "год рождения \"1899\""},
      {kFee, "+25", [](const P& p) -> long { return p.fee; }, 25, ""},
      {kPair, "513", [](const P& p) -> long { return p.reserved_458; }, 1, ""},
      {kPair, "513", [](const P& p) -> long { return p.rating_tournament_count; }, 2, ""},
  };
  for (const Case& c : cases) {
    // All other fields stay blank, and blank fields are not noted, so whatever appears in unread
    // comes from the one text put in here.
    std::string record(114, ' ');
    record.replace(c.at, c.text.size(), c.text);
    NationalPlayer p = NationalPlayerOf(record);
    EXPECT_EQ(c.value(p.player), c.expected) << c.at << " " << c.text;
    std::vector<std::string> noted;
    if (!c.noted.empty()) noted.push_back(Cp(c.noted));
    EXPECT_EQ(p.unread, noted) << c.at << " " << c.text;
  }
  EXPECT_EQ(NationalPlayerOf("").player.birth_year, 1900);  // a short record reads as blanks
  // The first player has nothing unread and gives no text, yet he is counted: the note of the
  // second carries number 2.
  std::vector<NationalPlayer> base(2);
  base[1].unread = {Cp("взнос \"x\"")};
  EXPECT_EQ(UnreadFields(base), std::vector<std::string>{Cp("запись 2: взнос \"x\"")});
}

// A national player takes the code of the city his city field names (its
// key: blanks, digits, points and hyphens aside); the others keep 1 and
// their city names are listed once.
TEST(NationalBase, CityCodesComeFromTheDirectory) {
  archive::TempDir dir;
  std::vector<NationalRow> rows = ThreePlayers();  // Москва, С.-Петербург, Н.Новгород 2
  // A second player from the same unknown city: both must keep code 1, while the city name is
  // returned once.
  rows.push_back(rows[1]);
  testing::WriteNationalBase(dir / "kvam.dbf", rows);
  NationalBase base = ReadNationalBase(dir / "kvam.dbf");
  // A city's code is its position, counted from 0: Москва is 2 and Н-Новгород is 3. Code 1 belongs
  // to Тверь here, so the codes alone do not show which players went unmatched; the returned names
  // do.
  archive::CityDirectory cities =
      archive::BuildCityDirectory({{Cp("Россия"), ""}, {Cp("Тверь"), ""}, {Cp("Москва"), ""}, {Cp("Н-Новгород"), ""}});
  EXPECT_EQ(AssignCityCodes(base.players, cities), std::vector<std::string>{Cp("С.-Петербу")});  // 10 wide
  std::vector<int> codes;
  for (const auto& p : base.players) codes.push_back(p.player.city_code);
  EXPECT_EQ(codes, (std::vector<int>{2, 1, 3, 1}));
}

TEST(NationalBase, AHeaderOfOtherFieldsIsRefused) {
  archive::TempDir dir;
  std::vector<int> widths = NationalFieldWidths();
  widths[2] = 20;
  testing::WriteNationalBase(dir / "wide.dbf", ThreePlayers(), widths);
  // The width of 20 set above is still in place, so this base has two wrong fields. The message
  // counts fields from 1: index 2 is field 3 and index 8 is field 9.
  widths[8] = 4;
  testing::WriteNationalBase(dir / "two.dbf", ThreePlayers(), widths);
  // Every field of other width is named at once, with its name and width.
  EXPECT_EQ(ReadNationalBase(dir / "two.dbf").error,
            Cp("Файл kvam.dbf: поля другой ширины: 3 отчество (15) - ширина 20, 9 разряд (2) - ширина 4"));
  widths = NationalFieldWidths();
  // One field fewer than expected, while the widths that remain are all right.
  widths.pop_back();
  testing::WriteNationalBase(dir / "short.dbf", ThreePlayers(), widths);
  archive::RewriteFile(dir / "junk.dbf", std::vector<std::uint8_t>(40, 'x'));
  testing::WriteNationalBase(dir / "long.dbf", ThreePlayers());
  auto bytes = archive::ReadWholeFile(dir / "long.dbf");
  // Bytes 4 to 7 of a dBase header hold the record count, low byte first, so this sets its highest
  // byte: 0x7F000003 records claimed where three are present.
  bytes[7] = 0x7F;  // the header claims some two thousand million records
  archive::RewriteFile(dir / "long.dbf", bytes);
  for (const char* name : {"wide.dbf", "short.dbf", "junk.dbf", "long.dbf"}) {
    NationalBase base = ReadNationalBase(dir / name);
    EXPECT_NE(base.error, "") << name;
    EXPECT_TRUE(base.players.empty()) << name;
  }
}

TEST(NationalBase, CreationWithoutNationalPlayersLeavesTheEmptySlotsOnly) {
  archive::TempDir dir;
  testing::WriteNationalBase(dir / "kvam.dbf", ThreePlayers());
  NationalBase base = ReadNationalBase(dir / "kvam.dbf");
  auto records = NewArchiveRecords(base.players, CityKey(Cp("Н Новгород")), false);
  // Record 0 and the slots 1 to 999. The home-city player of the base is not put into a slot
  // either, as the loop finds each one empty.
  ASSERT_EQ(records.size(), 1000u);
  for (int n = 1; n < 1000; ++n) {
    archive::PlayerRecord p = archive::DecodePlayerRecord(records[static_cast<std::size_t>(n)]);
    ASSERT_TRUE(p.IsEmptySlot());
    ASSERT_EQ(p.number, n);
  }
}

TEST(NationalBase, CreationNumbersNationalPlayersFrom1001AndLeavesTheHomeCityOut) {
  archive::TempDir dir;
  testing::WriteNationalBase(dir / "kvam.dbf", ThreePlayers());
  NationalBase base = ReadNationalBase(dir / "kvam.dbf");
  auto records = NewArchiveRecords(base.players, CityKey(Cp("Н Новгород")), true);
  // 1000 records as without national players, the empty record 1000, and two national players at
  // 1001 and 1002.
  ASSERT_EQ(records.size(), 1003u);
  EXPECT_TRUE(archive::DecodePlayerRecord(records[1000]).IsEmptySlot());
  archive::PlayerRecord first = archive::DecodePlayerRecord(records[1001]);
  EXPECT_EQ(first.number, 1001);
  EXPECT_EQ(first.surname, Cp("Сидоров        "));
  EXPECT_EQ(archive::DecodePlayerRecord(records[1002]).surname, Cp("Белова         "));

  // Another home city than above: now Сидоров drops out and the player from Н.Новгород is listed.
  auto lines = NationalTextLines(base.players, CityKey(Cp("Москва")));
  ASSERT_EQ(lines.size(), 2u);
  // The zero bytes that fill up the first name go into the line unchanged. After the names come
  // rank, prize points and master points, right-aligned.
  EXPECT_EQ(lines[0],
            Cp("Белова          Анна      ") + std::string(5, '\0') + Cp(" Ивановна        ") + "  0.5   0    5");
}

// A creation over an archive keeps the players typed on the card in the
// home slots byte for byte and writes only the empty slots anew; what the
// old archive held beyond the home slots is the national base's.
TEST(NationalBase, CreationKeepsTheHomePlayersOfTheOldArchive) {
  // Each slot starts as an empty card numbered 0, wrong for its place on purpose: slot 1 must
  // later come out numbered 1, which shows that empty slots are written anew and not copied.
  std::vector<archive::PlayerRecordBytes> old(1003, archive::EncodePlayerRecord(archive::NewPlayer(0)));
  old[0][470] = 0xE9;  // record 0 notes the year last closed: 2025
  old[0][471] = 0x07;
  archive::PlayerRecord home = archive::NewPlayer(2);
  home.surname = Cp("Попова");
  old[2] = archive::EncodePlayerRecord(home);
  old[2][470] = 0xAB;  // a reserved byte: kept as it was
  // 999 is the last home slot, so an upper bound one too low would lose this player.
  archive::PlayerRecord last = archive::NewPlayer(999);
  last.surname = Cp("Юдин");
  old[999] = archive::EncodePlayerRecord(last);
  // Lies beyond the home slots: he must not be counted as a home player, and number 1001 must go
  // to the first national player of the base.
  archive::PlayerRecord national = archive::NewPlayer(1001);
  national.surname = Cp("Старый");
  old[1001] = archive::EncodePlayerRecord(national);
  EXPECT_EQ(HomePlayersOf(old), 2);

  archive::TempDir dir;
  testing::WriteNationalBase(dir / "kvam.dbf", ThreePlayers());
  NationalBase base = ReadNationalBase(dir / "kvam.dbf");
  auto records = NewArchiveRecords(base.players, CityKey(Cp("Н Новгород")), true, old);
  ASSERT_EQ(records.size(), 1003u);
  EXPECT_EQ(records[0], old[0]);
  EXPECT_EQ(records[2], old[2]);
  EXPECT_EQ(records[999], old[999]);
  EXPECT_EQ(records[1], archive::EncodePlayerRecord(archive::NewPlayer(1)));
  EXPECT_EQ(archive::DecodePlayerRecord(records[1001]).surname, Cp("Сидоров        "));

  EXPECT_EQ(ArchiveBackupName(dir.path()), "kvamold1.arx");
  // The name is in capitals to show that a backup counts as taken whatever its case, even where
  // the file system tells cases apart.
  archive::RewriteFile(dir / "KVAMOLD1.ARX", std::vector<std::uint8_t>{});
  EXPECT_EQ(ArchiveBackupName(dir.path()), "kvamold2.arx");
}

TEST(CitySlice, RenumberedFromOneInArchiveOrderKeepingRecordsBeyond) {
  archive::TempDir dir;
  std::vector<archive::PlayerRecord> players;
  for (int n = 1; n <= 5; ++n) {
    archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(n * 10));
    p.surname = "P" + std::to_string(n);
    // Odd n go to city 7 and even n to city 3, so the slice of city 7 has to skip records between
    // its players.
    p.city_code = static_cast<std::uint8_t>(n % 2 ? 7 : 3);
    players.push_back(p);
  }
  archive::PlayerRecord empty = archive::NewPlayer(6);  // an empty slot of city 7
  empty.city_code = 7;
  players.push_back(empty);
  archive::testing::WritePlayers(dir.path(), players);
  // An older slice of four players: the fourth stays.
  std::vector<std::uint8_t> old;
  // Five records: record 0 and four players, one more than the new slice will hold.
  for (int n = 0; n <= 4; ++n) {
    archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(n));
    p.surname = "old" + std::to_string(n);
    auto bytes = archive::EncodePlayerRecord(p);
    old.insert(old.end(), bytes.begin(), bytes.end());
  }
  archive::RewriteFile(dir / "Kvam007.Arx", old);

  SliceResult result = MakeCitySlice(dir.path(), 7);
  EXPECT_EQ(result.players, 3);
  EXPECT_FALSE(result.aborted);
  auto bytes = archive::ReadWholeFile(dir / "Kvam007.Arx");
  // The new slice covers records 1 to 3 only, so the file keeps its five records and does not
  // shrink to four.
  ASSERT_EQ(bytes.size(), 5 * archive::kPlayerRecordSize);
  auto record = [&](int k) {
    return archive::DecodePlayerRecord(std::span(bytes).subspan(static_cast<std::size_t>(k) * 476, 476));
  };
  EXPECT_EQ(record(0).surname, "old0");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(record(k).number, k);
    // Slice record k holds the k-th odd player: 1, 2 and 3 give P1, P3 and P5.
    EXPECT_EQ(record(k).surname, "P" + std::to_string(2 * k - 1));
  }
  EXPECT_EQ(record(4).surname, "old4");

  // City 3 has no earlier slice, so the file is made new: an empty record 0 and two players, three
  // records in all.
  EXPECT_EQ(MakeCitySlice(dir.path(), 3).players, 2);
  auto fresh = archive::ReadWholeFile(dir / "Kvam003.Arx");
  EXPECT_EQ(fresh.size(), 3 * archive::kPlayerRecordSize);
  EXPECT_TRUE(archive::DecodePlayerRecord(std::span(fresh).first(476)).IsEmptySlot());
}

TEST(CitySlice, EscLeavesTheSliceAsItWas) {
  archive::TempDir dir;
  // Escape is asked only with the step, every 10 records, so the archive must be long enough to
  // reach one; 30 records are.
  archive::testing::WritePlayers(dir.path(), std::vector<archive::PlayerRecord>(30, archive::NewPlayer(1)));
  // An empty step function must be accepted, and escape still be asked without it.
  SliceResult result = MakeCitySlice(dir.path(), 1, {.step = {}, .escape = [] { return true; }});
  EXPECT_TRUE(result.aborted);
  // The slice is written once at the end, so stopping early leaves no file behind, not even a
  // partial one.
  EXPECT_FALSE(archive::FindFile(dir.path(), "Kvam001.Arx"));
}

}  // namespace
}  // namespace registry
