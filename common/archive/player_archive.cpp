/*
 * Reads and writes the player archive, derives the alphabetical index and the one-city index, and
 * opens the per-city slice files. Opening the archive first undoes a half-finished save; single
 * records are then written in place, while whole files go through RewriteFile. RebuildIndex
 * collects entries from the old index or from the archive, sorts them by a short surname key and
 * rereads each player for the record it writes. PlayerArchive::Write does not touch the index, so
 * a new player is listed only after AppendToIndex or a full rebuild.
 */
#include "common/archive/player_archive.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/in_place_write.h"
#include "common/archive/pair_files.h"

namespace archive {

namespace {

// A save of a card killed halfway is undone, in the archive and its index,
// before anything reads them. A folder that cannot be written keeps them as
// they are: they can still be read.
void UndoInterruptedSave(const std::filesystem::path& dir) {
  for (std::string_view name : {kPlayerArchiveFile, kPlayerIndexFile}) {
    if (std::optional<std::filesystem::path> path = FindFile(dir, name)) {
      try {
        UndoInterruptedWrite(*path);
      } catch (const RunTimeError&) {
      }
    }
  }
}

}  // namespace

PlayerArchiveReader::PlayerArchiveReader(const std::filesystem::path& dir) {
  if (std::optional<std::filesystem::path> path = FindFile(dir, kPlayerArchiveFile)) {
    // The undo comes before the open, so that the reader sees the restored bytes and record count.
    // Without the archive file_ stays closed and players() gives 0.
    UndoInterruptedSave(dir);
    file_ = TypedFile::OpenReadOnly(*path, kPlayerRecordSize);
  }
}

int PlayerArchiveReader::players() const {
  // An empty file has not even a record 0; without this test the unsigned Count() - 1 would wrap
  // around.
  if (!present() || file_.Count() == 0) return 0;
  return static_cast<int>(file_.Count() - 1);
}

std::optional<PlayerRecord> PlayerArchiveReader::Find(int n) const {
  if (n < 1 || n > players()) return std::nullopt;
  return DecodePlayerRecord(file_.Read(static_cast<std::size_t>(n)));
}

std::size_t WriteCityIndex(const std::filesystem::path& dir, const AlphaIndexRecord& last_read,
                           std::uint8_t city_code) {
  TypedFile index = TypedFile::OpenReadOnly(ResolveFile(dir, kPlayerIndexFile), kAlphaIndexRecordSize);
  AlphaIndexRecordBytes first = EncodeAlphaIndexRecord(last_read);
  std::vector<std::uint8_t> bytes(first.begin(), first.end());
  std::size_t entries = 0;
  AlphaIndexRecordBytes raw;
  // Record 0 is skipped and matching records are copied as raw bytes, so City.tmp keeps the order
  // of abc.arx and holds one record more than the returned count.
  for (std::size_t k = 1; k < index.Count(); ++k) {
    index.Read(k, raw);
    if (DecodeAlphaIndexRecord(raw).city_code != city_code) continue;
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    ++entries;
  }
  RewriteFile(ResolveFile(dir, kCityIndexFile), bytes);
  return entries;
}

}  // namespace archive

namespace archive {
namespace {

using namespace archive::literals;

std::vector<std::uint8_t> Concat(const std::vector<AlphaIndexRecordBytes>& records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kAlphaIndexRecordSize);
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

std::string IndexKey(std::string_view surname) { return std::string(surname.substr(0, kIndexKeyLength)); }

bool KeyLess(const std::string& a, const std::string& b) { return AlphabeticalLess(a, b); }

// player is the position of the record in kvam.arx, which RebuildIndex uses to read it again; key
// serves only for sorting.
struct IndexEntry {
  int player = 0;
  std::string key;
};

// The entries of the old index, or nothing when the archive has to be read
// instead (an unreadable or empty index, or one pointing past the archive).
std::optional<std::vector<IndexEntry>> EntriesFromIndex(const std::filesystem::path& dir,
                                                        const PlayerArchive& players) {
  std::optional<std::filesystem::path> path = FindFile(dir, kPlayerIndexFile);
  if (!path) return std::nullopt;
  std::vector<AlphaIndexRecord> index = ReadIndex(*path);
  if (index.size() <= 1) return std::nullopt;
  std::vector<IndexEntry> entries;
  // A damaged index may name one player more than once: he is listed once.
  std::vector<bool> listed(static_cast<std::size_t>(players.players()) + 1, false);
  // Only players named by the old index are collected here; one missing from it can be found only
  // by reading the archive.
  for (std::size_t k = 1; k < index.size(); ++k) {
    const AlphaIndexRecord& r = index[k];
    if (r.number <= 0 || r.surname == EmptySlotSurname()) continue;
    // A single number past the archive discards the whole old index, and RebuildIndex then reads
    // the archive. The test must precede the use of listed, whose last valid place is players().
    if (r.number > players.players()) return std::nullopt;
    if (listed[static_cast<std::size_t>(r.number)]) continue;
    listed[static_cast<std::size_t>(r.number)] = true;
    PlayerRecord p = players.Read(r.number);
    bool changed = p.surname != r.surname || p.city_code != r.city_code;
    entries.push_back({r.number, IndexKey(changed ? p.surname : r.surname)});
  }
  return entries;
}

// Every record of the archive with a number; "Пусто" records lose theirs.
std::vector<IndexEntry> EntriesFromArchive(PlayerArchive& players, const IndexProgress& progress) {
  std::vector<PlayerRecordBytes> records = players.ReadAll();
  std::vector<IndexEntry> entries;
  bool cleared = false;
  for (std::size_t k = 1; k < records.size(); ++k) {
    if (progress.reading) progress.reading(k, records.size() - 1);
    PlayerRecordBytes& raw = records[k];
    if (GetInt16(raw, player_field::kNumberAt) == 0) continue;
    std::string surname = GetString(raw, player_field::kSurnameAt, 20);
    // An emptied slot is still collected in the run that clears its number; the IsEmptySlot test
    // in RebuildIndex is what keeps it out of the new index.
    entries.push_back({static_cast<int>(k), IndexKey(surname)});
    if (surname == EmptySlotSurname()) {
      PutInt16(raw, player_field::kNumberAt, 0);
      cleared = true;
    }
  }
  // All cleared numbers go out in one rewrite, and there is none when nothing changed. RewriteAll
  // reopens the file, so RebuildIndex can go on reading through the same object.
  if (cleared) players.RewriteAll(records);
  return entries;
}

}  // namespace

std::optional<PlayerArchive> PlayerArchive::Open(const std::filesystem::path& dir) {
  std::optional<std::filesystem::path> path = FindFile(dir, kPlayerArchiveFile);
  if (!path) return std::nullopt;
  // The undo has to come before the open: the constructor derives the number of players from the
  // file, so it must already see the restored length.
  UndoInterruptedSave(dir);
  return PlayerArchive(TypedFile::Open(*path, kPlayerRecordSize));
}

PlayerArchive::PlayerArchive(TypedFile file) : file_(std::move(file)) {
  players_ = file_.Count() == 0 ? 0 : static_cast<int>(file_.Count() - 1);
}

PlayerRecordBytes PlayerArchive::ReadRaw(int n) const {
  if (n < 0 || n > players_)
    throw RunTimeError(100, "read past the end of " + file_.path().string() + ": record " + std::to_string(n));
  PlayerRecordBytes raw{};
  file_.Read(static_cast<std::size_t>(n), raw);
  return raw;
}

PlayerRecord PlayerArchive::Read(int n) const { return DecodePlayerRecord(ReadRaw(n)); }

void PlayerArchive::Write(int n, const PlayerRecord& player) {
  if (n < 1 || n > players_ + 1) throw std::out_of_range("player record " + std::to_string(n) + " beyond the archive");
  // In place, with an undo beside the archive: a kill leaves the old record
  // or the new one, and a save costs no rewrite of the whole archive.
  const PlayerRecordBytes record = EncodePlayerRecord(player);
  // In an empty file players_ is 0, so n can only be 1 here. Record 0 has to exist before it, and
  // both go out in one call so that the undo covers them together.
  if (file_.Count() == 0) {
    const PlayerRecordBytes first = EncodePlayerRecord(NewPlayer(0));
    std::vector<std::uint8_t> both(first.begin(), first.end());
    both.insert(both.end(), record.begin(), record.end());
    WriteRecordsInPlace(file_, 0, both);
  } else {
    WriteRecordsInPlace(file_, static_cast<std::size_t>(n), record);
  }
  if (n > players_) players_ = n;
}

std::vector<PlayerRecordBytes> PlayerArchive::ReadAll() const {
  // players_ is 0 both for an empty file and for one with record 0 alone; Count() tells them
  // apart, giving no records or one.
  std::vector<PlayerRecordBytes> records(static_cast<std::size_t>(players_) + (file_.Count() > 0 ? 1 : 0));
  for (std::size_t k = 0; k < records.size(); ++k) file_.Read(k, records[k]);
  return records;
}

void PlayerArchive::RewriteAll(const std::vector<PlayerRecordBytes>& records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kPlayerRecordSize);
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  // The path is copied because file_ is closed and then replaced. RewriteFile works by path, so
  // the archive must be opened again afterwards and players_ set from the new records.
  std::filesystem::path path = file_.path();
  file_.Close();
  RewriteFile(path, bytes);
  file_ = TypedFile::Open(path, kPlayerRecordSize);
  players_ = records.empty() ? 0 : static_cast<int>(records.size() - 1);
}

std::vector<AlphaIndexRecord> ReadIndex(const std::filesystem::path& path) {
  TypedFile file = TypedFile::OpenReadOnly(path, kAlphaIndexRecordSize);
  std::vector<std::uint8_t> bytes(file.Count() * kAlphaIndexRecordSize);
  if (!bytes.empty()) file.ReadRecords(0, bytes);
  std::vector<AlphaIndexRecord> records;
  records.reserve(file.Count());
  for (std::size_t k = 0; k < file.Count(); ++k)
    records.push_back(
        DecodeAlphaIndexRecord(std::span(bytes).subspan(k * kAlphaIndexRecordSize, kAlphaIndexRecordSize)));
  return records;
}

void AppendToIndex(const std::filesystem::path& dir, const PlayerRecord& player, std::size_t position) {
  std::filesystem::path path = ResolveFile(dir, kPlayerIndexFile);
  const bool exists = std::filesystem::exists(path);
  if (exists) UndoInterruptedWrite(path);
  TypedFile file =
      exists ? TypedFile::Open(path, kAlphaIndexRecordSize) : TypedFile::Create(path, kAlphaIndexRecordSize);
  const AlphaIndexRecordBytes record = EncodeAlphaIndexRecord(IndexRecordOf(player));
  // The first player of an empty index brings the dummy record 0 along and lands at 1, however
  // large position is.
  if (file.Count() == 0 && position > 0) {
    const AlphaIndexRecordBytes dummy = EncodeAlphaIndexRecord({});
    std::vector<std::uint8_t> both(dummy.begin(), dummy.end());
    both.insert(both.end(), record.begin(), record.end());
    WriteRecordsInPlace(file, 0, both);
  } else {
    // A position past the end is pulled back to it, so no gap appears: with 3 records and position
    // 5 the entry becomes record 3.
    WriteRecordsInPlace(file, std::min(position, file.Count()), record);
  }
}

PlayerFiles OpenPlayerFiles(const std::filesystem::path& dir) {
  PlayerFiles files;
  // The two early returns differ: without City.arx stop is set and kvam.arx is not looked for,
  // while without kvam.arx stop stays false and only archive and the message tell of it.
  if (!FindFile(dir, kCityDirectoryFile)) {
    files.messages.push_back(MissingFileMessage(kCityDirectoryFile));
    files.stop = true;
    return files;
  }
  std::optional<PlayerArchive> players = PlayerArchive::Open(dir);
  if (!players) {
    files.messages.push_back(MissingFileMessage(kPlayerArchiveFile));
    return files;
  }
  files.archive = true;
  files.players = players->players();
  std::optional<std::filesystem::path> index = FindFile(dir, kPlayerIndexFile);
  if (!index) {
    files.messages.push_back(MissingFileMessage(kPlayerIndexFile) + std::string(" Создается в пункте меню "_cp) +
                             std::string("\"Алфавит\""_cp) + " !");
    AlphaIndexRecordBytes dummy = EncodeAlphaIndexRecord({});
    RewriteFile(dir / std::string(kPlayerIndexFile), dummy);
    // Unlike players, index_count includes record 0, so an index without players counts 1.
    files.index_count = 1;
  } else {
    files.index_count = static_cast<int>(TypedFile::OpenReadOnly(*index, kAlphaIndexRecordSize).Count());
  }
  return files;
}

std::string_view FullRebuildWarning() { return "Сортировка нужна только при порче файла abc.arx !"_cp; }
std::string_view FullRebuildQuestion() { return "Подтвердите полную сортировку "_cp; }
std::string_view ReadingNote() { return "Чтение. Минуточку..."_cp; }
std::string_view SortingNote() { return " Сортировка. Ждите ..."_cp; }
std::string_view WritingNote() { return "Запись на диск. Минуточку..."_cp; }
std::string TooManyPlayersMessage() {
  return std::string(" В индексе больше "_cp) + std::to_string(kMaxIndexedPlayers) +
         std::string(" игроков ! Индекс не изменен."_cp);
}

IndexRebuild RebuildIndex(const std::filesystem::path& dir, bool full, const IndexProgress& progress) {
  IndexRebuild result;
  std::optional<PlayerArchive> players = PlayerArchive::Open(dir);
  if (!players) return result;
  std::optional<std::vector<IndexEntry>> entries;
  if (!full) entries = EntriesFromIndex(dir, *players);
  if (!entries) {
    result.full_reading = true;
    entries = EntriesFromArchive(*players, progress);
  }
  // Exactly 2500 entries still pass; from 2501 on the function returns before abc.arx is written.
  if (entries->size() > static_cast<std::size_t>(kMaxIndexedPlayers)) {
    result.too_many = true;
    return result;
  }
  if (progress.sorting) progress.sorting();
  // Surnames alike in their first 10 characters compare equal; the stable sort leaves them in the
  // order of the old index or, after a full reading, of their record numbers.
  std::stable_sort(entries->begin(), entries->end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return KeyLess(a.key, b.key); });
  std::vector<AlphaIndexRecordBytes> index{EncodeAlphaIndexRecord({})};
  for (std::size_t i = 0; i < entries->size(); ++i) {
    if (progress.writing && i % 10 == 0) progress.writing(i, entries->size());
    PlayerRecord p = players->Read((*entries)[i].player);
    // The old index may still name a player whose slot was emptied since. He is dropped here,
    // which is why result.entries is taken from index and not from entries.
    if (p.IsEmptySlot()) continue;
    // The entry names the record it was read from: a damaged number field
    // never sends the index past the archive.
    AlphaIndexRecord entry = IndexRecordOf(p);
    entry.number = static_cast<std::int16_t>((*entries)[i].player);
    index.push_back(EncodeAlphaIndexRecord(entry));
  }
  RewriteFile(ResolveFile(dir, kPlayerIndexFile), Concat(index));
  result.entries = index.size() - 1;
  return result;
}

std::size_t WriteSelectionIndex(const std::filesystem::path& dir, std::uint8_t city_code) {
  // City.tmp is rewritten even without abc.arx, so the selection of an earlier city does not
  // linger.
  if (!FindFile(dir, kPlayerIndexFile)) {
    RewriteFile(ResolveFile(dir, kCityIndexFile), EncodeAlphaIndexRecord({}));
    return 0;
  }
  return WriteCityIndex(dir, AlphaIndexRecord{}, city_code);
}

std::string CitySlicePath(int code) {
  std::string digits = std::to_string(code);
  // Code 7 has one digit and gets two zeros, giving 007; 100 stays as it is. The size test also
  // keeps the unsigned subtraction from wrapping for longer numbers.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "Kvam" + digits + ".Arx";
}

CitySlice OpenCitySlice(const std::filesystem::path& dir, int code, bool must_exist) {
  CitySlice slice;
  std::string name = CitySlicePath(code);
  if (std::optional<std::filesystem::path> path = FindFile(dir, name)) {
    slice.file = TypedFile::Open(*path, kPlayerRecordSize);
    return slice;
  }
  // On this path slice.file stays closed, so the caller must test stop before using it.
  if (must_exist) {
    slice.message = std::string("В каталоге отсутствует файл "_cp) + name;
    slice.stop = true;
    return slice;
  }
  RewriteFile(dir / name, EncodePlayerRecord(NewPlayer(0)));
  slice.file = TypedFile::Open(dir / name, kPlayerRecordSize);
  return slice;
}

}  // namespace archive
