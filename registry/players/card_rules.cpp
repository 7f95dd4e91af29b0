/*
 * Works out where the cursor goes on the card, which values of a player record follow from others,
 * and what number or file name a card gets. The record functions change the caller's record in
 * memory and write nothing to disk. The rating is taken from the yearly points, so those have to
 * be set first.
 */
#include "registry/players/card_rules.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace registry {

using namespace card_field;

int NextCardField(int field) { return std::min(field + 1, kLastCardField); }

int PreviousCardField(int field) { return std::max(field - 1, kFirstCardField); }

int CardFieldAfterPgDn(int field) {
  if (field < kLocalMasterPoints) return kLocalMasterPoints;
  if (field < kFee) return kFee;
  if (field == kFee) return kFirstResult;
  return kSex;
}

void RecomputeInitials(archive::PlayerRecord& p) {
  p.initials_surname = archive::InitialsSurname(p.first_name, p.surname);
}

void RecomputeRating(archive::PlayerRecord& p) { p.rating = archive::CurrentRating(p.rating_points); }

void ApplyTournamentResults(archive::PlayerRecord& p) {
  auto& results = p.tournament_results;
  unsigned sum = std::accumulate(results.begin(), results.end(), 0u);
  auto played = std::count_if(results.begin(), results.end(), [](std::uint16_t r) { return r != 0; });
  // Stored before RecomputeRating reads the yearly points: results 10, 30 and 5 put 45 in the last
  // year and give a count of 3.
  p.rating_points[archive::kRatingYears - 1] = static_cast<std::uint16_t>(sum);
  p.rating_tournament_count = static_cast<std::uint8_t>(played);
  if (played == archive::kRatingTournaments) std::sort(results.begin(), results.end(), std::greater<>());
  RecomputeRating(p);
}

void PrepareCardForSaving(archive::PlayerRecord& p, int number) {
  p.number = static_cast<std::int16_t>(number);
  p.status = archive::StatusFromFee(p.fee, p.status);
}

std::string CardFileName(int number) { return "Card" + std::to_string(number); }

std::string YearArchiveFileName(int year) {
  std::string digits = std::to_string(year);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits + ".stt";
}

int NewCardNumber(int players, const std::function<bool(int)>& empty) {
  // With 1003 players only 1 to 999 are asked about, so a gap at 1000 is passed over and the
  // answer is 1004.
  const int home = std::min(players, kHomeSlots);
  for (int n = 1; n <= home; ++n)
    if (empty(n)) return n;
  return players + 1;
}

}  // namespace registry
