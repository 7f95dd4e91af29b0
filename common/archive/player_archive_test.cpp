/*
 * Runs the archive, index, start-up and city slice functions on real files and checks what they
 * leave on disk. A case fills its own TempDir through the helpers below, calls an operation and
 * reads the result back, for instance with ReadIndex or a newly opened PlayerArchive, so that it
 * sees the file and not an object's state. Record 0 is a dummy in both the archive and the index,
 * which is why expected number lists begin with 0 and files hold one record more than they have
 * players.
 */
#include "common/archive/player_archive.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

using testing::Player;
using testing::WritePlayers;
using Bytes = std::vector<std::uint8_t>;

// Keeps the number of record 0, so that a lost or misplaced dummy shows up in the comparison as
// well.
std::vector<int> IndexNumbers(const std::filesystem::path& dir) {
  std::vector<int> numbers;
  for (const AlphaIndexRecord& r : ReadIndex(dir / "abc.arx")) numbers.push_back(r.number);
  return numbers;
}

// Writes exactly the records given and adds no dummy: the caller passes {} first, or the first
// player would stand at record 0.
void WriteIndex(const std::filesystem::path& dir, const std::vector<AlphaIndexRecord>& records) {
  Bytes bytes;
  for (const auto& r : records) {
    AlphaIndexRecordBytes b = EncodeAlphaIndexRecord(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  RewriteFile(dir / "abc.arx", bytes);
}

PlayerRecord From(std::int16_t n, const std::string& surname, const std::string& first = "", std::uint8_t city = 1) {
  PlayerRecord p = Player(n, surname);
  p.first_name = first;
  p.city_code = city;
  return p;
}

TEST(PlayerArchive, ReadsWritesAndGrowsByTheRecordPastTheLast) {
  TempDir dir;
  EXPECT_FALSE(PlayerArchive::Open(dir.path()).has_value());
  WritePlayers(dir.path(), {From(1, "A"), From(2, "B")});
  // A trailing partial record is not a player, and the next write covers it.
  Bytes bytes = ReadWholeFile(dir / "kvam.arx");
  // The file holds 3 records of 476 bytes, 1428 in all; 100 more bytes do not make a record, so
  // the players stay at 2.
  bytes.resize(bytes.size() + 100, 0xEE);
  RewriteFile(dir / "kvam.arx", bytes);
  std::optional<PlayerArchive> archive = PlayerArchive::Open(dir.path());
  ASSERT_TRUE(archive.has_value());
  EXPECT_EQ(archive->players(), 2);
  EXPECT_EQ(archive->Read(2).surname, "B");
  EXPECT_THROW(archive->Read(3), RunTimeError);
  archive->Write(2, From(2, "Bb"));
  EXPECT_EQ(archive->players(), 2);
  archive->Write(3, From(3, "C"));
  EXPECT_EQ(archive->players(), 3);
  // With 3 players the next record to add is 4. Writing 5 would leave a gap, so it is refused,
  // with out_of_range rather than the RunTimeError of a read.
  EXPECT_THROW(archive->Write(5, From(5, "E")), std::out_of_range);
  // Record 3 took bytes 1428..1903, over the 100 stray bytes, so the file ends on a record
  // boundary at 1904.
  EXPECT_EQ(ReadWholeFile(dir / "kvam.arx").size(), 4 * kPlayerRecordSize);
  EXPECT_EQ(PlayerArchive::Open(dir.path())->Read(2).surname, "Bb");
  EXPECT_EQ(PlayerArchive::Open(dir.path())->Read(3).surname, "C");
}

TEST(RebuildIndex, FullOrdersByTenCharactersKeepingArchiveOrderAndClearsEmptySlots) {
  TempDir dir;
  const std::string same = "Abcdefghij";  // equal 10-character keys
  WritePlayers(dir.path(), {From(1, "Zeta"), From(2, same + "Z", "Yan"), From(3, ToCp866("Пусто")),
                            From(4, same, "Adam"), From(5, "Abc"), From(6, "Mid")});
  IndexRebuild r = RebuildIndex(dir.path(), true);
  EXPECT_EQ(r.entries, 5u);
  EXPECT_TRUE(r.full_reading);
  // "Abc" is the beginning of the shared key and so goes first. Players 2 and 4 tie on ten
  // characters and stay in archive order; comparing whole surnames or first names would put 4
  // before 2.
  EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 5, 2, 4, 6, 1}));
  EXPECT_EQ(ReadIndex(dir / "abc.arx")[0], AlphaIndexRecord{});
  // The key is cut only for comparing: the entry keeps all 11 characters of the surname.
  EXPECT_EQ(ReadIndex(dir / "abc.arx")[2], (AlphaIndexRecord{2, same + "Z", "", "Yan", 1}));
  PlayerArchive archive = *PlayerArchive::Open(dir.path());
  EXPECT_EQ(archive.Read(3).number, 0);  // skipped from now on
  EXPECT_EQ(archive.Read(3).surname, ToCp866("Пусто"));
  EXPECT_EQ(archive.Read(4).number, 4);
}

TEST(RebuildIndex, NotFullTakesTheOldIndexAndChangedSurnamesFromTheArchive) {
  TempDir dir;
  WritePlayers(dir.path(), {From(1, "Bravo"), From(2, "Zulu"), From(3, "Alpha"), From(4, "Kilo")});
  // Player 2 was renamed on the card after the index was written; player 4
  // is not in the old index and stays out of it.
  WriteIndex(dir.path(), {{},
                          {3, "Alpha", "", "", 1},
                          {1, "Bravo", "", "", 1},
                          {2, "Charlie", "", "", 1},
                          {0, "Gone", "", "", 1},
                          {3, ToCp866("Пусто"), "", "", 1}});
  IndexRebuild r = RebuildIndex(dir.path(), false);
  EXPECT_FALSE(r.full_reading);
  // The entries with number 0 and with the empty slot surname are dropped.
  EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 3, 1, 2}));
  // "Charlie" and "Zulu" both sort last here, so the order alone would not show that the surname
  // came from the archive.
  EXPECT_EQ(ReadIndex(dir / "abc.arx")[3].surname, "Zulu");
}

// A damaged old index naming a player twice lists him once, at his first
// place: the index never holds more players than the archive.
TEST(RebuildIndex, APlayerNamedTwiceByTheOldIndexIsListedOnce) {
  TempDir dir;
  WritePlayers(dir.path(), {From(1, "Bravo"), From(2, "Alpha")});
  WriteIndex(dir.path(),
             {{}, {2, "Alpha", "", "", 1}, {1, "Bravo", "", "", 1}, {2, "Alpha", "", "", 1}, {1, "Bravo", "", "", 1}});
  IndexRebuild r = RebuildIndex(dir.path(), false);
  EXPECT_FALSE(r.full_reading);
  EXPECT_EQ(r.entries, 2u);
  EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 2, 1}));
}

TEST(RebuildIndex, AnIndexEmptyOrPointingPastTheArchiveIsRebuiltFromTheArchive) {
  for (std::vector<AlphaIndexRecord> old :
       {std::vector<AlphaIndexRecord>{{}},
        std::vector<AlphaIndexRecord>{{}, {1, "B", "", "", 1}, {9, "Z", "", "", 1}}}) {
    TempDir dir;
    WritePlayers(dir.path(), {From(1, "B"), From(2, "A")});
    WriteIndex(dir.path(), old);
    IndexRebuild r = RebuildIndex(dir.path(), false);
    // The first index holds only its dummy, the second names player 9 in an archive of 2. Either
    // one makes a rebuild that was not asked to be full read the archive.
    EXPECT_TRUE(r.full_reading);
    EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 2, 1})) << old.size();
  }
}

TEST(RebuildIndex, AnEntryNamesTheRecordItWasReadFromWhateverItsNumberField) {
  TempDir dir;
  PlayerRecord damaged = From(30000, "B");  // record 1 with a number past the archive
  WritePlayers(dir.path(), {damaged, From(2, "A")});
  RebuildIndex(dir.path(), true);
  // The entry says 1, the record's position, and not 30000: the number is what leads from the
  // index to the record in kvam.arx.
  EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 2, 1}));
}

TEST(RebuildIndex, MoreThan2500PlayersAreRefusedAndTheIndexStaysAsItWas) {
  TempDir dir;
  std::vector<PlayerRecord> many;
  for (int k = 1; k <= kMaxIndexedPlayers + 1; ++k) many.push_back(From(static_cast<std::int16_t>(k), "P"));
  WritePlayers(dir.path(), many);
  WriteIndex(dir.path(), {{}, {1, "P", "", "", 1}});
  Bytes before = ReadWholeFile(dir / "abc.arx");
  IndexRebuild r = RebuildIndex(dir.path(), true);
  EXPECT_TRUE(r.too_many);
  // Comparing bytes shows that the refusal leaves even the old single entry untouched.
  EXPECT_EQ(ReadWholeFile(dir / "abc.arx"), before);
  many.pop_back();
  WritePlayers(dir.path(), many);
  // The limit itself is allowed: 2500 players pass where 2501 did not.
  EXPECT_EQ(RebuildIndex(dir.path(), true).entries, 2500u);
}

TEST(PlayerIndex, AppendAndTheSelectionIndexOfACity) {
  TempDir dir;
  AppendToIndex(dir.path(), From(7, "G", "", 3), 1);  // a missing index gets its dummy record 0
  AppendToIndex(dir.path(), From(8, "H", "", 1), 2);
  AppendToIndex(dir.path(), From(9, "I", "", 3), 3);
  EXPECT_EQ(IndexNumbers(dir.path()), (std::vector<int>{0, 7, 8, 9}));
  // The count leaves out the dummy, so 2 entries make the 3 records checked below.
  EXPECT_EQ(WriteSelectionIndex(dir.path(), 3), 2u);
  std::vector<AlphaIndexRecord> city = ReadIndex(dir / "City.tmp");
  ASSERT_EQ(city.size(), 3u);
  EXPECT_EQ(city[0], AlphaIndexRecord{});
  EXPECT_EQ(city[1].number, 7);
  EXPECT_EQ(city[2].number, 9);
}

TEST(PlayerFiles, StartUpMessagesAndTheIndexCreated) {
  TempDir dir;
  PlayerFiles none = OpenPlayerFiles(dir.path());
  EXPECT_TRUE(none.stop);
  // kvam.arx is missing too, yet only City.arx is reported, since without it the program stops.
  EXPECT_EQ(none.messages, std::vector<std::string>{ToCp866("В каталоге отсутствует файл City.arx !")});
  testing::WriteCities(dir.path(), {"Россия"});
  PlayerFiles no_archive = OpenPlayerFiles(dir.path());
  EXPECT_FALSE(no_archive.stop);
  EXPECT_FALSE(no_archive.archive);
  EXPECT_EQ(no_archive.messages, std::vector<std::string>{ToCp866("В каталоге отсутствует файл kvam.arx !")});
  WritePlayers(dir.path(), {From(1, "A")});
  PlayerFiles no_index = OpenPlayerFiles(dir.path());
  EXPECT_EQ(no_index.players, 1);
  EXPECT_EQ(
      no_index.messages,
      std::vector<std::string>{ToCp866("В каталоге отсутствует файл abc.arx ! Создается в пункте меню \"Алфавит\" !")});
  // The new index is one dummy record, 66 zero bytes; the next start finds it and has nothing to
  // report.
  EXPECT_EQ(ReadWholeFile(dir / "abc.arx"), Bytes(kAlphaIndexRecordSize, 0));
  EXPECT_TRUE(OpenPlayerFiles(dir.path()).messages.empty());
}

TEST(CitySlice, NamesAndOpening) {
  EXPECT_EQ(CitySlicePath(7), "Kvam007.Arx");
  EXPECT_EQ(CitySlicePath(42), "Kvam042.Arx");
  EXPECT_EQ(CitySlicePath(100), "Kvam100.Arx");
  TempDir dir;
  CitySlice missing = OpenCitySlice(dir.path(), 7, true);
  EXPECT_TRUE(missing.stop);
  EXPECT_FALSE(missing.file.is_open());
  EXPECT_EQ(missing.message, ToCp866("В каталоге отсутствует файл Kvam007.Arx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Kvam007.Arx"));
  CitySlice made = OpenCitySlice(dir.path(), 7, false);
  ASSERT_TRUE(made.file.is_open());
  EXPECT_EQ(made.file.Count(), 1u);
  // Record 0 of a new slice is not zeros but NewPlayer(0), whose surname marks it as an empty
  // slot.
  EXPECT_EQ(DecodePlayerRecord(made.file.Read(0)), NewPlayer(0));
  EXPECT_TRUE(OpenCitySlice(dir.path(), 7, true).file.is_open());
}

}  // namespace
}  // namespace archive
