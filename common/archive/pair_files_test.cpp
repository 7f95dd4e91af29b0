/*
 * Exercises the operations on the pair archive against real files in a temporary directory:
 * opening, writing single records and the header, reorganising, compacting, clearing and creating.
 * The tests build small archives with the support helpers, run an operation, and then compare
 * bytes on disk, decoded records and the in-memory table, since these must agree afterwards.
 * Comparing raw bytes matters because a record carries bytes that decoding drops. Reorganising
 * also has to refresh the participants file and the alphabetical index, whose entries point at
 * pairs by position.
 */
#include "common/archive/pair_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

using namespace archive::literals;
using namespace archive::testing;

// GoogleTest builds a new fixture object for each test, so the directory and the table start
// afresh and no test sees files left by another.
class PairFilesTest : public ::testing::Test {
 protected:
  void WriteCities() { archive::testing::WriteCities(dir.path(), {"Russia", "Moscow"}, "M"); }
  // Starts at 1 because record 0 is the header, so element 0 of the result belongs to pair 1.
  std::vector<std::int16_t> Numbers() {
    std::vector<std::int16_t> numbers;
    std::vector<PairRecord> records = ReadPairRecords(dir.path());
    for (std::size_t k = 1; k < records.size(); ++k) numbers.push_back(records[k].congress_number);
    return numbers;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    std::vector<PairRecord> records = ReadPairRecords(dir.path());
    for (std::size_t k = 1; k < records.size(); ++k) names.push_back(records[k].name1);
    return names;
  }

  TempDir dir;
  CongressPairTable table;
};

// The third argument chooses what happens to a missing file: true reports it, false creates it
// empty. The fourth turns the report into a stop.
TEST_F(PairFilesTest, CheckFileReportsOrCreatesAndNeverTouchesAnExistingFile) {
  FileCheck missing = CheckFile(dir.path(), "City.arx", true, true);
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.stop);
  EXPECT_EQ(missing.message, std::string("В каталоге отсутствует файл City.arx !"_cp));
  FileCheck optional = CheckFile(dir.path(), "Pairs.rnk", true);
  EXPECT_FALSE(optional.stop);
  EXPECT_FALSE(std::filesystem::exists(dir / "Pairs.rnk"));

  // The result describes the state before the call: exists is false although an empty file is
  // there afterwards.
  FileCheck quiet = CheckFile(dir.path(), "hands.001", false);
  EXPECT_FALSE(quiet.exists);
  EXPECT_TRUE(quiet.message.empty());
  EXPECT_EQ(std::filesystem::file_size(dir / "hands.001"), 0u);

  // The name on disk differs from the requested one only in case. Both modes must find it, and the
  // create mode must not empty its three bytes.
  RewriteFile(dir / "KVAM.ARX", std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_TRUE(CheckFile(dir.path(), "kvam.arx", false).exists);
  EXPECT_TRUE(CheckFile(dir.path(), "kvam.arx", true).exists);
  EXPECT_EQ(ReadWholeFile(dir / "KVAM.ARX"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Without City.arx the opening ends at once: there is one message, and no empty pair archive is
// left behind.
TEST_F(PairFilesTest, OpeningWithoutTheCityDirectoryStops) {
  PairFiles files = OpenPairFiles(dir.path());
  EXPECT_TRUE(files.stop);
  ASSERT_EQ(files.messages.size(), 1u);
  EXPECT_EQ(files.messages[0], MissingFileMessage("City.arx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "congrp.arx"));
}

TEST_F(PairFilesTest, OpeningAFreshDirectoryCreatesTheHeaderRecord) {
  WriteCities();
  PairFiles files = OpenPairFiles(dir.path());
  EXPECT_FALSE(files.stop);
  // These two files are optional, so their absence is reported without setting stop.
  EXPECT_EQ(files.messages,
            (std::vector<std::string>{MissingFileMessage("kvam.arx"), MissingFileMessage("abcpair.arx")}));
  EXPECT_FALSE(files.player_archive);
  EXPECT_FALSE(files.alpha_index);
  EXPECT_EQ(files.cities.count, 1);
  // A new archive is exactly one record long, and that record is a fresh pair record with index 0
  // serving as header.
  PairRecordBytes header = EncodePairRecord(FreshPairRecord(0));
  std::vector<std::uint8_t> expected(header.begin(), header.end());
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), expected);
}

TEST_F(PairFilesTest, OpeningAnOldInstallationKeepsItsFiles) {
  WriteCities();
  WriteArchive(dir.path(), {Pair(1, "A")}, Header(true, "T"), "CONGRP.ARX");
  WritePlayers(dir.path(), {Player(1, "X"), Player(2, "Y")});
  RewriteFile(dir / "abc.arx", std::vector<std::uint8_t>(3 * kAlphaIndexRecordSize));
  // Index entries are 3 bytes, so 6 bytes count as two entries.
  RewriteFile(dir / "abcpair.arx", std::vector<std::uint8_t>(6));
  std::vector<std::uint8_t> archive = ReadWholeFile(dir / "CONGRP.ARX");
  PairFiles files = OpenPairFiles(dir.path());
  EXPECT_TRUE(files.messages.empty());
  EXPECT_TRUE(files.player_archive);
  EXPECT_EQ(files.players, 2);
  EXPECT_EQ(files.index_entries, 2);
  EXPECT_TRUE(files.alpha_index);
  // On a file system that distinguishes case, looking only for the lower-case name would have
  // started a second, empty archive beside the old one.
  EXPECT_FALSE(std::filesystem::exists(dir / "congrp.arx"));
  EXPECT_EQ(ReadWholeFile(dir / "CONGRP.ARX"), archive);
}

TEST_F(PairFilesTest, WritePairRecordFreshOrAsGiven) {
  PairRecord buffer = Pair(9, "A");
  // The fresh flag overwrites the caller's buffer, so the pair "A" in it is gone after this call.
  WritePairRecord(dir.path(), 3, buffer, true);  // a fresh pair record is the caller's to write
  EXPECT_EQ(buffer, FreshPairRecord(3));
  EXPECT_FALSE(std::filesystem::exists(dir / "congrp.arx"));
  // Index 0 is the exception: the fresh header does go to disk, which gives an archive with no
  // pairs.
  WritePairRecord(dir.path(), 0, buffer, true);
  EXPECT_EQ(CountPairsInArchive(dir.path()), 0);
  buffer = Pair(1, "A");
  // The separator in the file is fixed, so whatever the buffer holds is stored as "-".
  buffer.separator = "+";
  WritePairRecord(dir.path(), 1, buffer, false);
  EXPECT_EQ(ReadPairRecords(dir.path())[1].separator, "-");
  buffer = Pair(4, "D");
  // The file holds records 0 and 1 here. Writing record 4 must fill the gap with valid records,
  // giving five in all.
  WritePairRecord(dir.path(), 4, buffer, false);  // past the end: 2 and 3 come fresh
  std::vector<PairRecord> records = ReadPairRecords(dir.path());
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[2], FreshPairRecord(2));
  EXPECT_EQ(records[3], FreshPairRecord(3));
  EXPECT_EQ(records[4].name1, "D");
  EXPECT_THROW(WritePairRecord(dir.path(), -1, buffer, false), std::out_of_range);
}

// The marker and title are changed inside the existing header record, and the table is brought
// into step by the same call.
TEST_F(PairFilesTest, TheHeaderTakesTheMarkerAndTitle) {
  WriteArchive(dir.path(), {Pair(1, "A")});
  std::vector<std::uint8_t> bytes = ReadWholeFile(dir / "congrp.arx");
  bytes[100] = 0x5A;  // meaningless bytes after the title stay
  RewriteFile(dir / "congrp.arx", bytes);
  // The title field takes 35 characters, so 40 are cut to 35 both in the file and in the table.
  // Byte 1 holds that length.
  WritePairArchiveHeader(dir.path(), true, std::string(40, 'T'), &table);
  bytes = ReadWholeFile(dir / "congrp.arx");
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 35);
  EXPECT_EQ(bytes[100], 0x5A);
  EXPECT_TRUE(table.imps());
  EXPECT_EQ(table.title(), std::string(35, 'T'));
  // Turning the marker off writes 0 to byte 0, and the pair after the header is still counted.
  WritePairArchiveHeader(dir.path(), false, "T", &table);
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx")[0], 0);
  EXPECT_EQ(CountPairsInArchive(dir.path()), 1);
}

// Only zero means not taking part here: pair 2 is left out, while -5 stays and appears as the low
// byte 0xFB followed by 0xFF. Three entries of two int16 values make 12 bytes.
TEST_F(PairFilesTest, ParticipantsLeaveOutNumberZero) {
  WriteArchive(dir.path(), {Pair(101, "A"), Pair(0, "B"), Pair(102, "C"), Pair(-5, "D")});
  EXPECT_EQ(RebuildParticipants(dir.path()), 3u);
  EXPECT_EQ(ReadWholeFile(dir / "Pairstot.rnk"),
            (std::vector<std::uint8_t>{1, 0, 101, 0, 3, 0, 102, 0, 4, 0, 0xFB, 0xFF}));
}

// The numbers 203, 101, 203, 102, 0 must come out as 0, 101, 102, 203, 203. A and C share 203, so
// an unstable sort could swap them.
TEST_F(PairFilesTest, ReorganiseOrdersByNumberKeepingArchiveOrderAmongEquals) {
  WriteArchive(dir.path(), {Pair(203, "A"), Pair(101, "B"), Pair(203, "C"), Pair(102, "D"), Pair(0, "E")},
               Header(true, "Cup"));
  std::vector<std::uint8_t> before = ReadWholeFile(dir / "congrp.arx");
  // PairRecord has no place for this byte, so it survives only if records are copied raw and not
  // decoded and encoded again.
  before[2 * kPairRecordSize + 15] = 0x77;  // a byte after pair 2's name: copies keep it
  RewriteFile(dir / "congrp.arx", before);
  std::vector<std::size_t> steps;
  int sorting = 0;
  // The rebuild of the alphabetical index that follows shows its own screens.
  std::string index_screens;
  // Each callback appends its own mark, so the final string shows the order of the calls: opening,
  // five pairs counted, sorting, closing.
  ArchiveProgress index_progress{[&](std::size_t done, std::size_t) { index_screens += std::to_string(done); },
                                 [&] { index_screens += "s"; }, [&] { index_screens += "<"; },
                                 [&] { index_screens += ">"; }};
  PairTableLoad load =
      ReorganisePairArchive(dir.path(), table,
                            {[&](std::size_t done, std::size_t total) { steps.push_back(done * 10 + total); },
                             [&] { ++sorting; }, nullptr, nullptr},
                            index_progress);
  EXPECT_EQ(index_screens, "<12345s>");
  EXPECT_EQ(Names(), (std::vector<std::string>{"E", "B", "D", "A", "C"}));
  EXPECT_EQ(Numbers(), (std::vector<std::int16_t>{0, 101, 102, 203, 203}));
  std::vector<std::uint8_t> after = ReadWholeFile(dir / "congrp.arx");
  EXPECT_EQ(RecordAt(after, 0), RecordAt(before, 0));
  // Pair B is second both before and after the sort, so its record can be compared at the same
  // position.
  EXPECT_EQ(RecordAt(after, 2), RecordAt(before, 2));
  EXPECT_EQ(load.count, 5);
  EXPECT_EQ(table.congress_numbers[2], 101);
  EXPECT_EQ(steps, (std::vector<std::size_t>{15, 25, 35, 45, 55}));
  EXPECT_EQ(sorting, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "pairs.tmp"));
  std::vector<ParticipantEntry> participants = ReadParticipants(dir.path());
  // Pair E sorts to position 1 but has number 0, so the list starts at index 2. The indices are
  // the new positions, not the old ones.
  EXPECT_EQ(participants, (std::vector<ParticipantEntry>{{2, 101}, {3, 102}, {4, 203}, {5, 203}}));
  // Five pairs give ten entries, one for each player.
  EXPECT_EQ(ReadAlphaEntries(dir.path()).size(), 10u);
}

// Compaction is stricter than the participants list: a negative number is dropped as well as zero.
TEST_F(PairFilesTest, CompactDropsNonParticipantsAndTakesRanksFromThePlayerArchive) {
  WritePlayers(dir.path(), {Player(1, "X", -2.5L), Player(2, "Y", 1.0L)});
  PairRecord known = Pair(7, "A");
  // Player 1 is in the player archive with rank -2.5, which must replace the rank stored with the
  // pair.
  known.archive_number1 = 1;
  known.archive_number2 = 9;  // not in the player archive: the rank stays
  known.rank2 = 3.0L;
  WriteArchive(dir.path(), {Pair(0, "Gone"), known, Pair(-1, "Gone too"), Pair(8, "B")}, Header(false, "T"));
  PairTableLoad load = CompactPairArchive(dir.path(), table);
  EXPECT_EQ(load.count, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(table.entries[1].rank1, -2.5L);
  EXPECT_EQ(table.entries[1].rank2, 3.0L);
  EXPECT_EQ(table.title(), "T");
  // The survivors close the gaps: old pairs 2 and 4 become 1 and 2, and the participants use these
  // new indices.
  EXPECT_EQ(ReadParticipants(dir.path()), (std::vector<ParticipantEntry>{{1, 7}, {2, 8}}));
}

TEST_F(PairFilesTest, ClearSessionDataKeepsEverythingButTheSessions) {
  PairRecord played = Pair(5, "A");
  played.results = {60.0L, 55.5L, 0, 0, 0, 0, 0, 0, -3.0L};
  played.places = {1, 2, 0, 0, 0, 0, 0, 0, 500};
  played.sessions_played = 3;
  played.city = "Moscow";
  // The same pair is stored twice so that the check on record 2 shows the clearing goes past the
  // first pair.
  WriteArchive(dir.path(), {played, played}, Header(true, "T"));
  std::vector<std::uint8_t> header = ReadWholeFile(dir / "congrp.arx");
  PairTableLoad load = ClearSessionData(dir.path(), table);
  // Derived from the played pair, so its name, city, ranks and number all have to survive the
  // clearing.
  PairRecord expected = played;
  expected.ClearSessions();
  EXPECT_EQ(ReadPairRecords(dir.path())[2], expected);
  EXPECT_EQ(RecordAt(ReadWholeFile(dir / "congrp.arx"), 0), RecordAt(header, 0));
  EXPECT_EQ(load.count, 2);
  EXPECT_EQ(table.entries[1], expected);  // the table follows, so a later save cannot bring results back
}

// Both old pairs disappear, but the congress keeps its identity because the header is carried
// over.
TEST_F(PairFilesTest, CreateWritesFreshPairsKeepingTheCongressMarkerAndTitle) {
  WriteArchive(dir.path(), {Pair(1, "Old"), Pair(2, "Old")}, Header(true, "Cup"));
  PairTableLoad load = CreatePairArchive(dir.path(), table, 3);
  EXPECT_EQ(load.count, 3);
  std::vector<std::uint8_t> bytes = ReadWholeFile(dir / "congrp.arx");
  // Three pairs and the header make 4 records of 161 bytes, 644 in all.
  ASSERT_EQ(bytes.size(), 4 * kPairRecordSize);
  for (std::size_t k = 1; k <= 3; ++k)
    EXPECT_EQ(RecordAt(bytes, k), EncodePairRecord(FreshPairRecord(static_cast<std::int16_t>(k))));
  EXPECT_EQ(bytes[0], 255);
  EXPECT_TRUE(table.imps());
  EXPECT_EQ(table.title(), "Cup");
  EXPECT_EQ(ReadAlphaEntries(dir.path()).size(), 6u);
}

// The file may hold more pairs than the table: 400 are written and indexed, but only 168 are
// loaded. Callers must not take count for the size of the archive.
TEST_F(PairFilesTest, CreateBeyondTheCongressTableAndOutOfBounds) {
  PairTableLoad load = CreatePairArchive(dir.path(), table, 400);
  EXPECT_EQ(load.count, 168);
  EXPECT_EQ(load.pairs_in_file, 400);
  EXPECT_EQ(CountPairsInArchive(dir.path()), 400);
  EXPECT_EQ(ReadAlphaEntries(dir.path()).size(), 800u);
  // The accepted range is 1 to 400. Both calls just outside it must fail before the existing
  // archive is touched.
  EXPECT_THROW(CreatePairArchive(dir.path(), table, 0), std::invalid_argument);
  EXPECT_THROW(CreatePairArchive(dir.path(), table, 401), std::invalid_argument);
  EXPECT_EQ(CountPairsInArchive(dir.path()), 400);
}

// With no pairs.tmp present there is nothing to put in place, and the old archive must not be lost
// in finding that out.
TEST_F(PairFilesTest, ReplacingWithoutAWorkCopyFailsAndKeepsTheArchive) {
  WriteArchive(dir.path(), {Pair(1, "A")});
  std::vector<std::uint8_t> before = ReadWholeFile(dir / "congrp.arx");
  EXPECT_THROW(ReplaceArchiveByWorkCopy(dir.path()), RunTimeError);
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), before);
}

TEST_F(PairFilesTest, AProtectedArchiveIsNotReplacedAndALinkedOneIsRewrittenWhereItPoints) {
  WriteArchive(dir.path(), {Pair(2, "A"), Pair(1, "B")});
  ::chmod((dir / "congrp.arx").c_str(), 0444);
  std::vector<std::uint8_t> before = ReadWholeFile(dir / "congrp.arx");
  // On POSIX systems a rename needs write permission on the directory, not on the file it
  // replaces, so the file's own mode has to be respected explicitly.
  EXPECT_THROW(ReorganisePairArchive(dir.path(), table), WriteProtected);
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), before);
  // The failed run must not leave its work copy behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "pairs.tmp"));

  ::chmod((dir / "congrp.arx").c_str(), 0644);
  std::filesystem::create_directory(dir / "store");
  std::filesystem::rename(dir / "congrp.arx", dir / "store" / "congrp.arx");
  // The relative target is resolved from the directory of the link, so it leads to the archive
  // just moved into store.
  std::filesystem::create_symlink("store/congrp.arx", dir / "congrp.arx");
  ReorganisePairArchive(dir.path(), table);
  // Renaming a work copy over the link would replace the link itself, leaving the file in store
  // with the old order.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "congrp.arx"));
  EXPECT_EQ(table.entries[1].name1, "B");
  EXPECT_FALSE(std::filesystem::exists(dir / "pairs.tmp"));
}

// The result has to go back under the spelling found on disk; otherwise two archives would exist
// with different contents.
TEST_F(PairFilesTest, ReorganiseOfAnUpperCaseArchiveReplacesThatFile) {
  WriteArchive(dir.path(), {Pair(2, "A"), Pair(1, "B")}, Header(false, ""), "CONGRP.ARX");
  ReorganisePairArchive(dir.path(), table);
  EXPECT_FALSE(std::filesystem::exists(dir / "congrp.arx"));
  EXPECT_EQ(table.entries[1].name1, "B");
}

}  // namespace
}  // namespace archive
