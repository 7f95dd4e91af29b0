#pragma once
// The walks over the player archive that start a new fee year or a new
// rating year, and the reorganisation on 1 January. Each changes only the
// fields it names, in place in the record bytes, and writes the archive
// anew in one step.

#include <cstddef>
#include <filesystem>
#include <functional>

#include "common/archive/player_record.h"

namespace registry {

// Menu codes of the walks.
inline constexpr int kClearFees = 43;
inline constexpr int kStatusFromFees = 44;
inline constexpr int kClearYearRatings = 48;

// The last record a walk reaches: 600 for the status walk, else 2500.
int WalkBound(int code);

// One record of a walk: 43 clears the fee; 44 gives a player without a fee
// the city status (4); 48 clears the tournament results and their count.
void ApplyFeeYearOperation(int code, archive::PlayerRecordBytes& record);

// The walk of code over records 1 .. WalkBound(code), stopping at the end of
// the archive. Returns the records walked (0 without an archive).
int FeeYearOperation(const std::filesystem::path& dir, int code);

// The reorganisation of one record on 1 January: results cleared with
// their count, rating points one year back, the year's master points into
// those before it, the rating anew. Fee and status stay.
void ReorganiseForNewYear(archive::PlayerRecordBytes& record);

// The year a reorganisation on 1 January closes: the year before the
// computer's date.
int YearToClose(int current_year);
// The year the archive of dir was last closed for, kept in record 0 (not a
// player) at its reserved bytes 470-471; 0 when never, or without archive.
int ClosedYear(const std::filesystem::path& dir);

// Every player 1 .. players, and record 0 notes the year closed, in one
// write; progress(done, total) every 10 players.
int YearEndReorganisation(const std::filesystem::path& dir, int closed_year,
                          const std::function<void(int done, int total)>& progress = {});

}  // namespace registry
