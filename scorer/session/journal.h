#pragma once
// The journal of a session file: every change of "boards.<ext>" is one entry
// appended to "journal.<ext>" in the same folder. An entry names the
// operation and its time, and holds, for every run of consecutive 19-byte
// records that changed, their bytes before and after: the header and the
// tail are records like the others, so nothing a change touched is lost
// whatever the scoring method.
//
// An entry on the disk, as written now:
//   4 bytes   "JRN" 0x1B
//   uint32    length L of the body
//   L bytes   body: version (2), operation, uint32 number, int64 time (seconds
//             since 1970, UTC), uint32 detail, uint32 size and CRC-32 of the
//             session image before, the same after; uint8 count of files,
//             each: uint8 length of its name, the name, uint32 size, uint32
//             CRC-32 (the results file written with the change, or the
//             journal set aside); uint32 size of the runs, then the runs
//             compressed (zstd): uint32 count of runs; each run: uint32 first
//             record, uint32 count of records, the bytes before (those of its
//             records that existed), the bytes after (likewise)
//   uint32    L again, so that the last entry is found from the end
//   uint32    CRC-32 of all that precedes it in the entry
// Entries written before have "JRN" 0x1A, no second L, a body of version 1
// without the files and the runs deflated (zlib); they are read as ever.
// All numbers little-endian. The image is cut into 19-byte units from its
// start; a file whose size is not whole records has a short last unit.
//
// Entries are only ever appended, and an append reads only the last entry.
// A kill during an append leaves the start of an entry, cut short: the torn
// tail, recognised, never read as data and cut by the next append. Damage
// followed by anything else (whole entries after it, bytes no entry begins
// with) is no tail: nothing of it is cut; the journal is set aside whole and
// a new one begins with a note of it. The session file is
// replaced (renamed) only after its entry is on the disk, and an entry
// carries the checksum of the image it leads to: a last entry whose image is
// not the file's, while the image it starts from is, was cut short by a kill
// between the append and the rename and does not count.
//
// Pure functions over bytes; the file step is journal_file.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scorer {

enum class JournalOperation : std::uint8_t {
  kNewSession = 1,    // the file created by the set-up of a new session
  kEntry = 2,         // a traveller entered (and the header at the end of entry)
  kCorrection = 3,    // a traveller corrected
  kRecount = 4,       // "Пересчет сессии"
  kCompensation = 5,  // the director's compensation
  kPairNumbers = 6,   // pair numbers of a traveller
  kSeatingCopy = 7,   // the seating copied into the travellers of a board set
  kImport = 8,        // a traveller imported from another computer
  kToolRecount = 9,   // "bridgetool recount"
  kToolScore = 10,    // "bridgetool score"
  kUndo = 11,         // "bridgetool undo": detail is the entry returned to
  kCut = 12,          // the note of a rotation: entries up to `number` removed
  kSetAside = 13,     // the first entry of a journal begun anew: the damaged one
                      // was set aside under the name of its file
};

// The name shown by the history ("ввод бланка"), UTF-8, and the one of the
// JSON listing ("entry").
std::string OperationName(JournalOperation operation);
std::string OperationKey(JournalOperation operation);

inline constexpr std::size_t kJournalUnit = 19;

struct JournalRun {
  std::uint32_t first = 0;  // record number in the session file
  std::uint32_t count = 0;
  std::vector<std::uint8_t> before;  // the bytes of the records that existed before
  std::vector<std::uint8_t> after;   // and after
  bool operator==(const JournalRun&) const = default;
};

// A file an entry names: the results file written with the change (so
// that a results file older than its session is noticed), or the journal
// set aside (size only; its checksum is 0).
struct JournalFile {
  std::string name;  // the file name in the session's folder
  std::uint32_t size = 0;
  std::uint32_t crc = 0;
  bool operator==(const JournalFile&) const = default;
};

struct JournalEntry {
  std::uint32_t number = 0;  // 1, 2, ... and never reused, also after a cut
  std::int64_t time = 0;
  JournalOperation operation = JournalOperation::kEntry;
  std::uint32_t detail = 0;
  std::uint32_t before_size = 0;
  std::uint32_t before_crc = 0;
  std::uint32_t after_size = 0;
  std::uint32_t after_crc = 0;
  std::vector<JournalFile> files;
  std::vector<JournalRun> runs;
  bool operator==(const JournalEntry&) const = default;
};

std::uint32_t ImageChecksum(std::span<const std::uint8_t> image);

// The entry that turns `before` into `after`: only the units that differ, in
// runs; number, time and operation are the caller's.
JournalEntry DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
// The same when the checksums (ImageChecksum) of both are known already.
JournalEntry DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                        std::uint32_t before_crc, std::uint32_t after_crc);

std::vector<std::uint8_t> EncodeEntry(const JournalEntry& entry);

// What follows the entries read whole.
enum class JournalDamage {
  kNone,
  kTornTail,  // the start of one entry cut short: an append that did not end
  kMiddle,    // anything else: nothing of it may be cut
};

struct JournalRead {
  std::vector<JournalEntry> entries;
  std::vector<std::size_t> ends;  // where each entry ends in the file
  std::size_t good_bytes = 0;     // the entries read whole and sound
  std::size_t damaged_bytes = 0;  // the damaged bytes after them
  JournalDamage damage = JournalDamage::kNone;
};
// Reads entries from the start until one does not hold together. With
// kHeads the runs are left out (and not inflated): enough to append, as the
// checksum of each entry vouches for the rest.
enum class JournalDepth { kWhole, kHeads };
JournalRead ParseJournal(std::span<const std::uint8_t> bytes, JournalDepth depth = JournalDepth::kWhole);

// The sound entries of a damaged journal (one set aside): after a damaged
// stretch the reading goes on at the next entry that holds together. The
// notes say which stretches were passed over.
struct SalvagedJournal {
  std::vector<JournalEntry> entries;
  std::vector<std::string> notes;  // UTF-8
};
SalvagedJournal SalvageJournal(std::span<const std::uint8_t> bytes);

// The last entry from the end of a journal: `tail` holds the last bytes of
// a file of `file_size` bytes. The size of the entry to read when `tail` is
// too short for it (kMore), the entry (its head only) when it holds
// together, or nothing when the file does not end in a whole entry of the
// present kind (an older entry, a torn tail, damage).
struct LastEntry {
  std::optional<JournalEntry> entry;  // without runs
  std::size_t size = 0;               // of the entry on the disk
  bool more = false;                  // read the last `size` bytes and ask again
};
inline constexpr std::size_t kLastEntryProbe = 8;  // bytes enough to learn the size
LastEntry ParseLastEntry(std::span<const std::uint8_t> tail);


// The journal seen against the session file it belongs to. A step that
// journals several changes (CommitSessionSteps) appends their entries
// together, each from the image of the one before, all stamped with the
// step's time: when the file is the image the first of them starts from, a
// kill came before the rename and none of them counts.
enum class JournalAgreement {
  kAgrees,    // the last entry leads to the file as it is
  kPending,   // the last entry (or the last step's entries) never reached the file (a kill before the rename)
  kDiverged,  // the file was changed without the journal
};
JournalAgreement AgreementOf(const JournalEntry& last, std::span<const std::uint8_t> session);

struct JournalView {
  JournalRead read;
  JournalAgreement agreement = JournalAgreement::kAgrees;
  std::size_t counted = 0;         // entries that count: all, or all but a pending last one
  std::size_t counted_bytes = 0;   // where the counted entries end in the file
  std::vector<std::string> notes;  // UTF-8, what was ignored and why
  std::uint32_t NextNumber() const;
  std::span<const JournalEntry> Counted() const { return {read.entries.data(), counted}; }
};
JournalView ViewJournal(std::span<const std::uint8_t> journal, std::span<const std::uint8_t> session,
                        JournalDepth depth = JournalDepth::kWhole);

// One entry applied backwards (the image before it) or forwards; nothing
// when the image is not the one the entry starts from.
std::optional<std::vector<std::uint8_t>> ImageBefore(const JournalEntry& entry, std::span<const std::uint8_t> after);
std::optional<std::vector<std::uint8_t>> ImageAfter(const JournalEntry& entry, std::span<const std::uint8_t> before);

// The session image as it was after entry n (before the first for n = 0),
// worked back from the file as it is now through the counted entries.
struct UndoTarget {
  std::optional<std::vector<std::uint8_t>> image;
  std::string refusal;  // UTF-8, when there is no image
};
UndoTarget ImageAfterEntry(const JournalView& view, std::span<const std::uint8_t> session, std::uint32_t n);

// Rotation: when the journal with the next entry would exceed `limit` bytes,
// the oldest entries go and a cut note takes their place, so that about half
// of the limit stays. Returns the new journal without the next entry; the
// counted entries of `view` are the ones considered.
std::vector<std::uint8_t> RotatedJournal(const JournalView& view, std::span<const std::uint8_t> journal,
                                         std::size_t limit, std::int64_t time);

inline constexpr std::size_t kJournalLimit = 10u * 1024 * 1024;

}  // namespace scorer
