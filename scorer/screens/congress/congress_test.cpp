/*
 * Tests how a congress is stored and numbered, and the screens that ask for its weights and
 * propose its boards. File tests work in a temporary directory and compare exact bytes, since the
 * layouts of Congress.inf, the weight files and the header of congrp.arx are fixed. Screen tests
 * queue their keys in a TestUi before the call that consumes them. WriteSessionFile builds the
 * session files that the board counts are read from.
 */
#include "scorer/congress/congress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/screens/congress/congress_screens.h"

namespace scorer {
namespace {

using archive::ToCp866;
using Bytes = std::vector<std::uint8_t>;

// One stored file and the counts it must give; the text names the case when an expectation fails.
struct InfoCase {
  const char* what;
  Bytes bytes;
  CongressCounts expected;
};

// Counts are 16-bit numbers, low byte first. Each is brought into 0 to 8, and then the total is
// held to nine in the order preliminary, final, consolation: 8, 8, 8 leaves one place for the
// finals and none after them, giving 8, 1, 0.
TEST(CongressInfo, DecodesWhateverTheFileHolds) {
  const InfoCase cases[] = {
      {"three records", {2, 0, 1, 0, 1, 0}, {2, 1, 1}},
      {"a fourth record is ignored", {2, 0, 1, 0, 1, 0, 7, 0}, {2, 1, 1}},
      {"empty file", {}, {0, 0, 0}},
      {"one record", {3, 0}, {3, 0, 0}},
      {"a partial record is not read", {3, 0, 2}, {3, 0, 0}},
      {"negative count", {0xFF, 0xFF, 1, 0, 0, 0}, {0, 1, 0}},
      {"count above 8", {40, 0, 0, 0, 0, 0}, {8, 0, 0}},
      {"more than nine sessions cut from the end", {6, 0, 3, 0, 2, 0}, {6, 3, 0}},
      {"eight and eight and eight", {8, 0, 8, 0, 8, 0}, {8, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeCongressInfo(c.bytes), c.expected) << c.what;
  }
}

// Reading has a side effect: the missing file exists afterwards with three zero counts of two
// bytes each.
TEST(CongressInfo, MissingFileIsCreatedAsThreeZeros) {
  archive::TempDir dir;
  EXPECT_EQ(ReadCongressInfo(dir.path()), CongressCounts{});
  EXPECT_EQ(archive::ReadWholeFile(dir / "Congress.inf"), Bytes(6, 0));
}

TEST(CongressInfo, WritesSixBytesAndFindsTheFileInAnyCase) {
  archive::TempDir dir;
  archive::RewriteFile(dir / "CONGRESS.INF", Bytes{1, 0, 0, 0, 0, 0});
  EXPECT_EQ(ReadCongressInfo(dir.path()), (CongressCounts{1, 0, 0}));
  WriteCongressInfo(dir.path(), {2, 1, 1});
  EXPECT_EQ(archive::ReadWholeFile(dir / "CONGRESS.INF"), (Bytes{2, 0, 1, 0, 1, 0}));
  // Writing must reuse the file found under its other spelling; on a file system that
  // distinguishes case, a second file would otherwise appear beside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "Congress.inf"));
}

TEST(SessionList, RowsOfEveryKind) {
  EXPECT_EQ(BuildSessionList({2, 1, 1}),
            (std::vector<std::string>{ToCp866("  Предварительная cессия 1"), ToCp866("  Предварительная cессия 2"),
                                      ToCp866("  Финальная cессия 1"), ToCp866("  Утешительная cессия 1")}));
  // With preliminary sessions alone the rows drop the kind and show just the word and the number.
  EXPECT_EQ(BuildSessionList({3, 0, 0}),
            (std::vector<std::string>{ToCp866("  cессия 1"), ToCp866("  cессия 2"), ToCp866("  cессия 3")}));
  EXPECT_TRUE(BuildSessionList({0, 0, 0}).empty());
  // The "c" of the word is the Latin letter.
  EXPECT_EQ(BuildSessionList({1, 0, 0})[0][2], 'c');
}

// Sessions are numbered straight through the kinds. With counts 2, 1, 1, sessions 1 and 2 are
// preliminary, 3 is the final and 4 the consolation, while the number within the kind starts again
// at 1.
TEST(SessionList, NumbersWithinKind) {
  CongressCounts c{2, 1, 1};
  EXPECT_EQ(PlaceOfSession(c, 3)->kind, SessionKind::kFinal);
  EXPECT_EQ(PlaceOfSession(c, 4)->kind, SessionKind::kConsolation);
  EXPECT_EQ(PlaceOfSession(c, 4)->number_in_kind, 1);
  EXPECT_EQ(PlaceOfSession(c, 2)->number_in_kind, 2);
  EXPECT_FALSE(PlaceOfSession(c, 5));
  EXPECT_FALSE(PlaceOfSession(c, 0));
  // The two conversions must undo each other for every session of the congress.
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(SessionOfPlace(c, *PlaceOfSession(c, s)), s);
  // Index 8 is session 9, the first one after eight preliminary sessions, so it is shown as final
  // 1.
  EXPECT_EQ(BuildSessionList({8, 1, 0})[8], ToCp866("  Финальная cессия 1"));
}

// The number is padded with zeros to three digits, as the file extensions need.
TEST(SessionNumberText, IsTheExtensionOfEverySessionFile) {
  EXPECT_EQ(SessionNumberText(1), "001");
  EXPECT_EQ(SessionNumberText(9), "009");
  EXPECT_EQ(WeightFileName(4), "Weight.004");
}

TEST(SessionWeight, RoundTripsAsSixByteReal) {
  archive::TempDir dir;
  EXPECT_FALSE(ReadSessionWeight(dir.path(), 4));
  WriteSessionWeight(dir.path(), 4, 1.5L);
  // In this six-byte format the first byte is the exponent with a bias of 129, so 0x81 stands for
  // 2^0. The last byte carries the sign in its top bit and the highest fraction bits below it:
  // 0x40 adds one half to the implied 1, which makes 1.5.
  EXPECT_EQ(archive::ReadWholeFile(dir / "Weight.004"), (Bytes{0x81, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(ReadSessionWeight(dir.path(), 4), 1.5L);
}

// Three kinds of damage give no weight: a file too short, a value far above the permitted weight,
// and a negative one, where 0xC0 is the 0x40 of 1.5 with the sign bit set.
TEST(SessionWeight, DamagedFileReadsAsNoWeight) {
  archive::TempDir dir;
  archive::RewriteFile(dir / "Weight.001", Bytes{0x81, 0, 0});
  EXPECT_FALSE(ReadSessionWeight(dir.path(), 1));
  archive::RewriteFile(dir / "Weight.002", Bytes{0xFF, 0, 0, 0, 0, 0});  // about 1e38
  EXPECT_FALSE(ReadSessionWeight(dir.path(), 2));
  archive::RewriteFile(dir / "Weight.003", Bytes{0x81, 0, 0, 0, 0, 0xC0});  // -1.5
  EXPECT_FALSE(ReadSessionWeight(dir.path(), 3));
}

TEST(SessionSelection, PickedRowBecomesTheSelectedSession) {
  auto rows = BuildSessionList({2, 1, 1});
  SessionSelection s;
  EXPECT_EQ(s.name, ToCp866(" Сессия не определена"));
  EXPECT_TRUE(PickSession(s, rows, 3));
  EXPECT_EQ(s.selected, 3);
  EXPECT_EQ(s.last, 3);
  EXPECT_EQ(s.name, ToCp866("  Финальная cессия 1"));
  EXPECT_EQ(s.number_text, "003");
  // Picking the selected row again reports no change; SelectSession relies on this to keep the
  // report title.
  EXPECT_FALSE(PickSession(s, rows, 3));
  // Row 5 of four is refused, and the earlier selection must survive it.
  EXPECT_FALSE(PickSession(s, rows, 5));
  EXPECT_EQ(s.selected, 3);
}

// The congress totals load the weights in their own work mode: a stored
// weight is taken as it is, a missing or damaged one is 1 and asked for.
TEST(SessionWeightScreen, AsksOnlyForAMissingOrDamagedWeightOutsideTheWeightItems) {
  archive::TempDir dir;
  CongressSetup setup{{2, 1, 1}, true, {}};
  WriteSessionWeight(dir.path(), 4, 1.5L);
  archive::RewriteFile(dir / "Weight.002", Bytes{0x81, 0, 0});
  screen::TestUi ui;
  // Session 4 has a valid weight and mode 19 is not one of the asking modes, so the call must
  // return before any key is queued.
  EXPECT_EQ(SessionWeight(ui.kit, dir.path(), setup, 4, 19), 1.5L);  // no key asked
  std::string prompt;
  // The prompt is gone once the call returns, so its row is captured by a step queued ahead of
  // Enter, while the field is still open.
  ui.Then([&] { prompt = ui.Row(20); });
  ui.Press(screen::keys::Enter);
  EXPECT_EQ(SessionWeight(ui.kit, dir.path(), setup, 2, 19), 1.0L);
  EXPECT_THAT(prompt, testing::HasSubstr("  Предварительная cессия 2. Введите весовой коэффициент 1.00000"));
  EXPECT_EQ(ReadSessionWeight(dir.path(), 2), 1.0L);  // rewritten whole
  // A comma is accepted as the decimal separator.
  ui.Press("0,75", screen::keys::Enter);
  EXPECT_EQ(SessionWeight(ui.kit, dir.path(), setup, 3, 19), 0.75L);  // missing
  EXPECT_EQ(ReadSessionWeight(dir.path(), 3), 0.75L);
  // Fails if a queued key was left over, that is, if one of the calls asked less than expected.
  EXPECT_TRUE(ui.backend.ScriptDone());
}

// Shared state for the tail that both ways of setting the parameters end with. Header returns the
// first 161 bytes of the pair table file, so FinishCongressParameters must have written it before.
class CongressTail : public ::testing::Test {
 protected:
  archive::TempDir dir;
  archive::CongressPairTable table;
  CongressSetup setup;
  Bytes Header() {
    auto bytes = archive::ReadWholeFile(dir / "congrp.arx");
    return Bytes(bytes.begin(), bytes.begin() + 161);
  }
};

// The first byte tells the method, 0xFF for IMPs. The title follows as a length byte and its
// characters, so the five letters occupy bytes 2 to 6. The session list gets one row per session,
// 2 + 1 + 1 = 4.
TEST_F(CongressTail, MethodTwoWrites255AndTheTitle) {
  setup.counts = {2, 1, 1};
  FinishCongressParameters(dir.path(), setup, true, ToCp866("Кубок"), table);
  Bytes header = Header();
  EXPECT_EQ(header[0], 0xFF);
  EXPECT_EQ(header[1], 5);
  EXPECT_EQ(std::string(header.begin() + 2, header.begin() + 7), ToCp866("Кубок"));
  EXPECT_FALSE(setup.matchpoints);
  EXPECT_TRUE(table.imps());
  EXPECT_EQ(setup.session_list.size(), 4u);
}

TEST_F(CongressTail, MatchpointsWriteZeroAndTheTitleIsCutTo35) {
  // Starts from the other method and a short title, so the zero and the 35 below prove that the
  // second call replaced what was stored.
  FinishCongressParameters(dir.path(), setup, true, "x", table);
  FinishCongressParameters(dir.path(), setup, false, std::string(50, 'T'), table);
  Bytes header = Header();
  EXPECT_EQ(header[0], 0);
  EXPECT_EQ(header[1], 35);
  // The last character kept: the text begins at byte 2, and 2 + 35 - 1 = 36.
  EXPECT_EQ(header[36], 'T');
  EXPECT_TRUE(setup.matchpoints);
  EXPECT_TRUE(setup.session_list.empty());
  // The second call rewrites the header in place; the file must not grow.
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx").size(), 161u);
}

// A session file of one section set up and not yet entered: the header of
// a Mitchell (kind 1, rounds x boards per round) or a Howell (kind 2, one
// traveller a board), zero records, the tail.
void WriteSessionFile(const std::filesystem::path& dir, int session, int kind, int rounds, int boards_per_round,
                      int travellers, int records) {
  // Records have 19 bytes, and the two extra ones are the header and the tail. With 16 travellers
  // of 8 records that is 130 records, or 2470 bytes; the size must fit the header for the file to
  // count as a session.
  Bytes bytes(static_cast<std::size_t>(travellers * records + 2) * 19, 0);
  const int pairs = 16;
  const Bytes header = {static_cast<std::uint8_t>(pairs),
                        static_cast<std::uint8_t>(rounds),
                        static_cast<std::uint8_t>(boards_per_round),
                        1,
                        8,
                        1,
                        static_cast<std::uint8_t>(records),
                        static_cast<std::uint8_t>(kind),
                        0,
                        static_cast<std::uint8_t>(travellers),
                        static_cast<std::uint8_t>((kind - 1) * 100 + records)};
  std::copy(header.begin(), header.end(), bytes.begin());
  // The matchpoint top for this number of records: 8 results on a board give 14.
  bytes[16] = static_cast<std::uint8_t>(2 * records - 2);
  bytes[18] = 14;
  archive::RewriteFile(dir / ("boards." + SessionNumberText(session)), bytes);
}

// The trial congress: a Mitchell of 8 rounds of 2 boards and a Howell of 30
// boards; session 3 not set up, session 4 a damaged file.
TEST(CongressBoards, TheMarkedSessionsProposeTheBoardsTheyPlay) {
  archive::TempDir dir;
  // Boards played are rounds times boards per round: 8 x 2 = 16 here and 15 x 2 = 30 for the
  // Howell below.
  WriteSessionFile(dir.path(), 1, 1, 8, 2, 16, 8);
  WriteSessionFile(dir.path(), 2, 2, 15, 2, 30, 8);
  archive::RewriteFile(dir / "boards.003", Bytes{});
  archive::RewriteFile(dir / "boards.004", Bytes(30, 1));
  struct Case {
    std::array<bool, 9> marked;
    int proposed;
  };
  // Marks left out are false. In the fourth case session 5 has no file at all, so with an empty
  // and a damaged file beside it nothing is counted and the 26 passed in comes back.
  const Case cases[] = {
      {{true, true}, 46},
      {{true}, 16},
      {{false, true, true, true}, 30},         // an empty and a damaged file count none
      {{false, false, true, true, true}, 26},  // none played: the boards as they were
      {{}, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    EXPECT_EQ(ProposedCongressBoards(dir.path(), c.marked, 26), c.proposed);
  }
}

// Nine sessions of 38 boards would make 342 and are cut to 250. When no session has boards the
// result is empty and not 0, which lets the caller fall back to the current number. The last case
// shows that the 16 boards of an unmarked session are left out.
TEST(CongressBoards, AtMostTwoHundredFiftyBoards) {
  const std::array<bool, 9> all{true, true, true, true, true, true, true, true, true};
  EXPECT_EQ(BoardsOfMarkedSessions(all, std::array<int, 9>{38, 38, 38, 38, 38, 38, 38, 38, 38}), 250);
  EXPECT_EQ(BoardsOfMarkedSessions(all, std::array<int, 9>{}), std::nullopt);
  EXPECT_EQ(BoardsOfMarkedSessions(std::array<bool, 2>{false, true}, std::array<int, 2>{16, 30}), 30);
}

}  // namespace
}  // namespace scorer
