#pragma once
// The player archive "kvam.arx", its alphabetical index "abc.arx", the city
// index "City.tmp" and the city slices "Kvam<code>.Arx": reading, writing and
// the rebuild of the index. Nothing here draws on the screen.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/archive/player_record.h"
#include "common/archive/typed_file.h"

namespace archive {

class PlayerArchiveReader {
 public:
  // Opens kvam.arx of dir when it is there; without it no player is found.
  explicit PlayerArchiveReader(const std::filesystem::path& dir);

  bool present() const { return file_.is_open(); }
  // Record count minus one: record 0 is not a player.
  int players() const;
  // The record of player n, or nothing when n is not a record of the archive.
  std::optional<PlayerRecord> Find(int n) const;

 private:
  TypedFile file_;
};

// Rewrites City.tmp for the player lookup of one city: record 0 is a copy of
// last_read (the index record last read), then every abc.arx record from
// record 1 on whose city code is city_code, in index order. Returns the
// entries after record 0.
std::size_t WriteCityIndex(const std::filesystem::path& dir, const AlphaIndexRecord& last_read, std::uint8_t city_code);

// --- the registry's access ------------------------------------------------

// kvam.arx opened for reading and writing. Record k is player k; the number
// of players is the record count minus one (a trailing partial record is
// not a record) and grows when a record past it is written.
class PlayerArchive {
 public:
  // Opens kvam.arx of dir (whatever its case); nothing when it is missing.
  // A save killed halfway is undone first, in kvam.arx and abc.arx.
  static std::optional<PlayerArchive> Open(const std::filesystem::path& dir);

  int players() const { return players_; }
  const std::filesystem::path& path() const { return file_.path(); }
  // ReadPlayer: record n, 0 <= n <= players(); RunTimeError past the end.
  PlayerRecord Read(int n) const;
  PlayerRecordBytes ReadRaw(int n) const;
  // WritePlayer: record n, 1 <= n <= players() + 1; a record past the
  // players makes n the number of players. Written in place behind an undo
  // file (in_place_write.h): a kill leaves the old record or the new one.
  void Write(int n, const PlayerRecord& player);
  // Every record 0..players() as bytes, and the whole archive written anew
  // from such records in one atomic step.
  std::vector<PlayerRecordBytes> ReadAll() const;
  void RewriteAll(const std::vector<PlayerRecordBytes>& records);

 private:
  explicit PlayerArchive(TypedFile file);
  TypedFile file_;
  int players_ = 0;
};

// The index file (abc.arx or City.tmp) record by record, record 0 included.
std::vector<AlphaIndexRecord> ReadIndex(const std::filesystem::path& path);
// AppendToIndex: the index record of player written at position of abc.arx,
// in place behind an undo file as PlayerArchive::Write
// (the end of the file, or the next position while it is written anew).
void AppendToIndex(const std::filesystem::path& dir, const PlayerRecord& player, std::size_t position);

// What the start-up found of the player files.
struct PlayerFiles {
  std::vector<std::string> messages;  // to show in the message window, in order
  bool stop = false;                  // City.arx is missing
  bool archive = false;               // kvam.arx is there
  int players = 0;                    // records of kvam.arx minus one
  int index_count = 0;                // records of abc.arx
};
// Checks City.arx (without it the program stops) and kvam.arx; with the
// archive, abc.arx is looked for and created holding only its dummy record
// 0 when missing, with the note that the menu item "Алфавит" builds it.
PlayerFiles OpenPlayerFiles(const std::filesystem::path& dir);

// Texts of the rebuild of the index (CP866).
std::string_view FullRebuildWarning();  // "Сортировка нужна только при порче файла abc.arx !"
std::string_view FullRebuildQuestion();  // "Подтвердите полную сортировку "
std::string_view ReadingNote();          // "Чтение. Минуточку..."
std::string_view SortingNote();          // " Сортировка. Ждите ..."
std::string_view WritingNote();          // "Запись на диск. Минуточку..."
// " В индексе больше 2500 игроков ! Индекс не изменен."
std::string TooManyPlayersMessage();

struct IndexProgress {
  std::function<void(std::size_t done, std::size_t total)> reading;
  std::function<void()> sorting;
  std::function<void(std::size_t done, std::size_t total)> writing;
};

struct IndexRebuild {
  std::size_t entries = 0;    // players listed after record 0
  bool full_reading = false;  // the archive was read rather than the old index
  bool too_many = false;      // more than 2500 players: nothing was written
};

// RebuildIndex: abc.arx written anew, ordered by the first 10 characters of
// the surname (alphabetical: Ё with Е, then CP866 byte order; a shorter text
// first), equal keys in the order met. Not full, the entries come from the old index (a surname or
// city changed since is taken from the archive); full, or when the old index
// is unreadable, empty or points past the archive, from the archive, where a
// "Пусто" record gets its number field cleared so it is skipped from then
// on. The confirmation of a full rebuild is the caller's.
IndexRebuild RebuildIndex(const std::filesystem::path& dir, bool full, const IndexProgress& progress = {});

// Rewrites City.tmp for the alphabetical selection of one city: a dummy
// record 0, then the abc.arx entries of that city. Returns the entries.
std::size_t WriteSelectionIndex(const std::filesystem::path& dir, std::uint8_t city_code);

// --- city slices ----------------------------------------------------------

// "Kvam" + the code in three digits + ".Arx": Kvam007.Arx, Kvam100.Arx.
std::string CitySlicePath(int code);

struct CitySlice {
  TypedFile file;       // open when there is a slice
  std::string message;  // the missing-file message when must_exist stopped it
  bool stop = false;
};
// OpenCitySlice: the slice of dir, or a new one holding only its empty
// record 0; with must_exist a missing slice is not created and stop is set.
CitySlice OpenCitySlice(const std::filesystem::path& dir, int code, bool must_exist);

}  // namespace archive
