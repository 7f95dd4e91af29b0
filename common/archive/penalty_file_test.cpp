/*
 * Checks the penalty codec on plain bytes first and then the file functions in a temporary
 * directory. Expected content is spelled out as lists of reals in record order, so the first
 * number of a list is record 0. The file tests cover names in another letter case, missing and
 * damaged files, and replacing a longer file by a shorter one.
 */
#include "common/archive/penalty_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "common/archive/real48.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// Uses the real codec directly, so the expected bytes do not depend on EncodePenalties, which is
// under test.
Bytes Reals(std::initializer_list<long double> values) {
  Bytes out;
  for (long double v : values) {
    Real48Bytes r = EncodeReal48(v);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST(PenaltyFile, RecordZeroIsZeroAndPairsFollowIt) {
  // The 9 in entry 0 must not reach the file.
  const std::vector<long double> penalties = {9, 1.2L, 0, -2.4L};
  EXPECT_EQ(EncodePenalties(penalties, 3), Reals({0, 1.2L, 0, -2.4L}));
  // Pairs past the vector are written as 0, past the count not at all.
  EXPECT_EQ(EncodePenalties(penalties, 5), Reals({0, 1.2L, 0, -2.4L, 0, 0}));
  EXPECT_EQ(EncodePenalties(penalties, 1), Reals({0, 1.2L}));
}

TEST(PenaltyFile, DecodingSkipsRecordZeroAndTakesZeroPastTheEnd) {
  const Bytes bytes = Reals({7, 1.2L, -2.4L});
  // 1.2 and -2.4 have no exact binary form, so the expected values go through the same 6-byte
  // rounding.
  EXPECT_THAT(DecodePenalties(bytes, 4),
              ElementsAre(0, DecodeReal48(EncodeReal48(1.2L)), DecodeReal48(EncodeReal48(-2.4L)), 0, 0));
  EXPECT_THAT(DecodePenalties(bytes, 1), ElementsAre(0, DecodeReal48(EncodeReal48(1.2L))));
  EXPECT_THAT(DecodePenalties({}, 2), ElementsAre(0, 0, 0));
}

TEST(PenaltyFile, ReadsTheFileInAnyCaseAndRewritesOneThatCannotBeRead) {
  TempDir dir;
  RewriteFile(dir / "PENALTY.002", Reals({0, 3}));
  // 3 is exact in a 6-byte real and can be compared directly; pair 2 lies past the end of the
  // file.
  EXPECT_THAT(ReadPenalties(dir.path(), "002", 2), ElementsAre(0, 3, 0));

  // Missing: created with zeros.
  EXPECT_THAT(ReadPenalties(dir.path(), "001", 2), ElementsAre(0, 0, 0));
  EXPECT_EQ(ReadWholeFile(dir / "penalty.001"), Reals({0, 0, 0}));

  // Not a whole number of records: rewritten with zeros.
  Bytes damaged = Reals({0, 5});
  // 12 bytes plus 1 make 13, which is no multiple of 6.
  damaged.push_back(1);
  RewriteFile(dir / "penalty.003", damaged);
  EXPECT_THAT(ReadPenalties(dir.path(), "003", 1), ElementsAre(0, 0));
  EXPECT_EQ(ReadWholeFile(dir / "penalty.003"), Reals({0, 0}));
}

TEST(PenaltyFile, WritingKeepsTheNameFoundAndClearingZeroesEveryPair) {
  TempDir dir;
  RewriteFile(dir / "Penalty.001", Reals({0, 1, 2, 3}));
  const std::vector<long double> penalties = {0, 0, 4.8L};
  WritePenalties(dir.path(), "001", penalties, 2);
  // The file had 4 records and now has 3: it is replaced as a whole, not patched.
  EXPECT_EQ(ReadWholeFile(dir / "Penalty.001"), Reals({0, 0, 4.8L}));
  ClearPenalties(dir.path(), "001", 3);
  EXPECT_EQ(ReadWholeFile(dir / "Penalty.001"), Reals({0, 0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(dir / "penalty.001"));
}

}  // namespace
}  // namespace archive
