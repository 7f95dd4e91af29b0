/*
 * Builds small sessions as file bytes in memory, runs RecountSession and ScoreSession over them,
 * and compares the bytes and the state that come out. SessionWith puts codes into a composed file
 * and scores them itself, and Traveller decodes one traveller back. The fixtures' Recount and
 * Score load the header and the tail into the state first, because both entry points check the
 * bytes against it. Offsets are worked out by hand: the header is record 0, the travellers'
 * records follow in order, and the tail is the last 19 bytes.
 */
#include "scorer/scoring/recount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/archive/cp866.h"
#include "scorer/scoring/matchpoints.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::vector<int>>;
constexpr std::size_t kRecord = kTravellerRecordSize;

// One Mitchell section of 4 tables: 3 travellers of 4 records, top 6.
std::unique_ptr<SessionState> SmallSession(ScoringMethod method) {
  auto state = std::make_unique<SessionState>();
  SessionState& s = *state;
  s.sections = 1;
  s.Section(1) = {MovementKind::kMitchell, 1, 4, 4};
  s.pairs = 8;
  // The counts must agree with each other: 3 rounds of 1 board give 3 travellers, 4 tables give 4
  // records on each, and the top of 6 is 2 * (4 - 1). The recount derives the expected file size
  // from travellers and records.
  s.rounds = 3;
  s.boards_per_round = 1;
  s.tables = 4;
  s.travellers = 3;
  s.boards_played = 3;
  s.records = 4;
  s.results_expected = 4;
  s.top = 6;
  s.method = method;
  // The first pair is the record's number, 1 to 4, and the second runs over 5 to 8 with each pair
  // once per traveller: traveller 1 gets 7, 8, 5, 6.
  for (int t = 1; t <= 3; ++t)
    for (int j = 1; j <= 4; ++j)
      s.movement.at(t, j) = {static_cast<std::int16_t>(j), static_cast<std::int16_t>(4 + (j + t) % 4 + 1)};
  return state;
}

// The session file with the codes given, each traveller scored under its method.
Bytes SessionWith(ScoringMethod method, const Codes& codes) {
  auto state = SmallSession(method);
  Bytes bytes = ComposeSessionFile(*state);
  for (int t = 1; t <= 3; ++t) {
    std::vector<TravellerRecord> records;
    for (int j = 0; j < 4; ++j) {
      // The + 1 steps over the header: traveller 2, j = 1 is record 1 * 4 + 1 + 1 = 6 of the file.
      std::size_t at = (static_cast<std::size_t>(t - 1) * 4 + static_cast<std::size_t>(j) + 1) * kRecord;
      TravellerRecord r = DecodeTravellerRecord(std::span(bytes).subspan(at, kRecord));
      r.code = static_cast<std::int16_t>(codes[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(j)]);
      r.excluded = IsAdjustedCode(r.code) ? 1 : 0;
      // Set before the traveller is scored, the order ScoreSession keeps as well: the matchpoints
      // of an adjusted record come from its percentages of the top of 6, not from comparisons.
      if (r.excluded && method == ScoringMethod::kMatchpoints) SetAdjustedMatchpoints(r, 6);
      records.push_back(r);
    }
    if (method == ScoringMethod::kImps) ScoreTravellerIMP(records, {});
    else ScoreTravellerMP(records, CountMatchpointFigures(records));
    for (int j = 0; j < 4; ++j) {
      auto encoded = EncodeTravellerRecord(records[static_cast<std::size_t>(j)]);
      std::copy(encoded.begin(), encoded.end(),
                bytes.begin() + static_cast<std::ptrdiff_t>(
                                    (static_cast<std::size_t>(t - 1) * 4 + static_cast<std::size_t>(j) + 1) * kRecord));
    }
  }
  return bytes;
}

std::vector<TravellerRecord> Traveller(const Bytes& bytes, int t) {
  std::vector<TravellerRecord> records;
  for (int j = 0; j < 4; ++j)
    records.push_back(DecodeTravellerRecord(std::span(bytes).subspan(
        (static_cast<std::size_t>(t - 1) * 4 + static_cast<std::size_t>(j) + 1) * kRecord, kRecord)));
  return records;
}

// The base for most tests: travellers 1 and 3 each hold a tie, and traveller 2 holds one adjusted
// code, 16040, which stands for 60 % and 40 %.
const Codes kPlain = {{420, 420, 400, -50}, {140, 16040, 170, -100}, {620, 110, 110, -200}};

class RecountTest : public ::testing::Test {
 protected:
  RecountOutcome Recount(const Bytes& bytes, std::optional<ScoringMethod> method = {}, ImpOptions imp = {},
                         bool ignore = false) {
    // ReadSessionBytes starts from a fresh state, so a second call in the same test inherits
    // nothing from the first.
    EXPECT_EQ(ReadSessionBytes(bytes, *state).status, SessionFileStatus::kReady);
    RecountRequest request = StoredRecountRequest(*state);
    request.method = method.value_or(request.method);
    // Replaces the stored IMP options even when the caller passes none; the method, in contrast,
    // stays the stored one unless it is given.
    request.imp = imp;
    request.ignore_non_standard = ignore;
    return RecountSession(bytes, *state, request);
  }
  std::unique_ptr<SessionState> state = std::make_unique<SessionState>();
};

TEST_F(RecountTest, UnderTheStoredMethodOnlyTheHeaderChanges) {
  Bytes bytes = SessionWith(ScoringMethod::kMatchpoints, kPlain);
  bytes[5] = 2;  // entry was left at traveller 2
  RecountOutcome outcome = Recount(bytes);
  ASSERT_EQ(outcome.status, RecountStatus::kDone);
  ASSERT_EQ(outcome.content.size(), bytes.size());
  EXPECT_EQ(outcome.content[5], 4);  // every traveller complete: N + 1
  // Comparing the whole file shows that no byte but the progress byte moved, results included.
  Bytes expected = bytes;
  expected[5] = 4;
  EXPECT_EQ(outcome.content, expected);
  // This 4 is the number of records on a traveller, not the N + 1 of the header byte above.
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(state->entered[static_cast<std::size_t>(t)], 4);
}

TEST_F(RecountTest, ToImpsEveryTravellerIsConvertedAndScoredWithTheOptionsGiven) {
  Bytes bytes = SessionWith(ScoringMethod::kMatchpoints, kPlain);
  const ImpOptions options{true, 0};
  RecountOutcome outcome = Recount(bytes, ScoringMethod::kImps, options);
  ASSERT_EQ(outcome.status, RecountStatus::kDone);
  EXPECT_EQ(outcome.content[8], 200);  // IMPs, own result discarded, nothing trimmed
  EXPECT_EQ(state->file_method, ScoringMethod::kImps);
  // Indexed by traveller number from 1: the one converted code above 9000 on traveller 2.
  EXPECT_EQ(state->adjusted[2], 1);

  std::vector<TravellerRecord> second = Traveller(outcome.content, 2);
  EXPECT_EQ(second[1].code, 10298);  // 60 % / 40 %: +2 / -2
  EXPECT_EQ(second[1].NsImps(), 2);
  EXPECT_EQ(second[1].EwImps(), -2);
  EXPECT_EQ(second[1].excluded, 1);
  for (int t = 1; t <= 3; ++t) {
    // Repeats the steps of the recount by hand in the same order: codes converted, flags set from
    // the converted codes, then scoring.
    std::vector<TravellerRecord> converted = Traveller(bytes, t);
    ASSERT_TRUE(ConvertTravellerCodes(converted, ScoringMethod::kImps, 6));
    for (TravellerRecord& r : converted) r.excluded = r.code > 9000 ? 1 : 0;
    std::vector<TravellerRecord> plain = converted;
    ScoreTravellerIMP(converted, options);
    ScoreTravellerIMP(plain, {});
    EXPECT_EQ(Traveller(outcome.content, t), converted) << "traveller " << t;
    // Guards the comparison above: if the options made no difference here, a recount that dropped
    // them would pass unnoticed.
    if (t == 1) {
      EXPECT_NE(converted, plain) << "the options must change the first traveller";
    }
  }
}

TEST_F(RecountTest, ToImpsAndBackGivesTheMatchpointSessionAgain) {
  Bytes bytes = SessionWith(ScoringMethod::kMatchpoints, kPlain);
  RecountOutcome imps = Recount(bytes, ScoringMethod::kImps);
  ASSERT_EQ(imps.status, RecountStatus::kDone);
  RecountOutcome back = Recount(imps.content, ScoringMethod::kMatchpoints);
  ASSERT_EQ(back.status, RecountStatus::kDone);
  // The recount marks every traveller complete, so the progress byte is taken over; all other
  // bytes, the code 16040 among them, must survive the round trip.
  bytes[5] = back.content[5];
  EXPECT_EQ(back.content, bytes);
}

// An adjusted matchpoint code without an IMP counterpart stops the recount
// wherever it stands, and nothing is given to write.
TEST_F(RecountTest, AnUnconvertibleCodeStopsAtItsTravellerWithNothingToWrite) {
  // With t = 2 or 3 the travellers before it have already been converted when the refusal comes,
  // and still no content may be handed out.
  for (int t = 1; t <= 3; ++t) {
    Codes codes = kPlain;
    codes[static_cast<std::size_t>(t - 1)][2] = 25150;
    RecountOutcome outcome = Recount(SessionWith(ScoringMethod::kMatchpoints, codes), ScoringMethod::kImps);
    EXPECT_EQ(outcome.status, RecountStatus::kUnconvertible);
    EXPECT_EQ(outcome.traveller, t);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_EQ(archive::ToUtf8(outcome.message),
              "Следует сначала исправить судейские результаты ! Бланк " + std::to_string(t) + ", строка 3");
    EXPECT_TRUE(outcome.content.empty());
  }
}

TEST_F(RecountTest, NonStandardTravellersNeedLeaveWhichEmptiesTheList) {
  Bytes bytes = SessionWith(ScoringMethod::kMatchpoints, kPlain);
  // The list starts at byte 6 of the tail. Zero entries between the two numbers are skipped in the
  // message, which gives each number three characters.
  Bytes::iterator list = bytes.end() - 19 + 6;
  list[0] = 2;
  list[3] = 11;
  // Refused even under the stored method, where no traveller would be rescored.
  RecountOutcome refused = Recount(bytes);
  EXPECT_EQ(refused.status, RecountStatus::kNonStandard);
  EXPECT_EQ(archive::ToUtf8(refused.message), " В сессии есть бланки, посчитанные нестандартно (  2 11)");
  EXPECT_TRUE(refused.content.empty());

  RecountOutcome done = Recount(bytes, ScoringMethod::kImps, {}, true);
  ASSERT_EQ(done.status, RecountStatus::kDone);
  Bytes tail(done.content.end() - 19, done.content.end());
  EXPECT_EQ(tail, (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RecountTest, TravellerWithItsOwnTopIsReportedAndStillScored) {
  Codes codes = kPlain;
  codes[2][3] = 10000;
  // Composed with all the pairs first; the fourth record is emptied afterwards, directly in the
  // bytes.
  Bytes bytes = SessionWith(ScoringMethod::kImps, codes);
  // The fourth record of traveller 3 has no pairs: the empty record.
  std::size_t at = (2 * 4 + 3 + 1) * kRecord;
  // The two pair numbers fill the first 4 bytes of a record. Clearing them leaves traveller 3 with
  // three results, while the session top of 6 rests on four.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), 0);
  RecountOutcome outcome = Recount(bytes, ScoringMethod::kMatchpoints);
  ASSERT_EQ(outcome.status, RecountStatus::kDone);
  // Only the traveller with the empty record is reported; traveller 2, which holds 16040, is not.
  ASSERT_EQ(outcome.top_mismatches.size(), 1u);
  EXPECT_EQ(outcome.top_mismatches[0].traveller, 3);
  EXPECT_EQ(outcome.content[8], 0);
}

// A traveller that no rule can score after a conversion (one comparable
// result under matchpoints; everything left out of the IMP average) gets the
// neutral result of its new method instead of the other method's bytes.
TEST_F(RecountTest, AnUnscorableTravellerGetsTheNeutralResultOfTheNewMethod) {
  Codes codes = kPlain;
  // One ordinary result among adjusted ones: with its own result discarded the IMP average has
  // nothing left, and under matchpoints it has nothing to be compared with.
  codes[1] = {420, 16040, 16040, 16040};
  RecountOutcome imps = Recount(SessionWith(ScoringMethod::kMatchpoints, codes), ScoringMethod::kImps, {true, 0});
  ASSERT_EQ(imps.status, RecountStatus::kDone);
  // All four records are neutral, the adjusted ones too: they get 0 here, not the +2 / -2 that
  // 16040 brings on a traveller that can be scored.
  for (const TravellerRecord& r : Traveller(imps.content, 2)) {
    EXPECT_EQ(r.Datum(), kAdjustedDatum);
    EXPECT_EQ(r.NsImps(), 0);
    EXPECT_EQ(r.EwImps(), 0);
    EXPECT_TRUE(std::all_of(r.results.begin() + 6, r.results.end(), [](std::uint8_t b) { return b == 0; }));
  }

  RecountOutcome back = Recount(imps.content, ScoringMethod::kMatchpoints);
  ASSERT_EQ(back.status, RecountStatus::kDone);
  std::vector<TravellerRecord> second = Traveller(back.content, 2);
  // Only the ordinary record falls back to zero. The adjusted ones keep the matchpoints of their
  // percentages: 60 % of the top of 6 is 3.6.
  EXPECT_EQ(second[0].NsResult(), 0);
  EXPECT_EQ(second[0].EwResult(), 0);
  for (int j = 1; j < 4; ++j) {
    EXPECT_EQ(second[static_cast<std::size_t>(j)].code, 16040);
    EXPECT_NEAR(static_cast<double>(second[static_cast<std::size_t>(j)].NsResult()), 3.6, 1e-9);
  }
}

// The session's results as a script might write them: codes only, the
// result areas and the flags left as zeros.
Bytes WithoutResults(Bytes bytes) {
  // Leaves out the header and the tail: of 14 records, k runs from 1 to 12. Bytes 0 to 5 of each,
  // the pairs and the code, stay.
  for (std::size_t k = 1; k + 1 < bytes.size() / kRecord; ++k) {
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(k * kRecord + 6),
              bytes.begin() + static_cast<std::ptrdiff_t>((k + 1) * kRecord), 0);
  }
  return bytes;
}

class ScoreTest : public RecountTest {
 protected:
  RecountOutcome Score(const Bytes& bytes, bool ignore = false) {
    EXPECT_EQ(ReadSessionBytes(bytes, *state).status, SessionFileStatus::kReady);
    return ScoreSession(bytes, *state, ignore);
  }
};

TEST_F(ScoreTest, EveryTravellerGetsTheResultsOfItsEntryUnderEitherMethod) {
  for (ScoringMethod method : {ScoringMethod::kMatchpoints, ScoringMethod::kImps}) {
    const Bytes scored = SessionWith(method, kPlain);
    // With results and flags wiped, everything compared below has to be rebuilt from the codes,
    // including the adjusted record of traveller 2.
    RecountOutcome outcome = Score(WithoutResults(scored));
    ASSERT_EQ(outcome.status, RecountStatus::kDone);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(Traveller(outcome.content, t), Traveller(scored, t)) << "traveller " << t;
    EXPECT_EQ(outcome.content[5], 4);  // every traveller complete
  }
}

TEST_F(ScoreTest, ANonStandardTravellerKeepsItsResultsUnlessTheListIsIgnored) {
  Bytes bytes = WithoutResults(SessionWith(ScoringMethod::kMatchpoints, kPlain));
  bytes[bytes.size() - 19 + 6] = 2;  // traveller 2 was scored by groups
  RecountOutcome kept = Score(bytes);
  ASSERT_EQ(kept.status, RecountStatus::kDone);
  // The wiped results come back still wiped, which shows that traveller 2 was passed over, while
  // traveller 1 was scored. Unlike RecountSession, ScoreSession does not refuse a session with
  // such a list.
  EXPECT_EQ(Traveller(kept.content, 2), Traveller(bytes, 2));
  EXPECT_NE(Traveller(kept.content, 1), Traveller(bytes, 1));

  RecountOutcome ignored = Score(bytes, true);
  ASSERT_EQ(ignored.status, RecountStatus::kDone);
  EXPECT_EQ(Traveller(ignored.content, 2), Traveller(SessionWith(ScoringMethod::kMatchpoints, kPlain), 2));
  EXPECT_EQ(ignored.content[ignored.content.size() - 19 + 6], 0);
}

TEST_F(RecountTest, BytesThatAreNotTheSessionOfTheStateAreRefused) {
  Bytes bytes = SessionWith(ScoringMethod::kMatchpoints, kPlain);
  ASSERT_EQ(ReadSessionBytes(bytes, *state).status, SessionFileStatus::kReady);
  // Cut after the state was read, so it is RecountSession's own size check that must notice: the
  // state calls for 3 * 4 + 2 = 14 records.
  bytes.resize(bytes.size() - 19);
  RecountOutcome outcome = RecountSession(bytes, *state, StoredRecountRequest(*state));
  EXPECT_EQ(outcome.status, RecountStatus::kDamaged);
  EXPECT_TRUE(outcome.content.empty());
}

}  // namespace
}  // namespace scorer
