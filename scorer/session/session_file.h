#pragma once
// The session file "boards.<ext>": 19-byte records, the header at 0, then
// traveller t in records (t-1)*R+1 .. t*R, then the tail as the last record.
//
// Header bytes: 0 pairs, 1 rounds, 2 boards per round, 3 sections, 4 tables
// (largest section), 5 traveller at which entry resumes, 6 results per
// traveller, 7 movement code of section 1 (1 Mitchell, 2 Howell, 3 other;
// N + 3 for a single section of kind other), 8 scoring (0 matchpoints, else
// (discard own + 1)*100 + records trimmed), 9 N, 10..15 per section
// (code - 1)*100 + records per traveller, 16 top, 17 unused, 18 IMP cap.
// Tail bytes: 0..5 tables of sections 1..6, 6..18 the non-standard list.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/archive/record_layout.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_state.h"

namespace scorer {

using SessionRecord = std::array<std::uint8_t, kTravellerRecordSize>;

// The largest session file: 38 travellers of 84 records, the header and the tail.
inline constexpr std::uintmax_t kMaxSessionFileBytes =
    (static_cast<std::uintmax_t>(kMaxTravellers) * kMaxRecordsPerTraveller + 2) * kTravellerRecordSize;

// The header and the tail as tables of their fields.
inline constexpr archive::FieldSpec kSessionHeaderFields[] = {
    {"pairs", 0, archive::FieldKind::kByte},
    {"rounds", 1, archive::FieldKind::kByte},
    {"boards_per_round", 2, archive::FieldKind::kByte},
    {"sections", 3, archive::FieldKind::kByte},
    {"tables", 4, archive::FieldKind::kByte},
    {"next_traveller", 5, archive::FieldKind::kByte},
    {"results_per_traveller", 6, archive::FieldKind::kByte},
    {"movement_code", 7, archive::FieldKind::kByte},
    {"scoring", 8, archive::FieldKind::kByte},
    {"travellers", 9, archive::FieldKind::kByte},
    {"section_codes", 10, archive::FieldKind::kByte, 6},
    {"top", 16, archive::FieldKind::kByte},
    {"reserved", 17, archive::FieldKind::kByte},
    {"imp_cap", 18, archive::FieldKind::kByte},
};
inline constexpr archive::RecordLayout kSessionHeaderLayout{"header", kTravellerRecordSize, kSessionHeaderFields};
inline constexpr archive::FieldSpec kSessionTailFields[] = {
    {"section_tables", 0, archive::FieldKind::kByte, 6},
    {"non_standard", 6, archive::FieldKind::kByte, 13},
};
inline constexpr archive::RecordLayout kSessionTailLayout{"tail", kTravellerRecordSize, kSessionTailFields};

// --- Pure encodings --------------------------------------------------------
SessionRecord EncodeHeader(const SessionState& state);
// Decodes a header already checked by CheckSessionHeader.
SessionHeader DecodeHeader(std::span<const std::uint8_t> header);
// The same into an operation's state, which also notes the top and method
// as the file holds them; the values the tail holds are left alone.
void DecodeHeader(std::span<const std::uint8_t> header, SessionState& state);
SessionRecord EncodeTail(const SessionState& state);
void DecodeTail(std::span<const std::uint8_t> tail, SessionState& state);
// Enters a traveller into the non-standard list: the slot that holds it, or
// the first free one of slots 1..12, or else slot 13.
void EnterNonStandard(SessionState& state, int traveller);

// Why a header or a file of the given size cannot be a session file; empty
// when it can. The texts are CP866, ready for the message window.
std::string CheckSessionHeader(std::span<const std::uint8_t> header);
std::string CheckSessionSize(std::span<const std::uint8_t> header, std::uintmax_t file_bytes);

// Defaults of a record when a session is created or a record reset.
void GiveDefaults(TravellerRecord& record, ScoringMethod method, int records_per_traveller);

// The whole content of a freshly created session file; fills the traveller
// buffer and clears the adjusted counts on the way.
std::vector<std::uint8_t> ComposeSessionFile(SessionState& state);

// --- The file --------------------------------------------------------------
enum class SessionFileStatus { kReady, kEmpty, kDamaged };
struct SessionFileCheck {
  SessionFileStatus status = SessionFileStatus::kReady;
  std::string message;  // CP866, for kEmpty and kDamaged
};

// What the first bytes of a session file of file_bytes bytes make of it:
// kEmpty only for a file of no bytes at all (a session never set up); a file
// too short for its header, a header out of its bounds, or a size that does
// not fit the header is kDamaged with the reason. `start` holds the first
// min(19, file_bytes) bytes of the file.
SessionFileCheck CheckSessionFile(std::span<const std::uint8_t> start, std::uintmax_t file_bytes);

// Reads record 0 into the state after checking it and the file size against
// each other; a file that is empty or damaged leaves the state alone, and the
// caller must then neither read nor write it.
SessionFileCheck ReadHeader(const archive::TypedFile& file, SessionState& state);
void WriteHeader(archive::TypedFile& file, const SessionState& state);
void ReadTail(const archive::TypedFile& file, SessionState& state);
// The same over the whole image of a session file held in memory.
SessionFileCheck ReadHeader(std::span<const std::uint8_t> image, SessionState& state);
void ReadTail(std::span<const std::uint8_t> image, SessionState& state);
// Also enters the current traveller (when there is one) into the list.
void WriteTail(archive::TypedFile& file, SessionState& state);

// Where traveller t (1-based) lies in the session file: record 0 is the
// header, and the travellers follow it, records_per_traveller records each,
// in traveller order.
struct RecordRange {
  std::size_t first = 0;  // record number of the traveller's first record
  std::size_t count = 0;
};
RecordRange TravellerRecordRange(int t, int records_per_traveller);

// The records of traveller t as the file holds them (no conversion).
std::vector<TravellerRecord> ReadTravellerRecords(const archive::TypedFile& file, const SessionState& state, int t);
// The same from the whole image of a session file held in memory; the
// traveller must lie inside it (std::out_of_range otherwise).
std::vector<TravellerRecord> ReadTravellerRecords(std::span<const std::uint8_t> image, const SessionState& state,
                                                  int t);

enum class TravellerRead { kRead, kNotInSession, kUnconvertible };
// Reads traveller t into the buffer. During a recount under the other method
// the codes are converted; an adjusted matchpoint code with no IMP
// counterpart gives kUnconvertible.
TravellerRead ReadTraveller(const archive::TypedFile& file, SessionState& state, int t);
// The same with the conversion decided by the caller: the correction of one
// traveller after a recount reads it as it is stored.
TravellerRead ReadTraveller(const archive::TypedFile& file, SessionState& state, int t, bool convert);
// A recount under the method the file does not store converts what it reads.
bool ConvertsOnRead(const SessionState& state);
void WriteTraveller(archive::TypedFile& file, SessionState& state, int t);
// The same from the whole image of a session file held in memory.
TravellerRead ReadTraveller(std::span<const std::uint8_t> image, SessionState& state, int t);
TravellerRead ReadTraveller(std::span<const std::uint8_t> image, SessionState& state, int t, bool convert);
// Reads traveller t and counts its records with an ordinary score.
void CountEnteredRecords(const archive::TypedFile& file, SessionState& state, int t);
void CountEnteredRecords(std::span<const std::uint8_t> image, SessionState& state, int t);

// Writes the file anew from the state and its movement table. An open
// TypedFile on the same path must be opened again afterwards. A file built
// for an installation, with no history yet.
void CreateSessionFile(const std::filesystem::path& path, SessionState& state);

// --- Changes through the journal ---------------------------------------------
// Every change of an existing session file is made on its whole image and
// written by CommitSession together with its journal entry; a program that
// keeps the session open holds the image (held_session.h) and commits from
// it. The in-place writes above are for a file that is being built and has
// no history yet.
// The buffer as traveller t, the header of the state, the tail of the state
// (entering the current traveller into the list, as WriteTail does).
void PutTraveller(std::vector<std::uint8_t>& image, const SessionState& state, int t);
void PutHeader(std::vector<std::uint8_t>& image, const SessionState& state);
void PutTail(std::vector<std::uint8_t>& image, SessionState& state);

}  // namespace scorer
