#pragma once
// The file set of the pair archive and its maintenance operations. Nothing
// here draws on the screen: each operation takes the working directory and
// plain parameters and returns what the screen shows.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/pair_alpha.h"
#include "common/archive/pair_record.h"
#include "common/archive/pair_table.h"

namespace archive {

inline constexpr int kMaxArchivePairs = 400;  // the bound of "Сколько пар ? "

// "В каталоге отсутствует файл " + name + " !" (CP866).
std::string MissingFileMessage(std::string_view name);

struct FileCheck {
  bool exists = false;
  std::string message;  // to show in the message window when not empty
  bool stop = false;    // a mandatory file is missing: the program ends
};

// Whether name is present in dir (whatever its case). A missing file is
// reported when report is set; without report it is created empty. An
// existing file is never touched.
FileCheck CheckFile(const std::filesystem::path& dir, std::string_view name, bool report, bool mandatory = false);

// What the start-up of the file set found.
struct PairFiles {
  std::filesystem::path dir;
  std::vector<std::string> messages;  // missing-file messages, in order
  bool stop = false;                  // City.arx is missing
  bool player_archive = false;        // kvam.arx present: the player lookup is on
  int players = 0;                    // records of kvam.arx minus one
  int index_entries = 0;              // records of abc.arx minus one
  bool alpha_index = false;           // abcpair.arx present
  CityDirectory cities;
};

// Checks City.arx (mandatory), kvam.arx with abc.arx and abcpair.arx, creates
// a congrp.arx holding only a fresh record 0 when there is none, and loads
// the city directory.
PairFiles OpenPairFiles(const std::filesystem::path& dir);

// With fresh, buffer becomes the defaults of a new record whose congress
// number is index; it is written only for index 0 (the header record of a
// new file), other callers write it themselves. Without fresh the buffer is
// written as record index. Either way its separator is "-". Records between
// the end of the file and index are written as fresh records.
void WritePairRecord(const std::filesystem::path& dir, int index, PairRecord& buffer, bool fresh);

// Rewrites record 0 with the scoring marker and the title (cut to 35),
// keeping its other bytes; the table follows when given.
void WritePairArchiveHeader(const std::filesystem::path& dir, bool imps, std::string_view title,
                            CongressPairTable* table = nullptr);

// Rewrites Pairstot.rnk: (index, congress number) of every pair whose
// congress number is not 0, in archive order. Returns the entries written.
std::size_t RebuildParticipants(const std::filesystem::path& dir);

// pairs.tmp becomes congrp.arx (one atomic rename), then Pairstot.rnk and
// abcpair.arx are rebuilt. Returns the pairs of the new archive.
int ReplaceArchiveByWorkCopy(const std::filesystem::path& dir, const ArchiveProgress& progress = {});

// The two programs keep the pair archive each in its own way where noted.
enum class PairProgram { kScorer, kRegistry };

// "Обновление архива": drops the pairs whose congress number is not above 0
// and takes each player's rank from his kvam.arx record when he has one.
// The registry takes the ranks only for a pair whose two players both come
// from kvam.arx (a pair with one typed player keeps both ranks typed) and
// leaves Pairstot.rnk as it was. index_progress follows the rebuild of the
// alphabetical index that ends it (and ends CreatePairArchive and
// ReorganisePairArchive).
PairTableLoad CompactPairArchive(const std::filesystem::path& dir, CongressPairTable& table,
                                 const ArchiveProgress& index_progress = {},
                                 PairProgram program = PairProgram::kScorer);

// "Обнуление данных ": sessions played, results and places of every pair to
// 0; the registry clears the same bytes of record 0 too. One rewrite.
PairTableLoad ClearSessionData(const std::filesystem::path& dir, CongressPairTable& table,
                               PairProgram program = PairProgram::kScorer);

// "Создание нового архива ": a new congrp.arx of pairs fresh records
// 1..pairs (1..400, else std::invalid_argument). Record 0 keeps the scoring
// marker and title of the archive it replaces. The dispersal that follows is
// the caller's.
PairTableLoad CreatePairArchive(const std::filesystem::path& dir, CongressPairTable& table, int pairs,
                                const ArchiveProgress& index_progress = {});

// "Реорганизация архива": the pairs in ascending order of congress number,
// pairs with equal numbers in their archive order.
PairTableLoad ReorganisePairArchive(const std::filesystem::path& dir, CongressPairTable& table,
                                    const ArchiveProgress& progress = {}, const ArchiveProgress& index_progress = {});

// Screen texts of the reorganisation (CP866).
std::string_view ReorganiseTitle();  // "Реорганизация парного архива. Минуточку..."
std::string_view ReorganiseSorting();  // "   Сортировка. Ждите ..."

}  // namespace archive
