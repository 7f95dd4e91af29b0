#include "scorer/screens/congress/final_results_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/penalty_file.h"
#include "common/archive/real48.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"

namespace scorer {
namespace {

namespace keys = screen::keys;
using namespace archive::literals;
using ::testing::HasSubstr;

// Passes a value through the six-byte real format, so that exact comparisons with figures read
// from a file allow for its rounding: 1.2 has no exact binary form.
long double Stored(long double x) { return archive::DecodeReal48(archive::EncodeReal48(x)); }

// A matchpoint session of `pairs` pairs on a top of 24 over 10 boards:
// pair k scored 100 + 2k matchpoints, so the highest number comes first.
struct FinalResultsTest : ::testing::Test {
  explicit FinalResultsTest(int pairs = 3) {
    archive::testing::WriteCities(dir.path(), {"Москва"});
    archive::CreatePairArchive(dir.path(), table, pairs);
    for (int k = 1; k <= pairs; ++k) {
      table.entries[static_cast<std::size_t>(k)].name1 = "P" + std::to_string(k);
      output.pair_names.Set(k, "P" + std::to_string(k) + " - Q");
    }
    // Saved before the participants are rebuilt, since the rebuild is given only the directory and
    // not the table in memory.
    archive::SavePairTable(dir.path(), table);
    archive::RebuildParticipants(dir.path());
    session.extension = "001";
    session.top = 24;
    session.boards_played = 10;
    // The top of 24 times 10 boards, the base for turning a total into a percentage.
    session.maximum_total = 240;
    session.pairs = pairs;
    // Indexed by pair number, so slot 0 is unused and slots above the number of pairs stay at
    // zero.
    session.totals.assign(169, 0);
    session.boards.assign(169, 0);
    // Counts down so that order runs from the best total to the worst: with three pairs, 106, 104
    // and 102.
    for (int k = pairs; k >= 1; --k) {
      session.totals[static_cast<std::size_t>(k)] = 100 + 2 * k;
      session.boards[static_cast<std::size_t>(k)] = 10;
      session.order.push_back(k);
    }
  }

  std::optional<std::string> Run() {
    // The figures refer to members of the fixture, so a test can read them afterwards and a second
    // run continues from the first.
    FinalResultsContext context{dir.path(), output, table, 1, {boards, kind, prize, rating, ranked}, {}};
    try {
      return FinalSessionResults(ui.kit, context, session);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return std::nullopt;
    }
  }
  long double Penalty(int pair) {
    // Read back from the file on each call, so it proves that the penalty was saved and not just
    // held in memory.
    return archive::ReadPenalties(dir.path(), "001", session.pairs)[static_cast<std::size_t>(pair)];
  }

  archive::TempDir dir;
  screen::TestUi ui;
  archive::CongressPairTable table;
  OutputSettings output;
  CompletedSession session;
  std::int16_t boards = 26, ranked = 0;
  TournamentKind kind = TournamentKind::kOrdinary;
  std::uint8_t prize = 0, rating = 0;
};

TEST_F(FinalResultsTest, OnePenaltyAtATopOf24DeductsOnePointTwoAndShowsOneAgain) {
  ui.Press(keys::Enter, keys::Down, keys::Enter);  // file name; " Ввести штрафы"
  ui.Then([&] {
    EXPECT_THAT(ui.Row(23), HasSubstr("Каждый штраф - 5% max"));
    EXPECT_EQ(ui.Text(30, 1, 9), " Штр. Sum");  // over the count and the sum
    EXPECT_EQ(ui.Text(31, 2, 9), " 0.0  106");  // the field stands where the count is drawn
  });
  ui.Press("1", keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(3), Stored(1.2L));
  const auto lines = archive::ReadTextLines(dir / "Sess001.trn");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2].substr(0, 41), "  1.<   3>P3 - Q                  104.800");  // 106 - 1.2
  EXPECT_EQ(archive::LoadPairTable(dir.path(), table).count, 3);
  EXPECT_NEAR(table.entries[3].results[0], Stored(104.8L * 100 / 240), 1e-9);

  // A recount: the count shows 1.0 again; 0 takes the penalty away, and
  // the next time -1 gives 1.2 back as a bonus.
  struct Step {
    const char* typed;
    long double penalty;
  };
  for (const Step& step : {Step{"0", 0}, Step{"-1", -1.2L}}) {
    ui.Press(keys::Enter, keys::Down, keys::Enter);
    // The field of the first pair opens on the count stored before.
    ui.Then([&] { EXPECT_EQ(ui.Text(31, 2, 4), step.penalty == 0 ? " 1.0" : " 0.0"); });
    ui.Press(step.typed, keys::F10, " ", keys::Enter);
    ASSERT_EQ(Run(), "Sess001.trn");
    EXPECT_EQ(Penalty(3), Stored(step.penalty)) << step.typed;
  }
}

TEST_F(FinalResultsTest, APenaltyNobodyTouchesKeepsItsValue) {
  // 1.3 matchpoints at a top of 24 show as the count 1.1, which would be
  // 1.32: the field opens on the first pair and is left with F10 untouched.
  std::vector<long double> penalties(4, 0);
  penalties[3] = 1.3L;
  archive::WritePenalties(dir.path(), "001", penalties, 3);
  ui.Press(keys::Enter, keys::Down, keys::Enter);
  ui.Then([&] { EXPECT_EQ(ui.Text(31, 2, 4), " 1.1"); });
  ui.Press(keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(3), Stored(1.3L));
  const auto lines = archive::ReadTextLines(dir / "Sess001.trn");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 41), "  1.<   3>P3 - Q                  104.700");
}

TEST_F(FinalResultsTest, AnImpPenaltyIsTypedInImpsAndEveryPairIsListed) {
  session.matchpoints = false;
  session.totals[2] = 0;  // an IMP total of 0 is listed, and so is one below 0
  session.totals[1] = -4;
  ui.Press(keys::Enter);
  ui.Then([&] { EXPECT_EQ(ui.Text(1, 4, 6), "  1.P1"); });
  ui.Press(keys::Down, keys::Enter);
  ui.Then([&] { EXPECT_THAT(ui.Row(23), HasSubstr("   Введите количество штрафов в IMP")); });
  ui.Press("3.5", keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(3), Stored(3.5L));
  const auto lines = archive::ReadTextLines(dir / "Sess001.trn");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_THAT(lines[1], HasSubstr("      IMP  Mб"_cp));
  EXPECT_THAT(lines[2], HasSubstr("   102.5"));  // 106 - 3.5
  EXPECT_EQ(archive::LoadPairTable(dir.path(), table).count, 3);
  EXPECT_EQ(table.entries[1].results[0], -4) << "an IMP result is stored as it is";
  EXPECT_EQ(table.entries[1].places[0], 3);
  EXPECT_EQ(table.entries[1].sessions_played, 1);
}

TEST_F(FinalResultsTest, EscAtTheFileQuestionChangesNothing) {
  // The raw bytes are compared, so even a rewrite that changed a single field would be noticed.
  const auto before = archive::ReadWholeFile(dir / "congrp.arx");
  ui.Press(keys::Esc);
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx"), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "Sess001.trn"));
}

TEST_F(FinalResultsTest, AnEntryOutsideAThousandIsRefusedByTheField) {
  ui.Press(keys::Enter, keys::Down, keys::Enter, "1001", keys::F10);
  ui.Then([&] { EXPECT_THAT(ui.Dump(), HasSubstr("1000")); });  // the range message
  // The space closes the range message and Esc leaves the field without storing. The same pair
  // then opens again, and 2 gives 2 x 1.2 = 2.4.
  ui.Press(" ", keys::Esc, "2", keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(3), Stored(2.4L));
}

constexpr std::string_view kPenaltyEntry = R"(
                              Штр. Sum
  3.P3 - Q                     1.0  105
  2.P2 - Q                     0.0  104
  1.P1 - Q                     2.0  100


















   Введите количество штрафов. Каждый штраф - 5% max

↑ ↓ PgUp,PgDn - выбор. <F10> - окончание ввода
)";

// The penalty entry with a penalty stored on the last pair and another one
// typed on the first, the cursor gone on to the second: every pair with the
// count of its penalties and its total after them.
TEST_F(FinalResultsTest, PenaltyEntryWithPenaltiesOnTwoPairs) {
  std::vector<long double> penalties(4, 0);
  penalties[1] = 2.4L;
  archive::WritePenalties(dir.path(), "001", penalties, 3);
  ui.Press(keys::Enter, keys::Down, keys::Enter, "1", keys::Enter);
  ui.Then([&] { EXPECT_TRUE(ui.ScreenIs(kPenaltyEntry)); });
  ui.Press(keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(3), Stored(1.2L));
  EXPECT_EQ(Penalty(1), Stored(2.4L));
}

// Two columns of 21 rows hold 42 pairs, so 43 is the smallest number that needs the taller screen.
struct LargeFinalResults : FinalResultsTest {
  LargeFinalResults() : FinalResultsTest(43) {}
};

// With 46 rows to a column, 50 pairs leave four for the second one: pairs 4, 3, 2 and 1.
struct TwoColumnFinalResults : FinalResultsTest {
  TwoColumnFinalResults() : FinalResultsTest(50) {}
};

TEST_F(TwoColumnFinalResults, PgDnGoesToTheFirstPairOfTheSecondColumn) {
  ui.Press(keys::Enter, keys::Down, keys::Enter);
  ui.Then([&] {
    EXPECT_EQ(ui.Text(41, 2, 6), "  5.P5");     // the 46th pair listed heads column 2
    EXPECT_EQ(ui.Text(30, 1, 9), " Штр. Sum");  // over the counts of both columns
    EXPECT_EQ(ui.Text(71, 1, 8), "Штр. Sum");
  });
  ui.Press(keys::PgDn, "2", keys::F10, " ", keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(Penalty(5), Stored(2.4L));
  EXPECT_EQ(Penalty(50), 0);
}

TEST_F(LargeFinalResults, FortyThreePairsAreListedOnFiftyLinesInColumnsOf45) {
  ui.Press(keys::Enter);
  ui.Then([&] {
    EXPECT_EQ(ui.kit.screen.rows(), 50);
    EXPECT_EQ(ui.Text(1, 2, 6), " 43.P4");   // the best first
    EXPECT_EQ(ui.Text(1, 44, 6), "  1.P1");  // the 43rd row of the first column
    EXPECT_EQ(ui.Text(41, 2, 6), "      ");  // no second column
  });
  ui.Press(keys::Enter, keys::Enter);
  ASSERT_EQ(Run(), "Sess001.trn");
  EXPECT_EQ(ui.kit.screen.rows(), 25);
}

struct LargestFinalResults : FinalResultsTest {
  LargestFinalResults() : FinalResultsTest(168) {}
};

// 168 pairs page after page, on a display of 25 rows and of 50: every place
// is shown once, the question stands below the columns, and a 3-digit
// number of the second column keeps a blank after the first column's total.
TEST_F(LargestFinalResults, EveryPlaceIsShownWithTheQuestionInSight) {
  for (int display : {25, 50}) {
    ui.backend.display_rows = display;
    const int per_page = 2 * (display - 5);
    const int pages = (168 + per_page - 1) / per_page;
    std::set<std::string> names;
    ui.Press(keys::Enter);
    for (int page = 1; page <= pages; ++page) {
      ui.Then([&, display, page] {
        ASSERT_EQ(ui.kit.screen.rows(), display);
        EXPECT_THAT(ui.Row(display - 2), HasSubstr(" Пропустить ввод штрафов")) << page;
        EXPECT_THAT(ui.Row(display - 1), HasSubstr(" Ввести штрафы")) << page;
        for (int row = 2; row <= display - 4; ++row) {
          EXPECT_EQ(ui.Text(40, row, 1), " ") << page << " " << row;
          for (int column : {1, 41}) {
            const std::string name = ui.Text(column + 4, row, 4);
            if (name != "    ") names.insert(name);
          }
        }
      });
      ui.Press(keys::Enter);  // " Пропустить ввод штрафов"
    }
    ui.Press(keys::Enter);
    ASSERT_EQ(Run(), "Sess001.trn") << display;
    EXPECT_EQ(names.size(), 168u) << display;
    EXPECT_TRUE(names.contains("P168") && names.contains("P1 -")) << display;
  }
}

struct CongressTotalsTest : FinalResultsTest {
  // The session marked, 26 boards, the settings, the weight, the file name.
  void Choose() { ui.Press(keys::F10, keys::Enter, keys::Enter, keys::Enter, keys::Enter); }
  // A congress of one preliminary session.
  std::optional<std::string> Totals(bool full) {
    CongressSetup setup;
    setup.counts = {1, 0, 0};
    // The session number 1 makes the only session start marked, so F10 alone is enough to accept
    // the choice.
    CongressTotalsContext context{
        dir.path(), output, setup, table, 1, full ? 20 : 19, {boards, kind, prize, rating, ranked}, {}};
    try {
      return CongressTotals(ui.kit, context, full);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return std::nullopt;
    }
  }
  void PlayOneSession() {
    for (int k = 1; k <= 3; ++k) {
      // Gives 45, 50 and 55 to pairs 1 to 3, with places 3, 2 and 1, so the highest number leads
      // here as well.
      table.entries[static_cast<std::size_t>(k)].results[0] = 40 + 5 * k;
      table.entries[static_cast<std::size_t>(k)].places[0] = static_cast<std::int16_t>(4 - k);
      table.entries[static_cast<std::size_t>(k)].sessions_played = 1;
    }
    archive::SavePairTable(dir.path(), table);
  }
};

// The archive has pairs, but none has a session played, so the totals stop at the message before
// asking for the tournament kind.
TEST_F(CongressTotalsTest, WithoutASessionPlayedNobodyIsRanked) {
  Choose();
  ui.Then([&] { EXPECT_THAT(ui.Dump(), HasSubstr("Рассеивание пар не произведено, либо число пар недостаточно !")); });
  ui.Press(" ");
  EXPECT_EQ(Totals(false), std::nullopt);
}

TEST_F(CongressTotalsTest, AShortParticipantListIsReportedAndTheTableSoFarKept) {
  PlayOneSession();
  auto participants = archive::ReadWholeFile(dir / "Pairstot.rnk");
  // Removes exactly one whole record, leaving two participants for a table of three pairs.
  participants.resize(participants.size() - archive::kParticipantEntrySize);
  archive::RewriteFile(dir / "Pairstot.rnk", participants);
  Choose();
  ui.Then([&] { EXPECT_THAT(ui.Row(20), HasSubstr("Внимание ! Проверьте, правильно ли сделано рассеивание !")); });
  ui.Press(" ");
  EXPECT_EQ(Totals(true), std::nullopt);
  const auto lines = archive::ReadTextLines(dir / "Congress.trn");
  // Each pair takes two lines in the full table, so two pairs after five heading lines make nine.
  ASSERT_EQ(lines.size(), 5u + 2 * 2);  // heading, then the two pairs read
  EXPECT_THAT(lines[5], HasSubstr("  45.000/  3|"));
}

TEST_F(CongressTotalsTest, TheRankingOfOneSessionAndTheFiguresKept) {
  PlayOneSession();
  Choose();
  ui.Press(keys::Enter, keys::Enter);  // ordinary tournament, every pair rated
  EXPECT_EQ(Totals(false), "Congress.trn");
  const auto lines = archive::ReadTextLines(dir / "Congress.trn");
  ASSERT_GE(lines.size(), 6u);
  // The name comes from the pair record, where only name1 was set, and not from the "P3 - Q" of
  // the output settings.
  EXPECT_EQ(lines[3].substr(0, 26), "  1.<   3>P3-             ");
  EXPECT_THAT(lines[3], HasSubstr(" 1  55.000"));
  // All three pairs are counted as ranked, and the 26 boards offered were accepted unchanged.
  EXPECT_EQ(ranked, 3);
  EXPECT_EQ(boards, 26);
}

TEST(TournamentKindScreen, EnterSetsTheKindAndEscKeepsIt) {
  screen::TestUi ui;
  TournamentKind kind = TournamentKind::kOrdinary;
  ui.Press(keys::Down, keys::Enter);
  ChooseTournamentKind(ui.kit, kind, true);
  EXPECT_EQ(kind, TournamentKind::kLocal);
  // The box starts on row 7, so the second choice is on row 9. Up moves the bar off the current
  // kind, which makes Esc a real test that the kind is kept.
  ui.Then([&] { EXPECT_THAT(ui.Row(9), HasSubstr(" Локальный турнир")); });
  ui.Press(keys::Up, keys::Esc);
  ChooseTournamentKind(ui.kit, kind, true);
  EXPECT_EQ(kind, TournamentKind::kLocal);
  // Needs no keys: without a dialog the kind is set to ordinary, whatever it was before.
  ChooseTournamentKind(ui.kit, kind, false);
  EXPECT_EQ(kind, TournamentKind::kOrdinary);
}

}  // namespace
}  // namespace scorer
