#pragma once
// The rules of the registration card over the player record: the way the
// cursor walks the fields and the values that follow an edited field.

#include <cstdint>
#include <functional>
#include <string>

#include "common/archive/player_record.h"

namespace registry {

inline constexpr int kFirstCardField = 2;
inline constexpr int kLastCardField = 40;

// Field numbers of the card.
namespace card_field {
inline constexpr int kCity = 2, kStatus = 3, kSurname = 4, kFirstName = 5, kPatronymic = 6;
inline constexpr int kLocalMasterPoints = 20, kAwayMasterPoints = 21, kRank = 22, kRating = 23;
inline constexpr int kFirstRatingYear = 24, kLastRatingYear = 27, kFee = 28, kTournamentCount = 29;
inline constexpr int kFirstResult = 30, kLastResult = 39, kSex = 40;
}  // namespace card_field

// Enter or Down: the next field, not past the last.
int NextCardField(int field);
// Up: the previous field, not before the first.
int PreviousCardField(int field);
// PgDn jumps a block: 2..19 to 20, 20..27 to 28, 28 to 30, 29..39 to 40.
int CardFieldAfterPgDn(int field);

// After the surname or the first name: the surname with initials anew.
void RecomputeInitials(archive::PlayerRecord& player);
// After a yearly rating figure: the current rating anew.
void RecomputeRating(archive::PlayerRecord& player);
// After a tournament result: the year's points are their sum, the count of
// tournaments the non-zero results; ten non-zero results are put in
// descending order; the rating follows.
void ApplyTournamentResults(archive::PlayerRecord& player);
// What F10 does before the record is written: the number is the card's, and
// the status follows the fee.
void PrepareCardForSaving(archive::PlayerRecord& player, int number);

// The number "0 - новый" opens: the first empty slot of the home city
// (1..999) among the players' records, else the number after the players.
// `empty(n)` tells whether record n is an empty slot.
inline constexpr int kHomeSlots = 999;
int NewCardNumber(int players, const std::function<bool(int)>& empty);

// "Card" + the number without leading zeros.
std::string CardFileName(int number);
// The year's text archive: the four digits of the year + ".stt".
std::string YearArchiveFileName(int year);
inline constexpr std::string_view kClassificationRulesFile = "class96.txt";

}  // namespace registry
