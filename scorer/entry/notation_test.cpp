/*
 * Follows a score through both directions of its notation: a typed line is confirmed, read into a
 * numeric code and taken into traveller records, and a stored code is turned into display text and
 * back into text for entry. The same functions run under matchpoints and IMPs, since the method
 * decides how a two-part text is read and what its results are. Most tests are tables of cases,
 * each row giving an input and its expected outcome. Where a top is needed it is 14, so 60 percent
 * is worth 8.4.
 */
#include "scorer/entry/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

constexpr auto kMp = ScoringMethod::kMatchpoints;
constexpr auto kImp = ScoringMethod::kImps;

// Failure is recorded without stopping the test, because a function that returns a value cannot
// use ASSERT. The -1 it then gives matches no code expected here, so the caller's own comparison
// fails as well.
int CodeOf(std::string_view text, ScoringMethod method) {
  std::optional<ScoreOfText> score = TextToScore(text, method, 14);
  EXPECT_TRUE(score.has_value()) << text;
  return score ? score->code : -1;
}

TEST(ScoreNotation, ConfirmingATypedScoreAddsItsLastZero) {
  // The second argument says the text was typed, the third puts a minus in front. Typed "42"
  // becomes "420" and, with the minus, "-420"; "0" becomes "00", which still reads as 0 below.
  EXPECT_EQ(ConfirmLineText("42", true, false), "420");
  EXPECT_EQ(ConfirmLineText("42", true, true), "-420");
  EXPECT_EQ(ConfirmLineText("0", true, false), "00");
  EXPECT_EQ(ConfirmLineText("420", false, false), "420");  // pre-filled, not typed
  EXPECT_EQ(ConfirmLineText("420", false, true), "-420");
  // A two-part text takes no zero even when typed: "50/60" with one would turn its second part
  // into 600.
  EXPECT_EQ(ConfirmLineText("50/60", true, false), "50/60");
  EXPECT_EQ(ConfirmLineText("60%40", true, false), "60%40");
  EXPECT_EQ(CodeOf(ConfirmLineText("42", true, false), kMp), 420);
  EXPECT_EQ(CodeOf(ConfirmLineText("42", true, true), kMp), -420);
  EXPECT_EQ(CodeOf(ConfirmLineText("0", true, false), kMp), 0);
}

struct TextCase {
  std::string_view text;
  ScoringMethod method;
  int code;
  bool adjusted;
};

TEST(ScoreNotation, TextsBecomeCodes) {
  // An adjusted code is 10000 + 100 * first part + second part, so "60%40" gives 16040 and "100/0"
  // gives 20000. Under IMPs a negative part is held as 100 plus the part: "-2/2" gives 10000 +
  // 9800 + 2 = 19802 and "2/-2" gives 10298. With the second part left out, "60/" and "3/" repeat
  // the first, while "100/" gives the other side 0.
  const TextCase cases[] = {
      {"420", kMp, 420, false},     {"-50", kMp, -50, false},     {"  170", kImp, 170, false},
      {"60/", kMp, 16060, true},    {"60%", kMp, 16060, true},    {"60%40", kMp, 16040, true},
      {"50/60", kMp, 15060, true},  {"50%50%", kMp, 15050, true}, {"0/100", kMp, 10100, true},
      {"100/0", kMp, 20000, true},  {"0/0", kMp, 10000, true},    {"100/", kMp, 20000, true},
      {"-2/2", kImp, 19802, true},  {"3/", kImp, 10303, true},    {"2/-2", kImp, 10298, true},
      {"-2/-2", kImp, 19898, true}, {"0/0", kImp, 10000, true},
  };
  for (const TextCase& c : cases) {
    std::optional<ScoreOfText> score = TextToScore(c.text, c.method, 14);
    // Leaves the test before the dereferences below, which need a value to be there.
    ASSERT_TRUE(score.has_value()) << c.text;
    EXPECT_EQ(score->code, c.code) << c.text;
    EXPECT_EQ(score->adjusted, c.adjusted) << c.text;
  }
}

// Every record starts as an earlier entry left it: a code, the excluded
// mark and results of its own.
TravellerRecord Earlier() {
  // These values differ from what the cases write, so a record that was left alone can be told
  // from one that was filled.
  TravellerRecord r;
  r.code = 777;
  r.excluded = 1;
  r.SetResults(1, 2);
  return r;
}

// The default results 1 and 2 are those set by Earlier(), so a case that names no results expects
// them to be untouched.
TravellerRecord Taken(std::int16_t code, std::uint8_t excluded, long double ns = 1, long double ew = 2) {
  TravellerRecord r = Earlier();
  r.code = code;
  r.excluded = excluded;
  r.SetResults(ns, ew);
  return r;
}

TEST(ScoreNotation, TypedTextsAreTakenIntoTheRecords) {
  struct Case {
    ScoringMethod method;
    std::vector<std::string> texts;
    std::vector<TravellerRecord> records;
    int ordinary, adjusted;
  };
  // The counts cover accepted texts: of the first four, "420" and "-50" are ordinary, "60%40" is
  // adjusted and "4x0" is in neither count. The excluded mark starts at 1, so the 0 expected after
  // an ordinary score shows that it gets cleared.
  const Case cases[] = {
      // An adjusted score under matchpoints carries its percentages of the
      // top of 14; a refused text leaves its record alone.
      {kMp,
       {"420", "60%40", "4x0", "-50"},
       {Taken(420, 0), Taken(16040, 1, 8.4L, 5.6L), Earlier(), Taken(-50, 0)},
       2,
       1},
      // Under IMPs the results stay for the scoring to fill.
      {kImp, {"3/", "170"}, {Taken(10303, 1), Taken(170, 0)}, 1, 1},
      {kMp, {"", "100/"}, {Earlier(), Taken(20000, 1, 14, 0)}, 0, 1},
  };
  for (const auto& c : cases) {
    // One record for each text, matched by position; a refused text therefore still uses up its
    // place and does not shift the ones after it.
    std::vector<TravellerRecord> records(c.texts.size(), Earlier());
    TakenTexts taken = TakeTexts(records, c.texts, c.method, 14);
    EXPECT_EQ(taken.ordinary, c.ordinary) << c.texts[0];
    EXPECT_EQ(taken.adjusted, c.adjusted) << c.texts[0];
    for (std::size_t j = 0; j < records.size(); ++j) {
      EXPECT_EQ(records[j].code, c.records[j].code) << c.texts[j];
      EXPECT_EQ(records[j].excluded, c.records[j].excluded) << c.texts[j];
      // The results are long double and EXPECT_NEAR compares doubles, hence the casts. A tolerance
      // is needed because 8.4 and 5.6 have no exact binary form.
      EXPECT_NEAR(static_cast<double>(records[j].NsResult()), static_cast<double>(c.records[j].NsResult()), 1e-9)
          << c.texts[j];
      EXPECT_NEAR(static_cast<double>(records[j].EwResult()), static_cast<double>(c.records[j].EwResult()), 1e-9)
          << c.texts[j];
    }
  }
}

TEST(ScoreNotation, AdjustedMatchpointTextGivesPercentagesOfTheTop) {
  std::optional<ScoreOfText> score = TextToScore("60%40", kMp, 14);
  ASSERT_TRUE(score.has_value());
  EXPECT_NEAR(static_cast<double>(score->ns_result), 8.4, 1e-12);
  EXPECT_NEAR(static_cast<double>(score->ew_result), 5.6, 1e-12);
  score = TextToScore("60/", kMp, 14);
  // The side left out of "60/" gets the same 60 percent of 14, not the remaining 40.
  EXPECT_NEAR(static_cast<double>(score->ew_result), 8.4, 1e-12);
}

// An empty optional keeps a refused text apart from the score 0, which is a valid code.
TEST(ScoreNotation, UnreadableOrdinaryTextGivesNoCode) {
  EXPECT_FALSE(TextToScore("4x0", kMp, 14).has_value());
  EXPECT_FALSE(TextToScore("", kMp, 14).has_value());
}

// The two flags are judged on read_back, the text as it returns to entry, and not on the code or
// the display text.
struct DisplayCase {
  int code;
  ScoringMethod method;
  std::string_view display;
  std::string_view read_back;
  bool not_yet_entered;
  bool bye_award;
};

TEST(ScoreNotation, DisplayAndReadBack) {
  // Each display text here is seven characters wide, which is why 100 loses its percent sign in "
  // 0% 100". An even award, 50%50% or 0/0 under IMPs, counts as not yet entered. The one-sided
  // awards 60%0%, 0%60% and 2/0 count as a bye, as does 60%40%, but 0%100 and 100%0 do not.
  const DisplayCase cases[] = {
      {420, kMp, "    420", "  420", false, false},    {-100, kMp, "   -100", " -100", false, false},
      {15050, kMp, " 50%50%", "50%50%", true, false},  {16000, kMp, " 60% 0%", "60%0%", false, true},
      {10060, kMp, "  0%60%", " 0%60%", false, true},  {16040, kMp, " 60%40%", "60%40%", false, true},
      {10100, kMp, " 0% 100", "0%100", false, false},  {20000, kMp, " 100% 0", "100%0", false, false},
      {10000, kImp, "  0/  0", " 0/ 0", true, false},  {10200, kImp, "  2/  0", " 2/ 0", false, true},
      {19898, kImp, " -2/ -2", "-2/-2", false, false},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(ScoreDisplayText(c.code, c.method), c.display) << c.code;
    std::string text = EntryTextOfCode(c.code, c.method);
    EXPECT_EQ(text, c.read_back) << c.code;
    EXPECT_EQ(IsNotYetEnteredText(text), c.not_yet_entered) << c.code;
    EXPECT_EQ(IsByeAwardText(text), c.bye_award) << c.code;
  }
}

TEST(ScoreNotation, ReadBackLeavesABlankThatMovedIntoALookedAtPosition) {
  // The expected texts match a walk from left to right that deletes the blank at the current
  // position and then steps on. In "    420 " the first two steps each delete a blank and the next
  // blanks slide behind the walk, so two stay in front.
  EXPECT_EQ(ReadBackText(" 50%50% "), "50%50%");
  EXPECT_EQ(ReadBackText("    420 "), "  420");
  EXPECT_EQ(ReadBackText("  0/  2 "), " 0/ 2");
  EXPECT_EQ(ReadBackText(""), "");
}

TEST(ScoreNotation, EveryAdjustedCodeSurvivesDisplayAndReadBack) {
  for (int code : {15050, 16000, 10060, 16060, 16040, 14060, 10100, 20000, 10000})
    EXPECT_EQ(CodeOf(EntryTextOfCode(code, kMp), kMp), code) << code;
  // Parts on both sides of the sign boundary are covered: 98 must come back as -2, yet 70 in 17070
  // must stay positive.
  for (int code : {10000, 10002, 10200, 10202, 10298, 19802, 19898, 10300, 10003, 17070})
    EXPECT_EQ(CodeOf(EntryTextOfCode(code, kImp), kImp), code) << code;
  for (int code : {420, -50, 0, 7800}) EXPECT_EQ(CodeOf(EntryTextOfCode(code, kMp), kMp), code) << code;
}

TEST(ScoreNotation, FinishCheck) {
  struct Case {
    std::string_view text;
    ScoringMethod method;
    bool accepted;
  };
  // An IMP part may run from -29 to 70. This fits the two digits it has in a code: -29 is held as
  // 71, just above the largest positive part, so no two values share a form. Matchpoint parts stop
  // at 100, and 100/100 is refused although each part alone is in range.
  const Case cases[] = {
      {"7800", kMp, true},     {"-7800", kMp, true},   {"7810", kMp, false},    {"-7810", kMp, false},
      {"0", kMp, true},        {"42a0", kMp, false},   {"", kMp, false},        {"--420", kMp, false},
      {"60/40", kMp, true},    {"0/100", kMp, true},   {"100/0", kMp, true},    {"100/100", kMp, false},
      {"999/0", kMp, false},   {"50/150", kMp, false}, {"-2/2", kImp, true},    {"70/-29", kImp, true},
      {"-30/0", kImp, false},  {"0/71", kImp, false},  {"50.5/50", kMp, false}, {"60/40.4", kMp, false},
      {"1.5/-1", kImp, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableLineText(c.text, c.method), c.accepted) << c.text;
  // One text for each kind of refusal, then an accepted one, whose refusal message is empty. The
  // order must match that of why.
  const Case refused[] = {{"77770", kMp, false}, {"abc0", kMp, false}, {"0/71", kImp, false}, {"420", kMp, true}};
  const char* why[] = {"результат 77770 вне пределов от -7800 до 7800", "непонятная запись \"abc0\"",
                       "недопустимый средний результат \"0/71\"", ""};
  for (std::size_t i = 0; i < std::size(refused); ++i)
    EXPECT_EQ(archive::ToUtf8(LineTextRefusal(refused[i].text, refused[i].method)), why[i]) << refused[i].text;
  // A leading blank is allowed here, as in the padded texts that are read back from the display.
  EXPECT_EQ(ReadOrdinaryScore(" -7800"), -7800);
  EXPECT_FALSE(ReadOrdinaryScore("7810").has_value());
}

}  // namespace
}  // namespace scorer
