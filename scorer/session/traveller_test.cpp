/*
 * Pins down the byte layout of a traveller record and the arithmetic of score codes. An adjusted
 * code packs two awards as 10000 + 100 * NS + EW, with -2 IMPs held as 98, while a plain score
 * such as 420 passes through conversion unchanged. The tests go from encoding one record, through
 * building, splitting and converting single codes, to converting an array of records in place,
 * where matchpoint results are also worked out from the top.
 */
#include "scorer/session/traveller.h"

#include <gtest/gtest.h>

namespace scorer {
namespace {

TEST(TravellerRecord, EncodesEveryFieldAtItsOffset) {
  TravellerRecord r;
  r.ns = 5;
  r.ew = -2;
  r.code = 16040;
  r.excluded = 0;
  r.SetResults(8.4L, 5.0L);
  TravellerRecordBytes b = EncodeTravellerRecord(r);
  EXPECT_EQ(b[0], 5);
  EXPECT_EQ(b[2], 0xFE);
  EXPECT_EQ(b[3], 0xFF);
  EXPECT_EQ(b[4] | (b[5] << 8), 16040);
  EXPECT_EQ(b[6], 0);
  // 5.0 is 1.25 * 2^2: the exponent comes first with a bias of 129 (0x83 = 131), and the fraction
  // 0.25 sits in the last byte as 0x20, whose top bit is the sign.
  EXPECT_EQ((std::array<std::uint8_t, 6>{b[13], b[14], b[15], b[16], b[17], b[18]}),
            (std::array<std::uint8_t, 6>{0x83, 0, 0, 0, 0, 0x20}));
  EXPECT_EQ(DecodeTravellerRecord(b), r);
}

TEST(TravellerRecord, ImpViewSharesTheResultArea) {
  TravellerRecord r;
  r.SetImps(9999, -3, 3);
  TravellerRecordBytes b = EncodeTravellerRecord(r);
  // The IMP values start at byte 7, right after excluded, so they occupy bytes that hold the
  // matchpoint results in the other view.
  EXPECT_EQ(b[7] | (b[8] << 8), 9999);
  EXPECT_EQ(static_cast<std::int16_t>(b[9] | (b[10] << 8)), -3);
  EXPECT_EQ(DecodeTravellerRecord(b).EwImps(), 3);
}

TEST(ScoreCodes, AdjustedValuesAndImpSigns) {
  EXPECT_EQ(AdjustedNs(16040), 60);
  EXPECT_EQ(AdjustedEw(16040), 40);
  EXPECT_EQ(SignedImpValue(AdjustedNs(19898)), -2);
  EXPECT_EQ(SignedImpValue(AdjustedEw(19898)), -2);
  EXPECT_EQ(MakeAdjustedCode(60, 40), 16040);
  // 10000 + 100 * 98 + 2, the -2 being stored as 98.
  EXPECT_EQ(MakeAdjustedCode(-2, 2), 19802);
  EXPECT_EQ(MakeAdjustedCode(100, 0), 20000);
  // An EW award of 100 carries into the NS digits, so 1/0 would give the same code; the
  // conversions below read 10100 as 0/100.
  EXPECT_EQ(MakeAdjustedCode(0, 100), 10100);
  EXPECT_FALSE(IsAdjustedCode(9000));
  EXPECT_TRUE(IsAdjustedCode(10000));
}

TEST(ScoreCodes, DefaultsFollowThePairsPresent) {
  EXPECT_EQ(DefaultCode(ScoringMethod::kMatchpoints, 3, 4), 15050);
  EXPECT_EQ(DefaultCode(ScoringMethod::kMatchpoints, 0, 0), 15050);
  // Pair number 0 means no pair: the side that is present gets 60 % and the absent one 0 %.
  EXPECT_EQ(DefaultCode(ScoringMethod::kMatchpoints, 3, 0), 16000);
  EXPECT_EQ(DefaultCode(ScoringMethod::kMatchpoints, 0, 4), 10060);
  EXPECT_EQ(DefaultCode(ScoringMethod::kImps, 3, 4), 10000);
  EXPECT_EQ(DefaultCode(ScoringMethod::kImps, 3, 0), 10300);
  EXPECT_EQ(DefaultCode(ScoringMethod::kImps, 0, 4), 10003);
}

TEST(ScoreCodes, RecountConversionBothWays) {
  const std::int16_t mp[] = {15050, 10060, 15060, 16000, 16050, 16060, 16040, 14060, 14040, 420, -50, 10000};
  const std::int16_t imp[] = {10000, 10002, 10002, 10200, 10200, 10202, 10298, 19802, 19898, 420, -50, 10000};
  const std::int16_t back[] = {15050, 10060, 10060, 16000, 16000, 16060, 16040, 14060, 14040, 420, -50, 15050};
  for (std::size_t i = 0; i < std::size(mp); ++i) {
    std::int16_t code = mp[i];
    EXPECT_TRUE(ConvertCodeToImps(code)) << mp[i];
    EXPECT_EQ(code, imp[i]) << mp[i];
    // The input here is the IMP code, so the way back can lose detail: 15060 becomes 10002 and
    // then 10060, its 50 % having turned into 0.
    ConvertCodeToMatchpoints(code);
    EXPECT_EQ(code, back[i]) << mp[i];
  }
  for (std::int16_t unconvertible : {20100, 25150, 32000}) {  // an NS part above 100 %
    std::int16_t code = unconvertible;
    EXPECT_FALSE(ConvertCodeToImps(code)) << unconvertible;
    EXPECT_EQ(code, unconvertible);
  }
}

// Adjusted matchpoint codes outside the table convert side by side by the
// award class of their percentages: 0 % and 41..59 % give 0, 60 % and more
// +2, 1..40 % -2.
TEST(ScoreCodes, CodesOutsideTheTableConvertToImpsByTheirPercentages) {
  struct Case {
    std::int16_t mp, imp;
  };
  // 14000 splits into 40 and 0, which give -2 and 0, so the result is 10000 + 100 * 98 + 0 =
  // 19800.
  const Case cases[] = {
      {16062, 10202},  // 60/ with the EW pair compensated to its own 62 %
      {16300, 10200},  // a bye compensated to 63 %, the absent EW pair 0 %
      {10045, 10000},  // a bye compensated to 45 % for EW
      {16462, 10202},  // both pairs of a 60/ compensated
      {17030, 10298}, {10100, 10002}, {20000, 10200}, {10040, 10098}, {14159, 10000}, {14000, 19800}, {10001, 10098},
  };
  for (const Case& c : cases) {
    std::int16_t code = c.mp;
    EXPECT_TRUE(ConvertCodeToImps(code)) << c.mp;
    EXPECT_EQ(code, c.imp) << c.mp;
  }
}

// The compensation rewrites one side of an award, or both, with a pair's own
// percentage, 0 .. 100: whatever it writes, the recount to IMPs takes it.
TEST(ScoreCodes, EveryCodeTheCompensationCanWriteConvertsToImps) {
  for (int ns = 0; ns <= 100; ++ns) {
    // EW stops at 99 because 100 would carry into the NS part; the highest code tried is 20099,
    // just below the refused 20100.
    for (int ew = 0; ew <= 99; ++ew) {
      std::int16_t code = static_cast<std::int16_t>(kAdjustedBase + 100 * ns + ew);
      EXPECT_TRUE(ConvertCodeToImps(code)) << ns << "/" << ew;
      // The remainder by 98 is 0 for a stored -2 and 2 for +2, so a percentage left unconverted,
      // such as 60, fails.
      EXPECT_TRUE(code == 10000 || (AdjustedNs(code) % 98 <= 2 && AdjustedEw(code) % 98 <= 2)) << code;
    }
  }
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

TEST(ScoreCodes, ConversionToMatchpointsGivesAdjustedRecordsTheirPercentagesOfTheTop) {
  TravellerRecord records[3];
  records[0].code = 10100;  // NS 0 %, EW 100 %
  records[1].code = 19802;  // -2/+2 IMPs become 40 %/60 %
  records[2].code = 420;
  ASSERT_TRUE(ConvertTravellerCodes(records, ScoringMethod::kMatchpoints, 10));
  EXPECT_EQ(records[0].NsResult(), 0.0L);
  EXPECT_EQ(records[0].EwResult(), 10.0L);
  EXPECT_EQ(records[1].code, 14060);
  EXPECT_EQ(records[1].NsResult(), 4.0L);
  EXPECT_EQ(records[1].EwResult(), 6.0L);
  EXPECT_EQ(records[2].code, 420);
}

TEST(ScoreCodes, TheEmptyRecordSurvivesARecountBothWays) {
  TravellerRecord records[2];
  records[0].code = 10000;  // no pairs: the empty record
  records[1].code = 10000;
  // Only the pair numbers set this record apart from the empty one; both hold code 10000 after the
  // recount to IMPs.
  records[1].ns = 3;  // a real 0/0 IMP award becomes 50 %/50 %
  records[1].ew = 4;
  ASSERT_TRUE(ConvertTravellerCodes(records, ScoringMethod::kImps, 10));
  ASSERT_TRUE(ConvertTravellerCodes(records, ScoringMethod::kMatchpoints, 10));
  EXPECT_EQ(records[0].code, 10000);
  EXPECT_EQ(records[1].code, 15050);
}

TEST(ScoreCodes, ConversionToImpsStopsAtTheFirstCodeWithoutCounterpart) {
  TravellerRecord records[3];
  records[0].code = 16040;
  records[1].code = 25150;  // "150/" typed: no percentage
  records[2].code = 15050;
  // The position counts from 1, so 2 means records[1]. The conversion below has already rewritten
  // records[0] when it fails, and the array stays half converted.
  EXPECT_EQ(FirstCodeWithoutImps(records), 2);
  EXPECT_FALSE(ConvertTravellerCodes(records, ScoringMethod::kImps, 10));
  EXPECT_EQ(records[0].code, 10298);
  EXPECT_EQ(records[2].code, 15050);
}

}  // namespace
}  // namespace scorer
