#pragma once
// The rules of the pair screen both programs show: the moves between its 22
// fields, a player taken from the player archive into a pair, the city of a
// pair, the rows of its pick lists and the saving of one pair.
//
// Fields: 1 and 2 the players, 3-11 the results of sessions 1-9, 12-20 the
// places in sessions 1-9, 21 the sessions played, 22 the congress number.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/pair_record.h"
#include "common/archive/player_record.h"

namespace pairs {

inline constexpr int kPairFields = 22;
inline constexpr int kFirstResultField = 3;
inline constexpr int kFirstPlaceField = 12;
inline constexpr int kSessionsField = 21;
inline constexpr int kNumberField = 22;

// What the pair screen keeps from one call to the next.
struct PairScreenMemory {
  int number = 0;                       // the pair edited last; the next call proposes the one after
  std::uint8_t city_filter = 0;         // the player look-up's city, 0 = every city
  int city_index_of = -1;               // the city City.tmp was last built for, -1 = not built
  archive::AlphaIndexRecord last_read;  // the index record last chosen (record 0 of City.tmp)
};

enum class PairFieldMove { kNext, kPrevious, kPageUp, kPageDown };

// Next and previous wrap round; PgUp goes from a place back to the result of
// the same session, elsewhere to field 1; PgDn goes from a player to the
// first result, from a result to the place of the same session, elsewhere to
// the congress number.
int MovePairField(int field, PairFieldMove move);

// The city of a pair from its players' city codes: the city's name when both
// are equal, else the two short names joined by "/", padded with blanks to
// the longest city name and cut to the field's 20 characters.
std::string PairCity(std::uint8_t code1, std::uint8_t code2, const archive::CityDirectory& cities);

// Player 1 or 2 of the pair becomes this player of the archive: number,
// city code, the surname with initials as name, rank and sex; the category
// and the pair's city follow.
void TakePlayer(archive::PairRecord& pair, int which, const archive::PlayerRecord& player,
                const archive::CityDirectory& cities);

// The rank typed for a pair becomes the rank of both players.
void SetPairRank(archive::PairRecord& pair, long double rank);

// "Игрок1 - Игрок2" padded to 43 characters.
std::string PairLine(const archive::PairRecord& pair);

// A row of the player list: the number in 4, ".", surname, first name and
// patronymic each followed by a blank, the city's name from column 51.
std::string PlayerListRow(const archive::AlphaIndexRecord& player, const archive::CityDirectory& cities);
// A row of the city chooser: the code in 3, "." and the name.
std::string CityChooserRow(const archive::CityListEntry& city);
// A row of the pair list: the pair's index in 3, ".", the entry's player,
// " - ", the partner, the congress number in 4 from column 42.
std::string PairPickRow(const archive::AlphaEntry& entry, const archive::PairRecord& pair);

// Whether one more pair fits the congress (at most 168).
bool RoomForAnotherPair(int pairs);

// Writes pair index into congrp.arx of dir (appending it when it is the
// next one) by one rewrite of the file, then rebuilds Pairstot.rnk.
void StorePair(const std::filesystem::path& dir, int index, archive::PairRecord pair);

}  // namespace pairs
