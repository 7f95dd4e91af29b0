// The journal of the largest evening: 38 travellers of 84 records typed one
// after the other, scored, and a dozen of them corrected afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/held_session.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

// Sixteen entries, so the step of 3 in Score visits each of them once in every 16 records.
// Neighbouring entries differ, also from last to first, so a shift of 1 changes every code of a
// traveller.
constexpr int kScores[] = {420, 450, 400, -50, 170, 140, -100, 620, 110, 420, -200, 130, 90, -420, 680, 150};

std::unique_ptr<SessionState> LargestSession() {
  auto s = std::make_unique<SessionState>();
  s->sections = 1;
  s->Section(1) = {MovementKind::kOther, 1, 84, 84};
  s->current_kind = MovementKind::kOther;
  s->pairs = 168;
  s->travellers = 38;
  s->boards_played = 38;
  s->records = 84;
  s->results_expected = 84;
  // 2 x 84 - 2, the top CountMatchpointFigures finds for 84 ordinary records.
  s->top = 166;
  s->boards_per_round = 1;
  // Record j is pair j against pair 84 + j on every traveller, so record 84 is 84 against 168 and
  // no pair meets itself.
  for (int t = 1; t <= 38; ++t)
    for (int j = 1; j <= 84; ++j)
      s->movement.at(t, j) = {static_cast<std::int16_t>(j), static_cast<std::int16_t>(84 + j)};
  return s;
}

// Works on the traveller in s.buffer, so it belongs between ReadTraveller and StoreTraveller.
void Score(SessionState& s, int t, int shift) {
  std::span<TravellerRecord> records(s.buffer.data(), 84);
  for (std::size_t j = 0; j < records.size(); ++j) {
    records[j].code = static_cast<std::int16_t>(kScores[(static_cast<std::size_t>(t * 5 + shift) + j * 3) % 16]);
    // The figures count only records with excluded at 0 as ordinary; here all 84 are compared.
    records[j].excluded = 0;
  }
  ScoreTravellerMP(records, CountMatchpointFigures(records));
}

TEST(JournalOfAnEvening, StaysUnderTwoHundredKilobytes) {
  archive::TempDir dir;
  const auto path = dir / "boards.001";
  archive::TypedFile::Create(path, kTravellerRecordSize).Close();
  auto s = LargestSession();
  HeldSession file = HeldSession::Read(path);
  StartSessionFile(file, *s);
  for (int t = 1; t <= 38; ++t) {
    ReadTraveller(file.image(), *s, t);
    Score(*s, t, 0);
    StoreTraveller(file, *s, t, {JournalOperation::kEntry});
    s->entered[static_cast<std::size_t>(t)] = 84;
  }
  s->current_traveller = 38;
  s->entry_passes = 84;
  StoreHeader(file, *s, {JournalOperation::kEntry});
  // 3, 6 ... 36.
  for (int t = 3; t <= 38; t += 3) {  // twelve corrections
    ReadTraveller(file.image(), *s, t);
    Score(*s, t, 1);
    StoreTraveller(file, *s, t, {JournalOperation::kCorrection});
  }
  const std::vector<std::uint8_t> session = archive::ReadWholeFile(path);
  // The four-iterator form also compares the lengths.
  EXPECT_TRUE(std::equal(session.begin(), session.end(), file.image().begin(), file.image().end()));
  JournalView view = ReadJournalOf(path, session);
  // The start of the session, 38 travellers, the header and 12 corrections: 52 entries.
  ASSERT_EQ(view.counted, 1u + 38 + 1 + 12);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  // Entry 0 is the state before the first entry, when the file was still empty.
  EXPECT_EQ(*ImageAfterEntry(view, session, 0).image, std::vector<std::uint8_t>{});
  const auto bytes = std::filesystem::file_size(JournalPathOf(path));
  std::printf("journal of 38 x 84 records entered and 12 travellers corrected: %ju bytes (session %zu)\n",
              static_cast<std::uintmax_t>(bytes), session.size());
  EXPECT_LT(bytes, 200u * 1024);
}

}  // namespace
}  // namespace scorer
