#pragma once
// Composition of a congress: how many preliminary, final and consolation
// sessions it has ("Congress.inf"), the numbering and names of its sessions,
// and the weight of every session ("Weight.001" ... "Weight.009").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/pair_table.h"

namespace scorer {

inline constexpr int kMaxSessionsOfKind = 8;
// Nine places in every per-session table, one digit in the file extension.
inline constexpr int kMaxCongressSessions = 9;
inline constexpr std::string_view kCongressInfoName = "Congress.inf";

struct CongressCounts {
  std::int16_t preliminary = 0;
  std::int16_t final = 0;
  std::int16_t consolation = 0;

  int Total() const { return preliminary + final + consolation; }
  bool operator==(const CongressCounts&) const = default;
};

// "Congress.inf": three int16 records, 6 bytes. Reading takes the records in
// order (a short file leaves the later counts 0, bytes past the third record
// are ignored) and brings the counts into a congress the program can hold:
// each into 0..8, then the consolation, final and preliminary counts are cut
// in that order until there are at most nine sessions.
std::vector<std::uint8_t> EncodeCongressInfo(const CongressCounts& counts);
CongressCounts DecodeCongressInfo(std::span<const std::uint8_t> bytes);
CongressCounts ClampCongressCounts(CongressCounts counts);

// Reads "Congress.inf" in dir, creating it with three zero records when missing.
CongressCounts ReadCongressInfo(const std::filesystem::path& dir);
void WriteCongressInfo(const std::filesystem::path& dir, const CongressCounts& counts);

enum class SessionKind { kPreliminary, kFinal, kConsolation };

struct SessionPlace {
  SessionKind kind;
  int number_in_kind;  // 1-based
};

// Session s (1-based, counting preliminary, then final, then consolation).
std::optional<SessionPlace> PlaceOfSession(const CongressCounts& counts, int session);
int SessionOfPlace(const CongressCounts& counts, SessionPlace place);

// Pick-list rows of the sessions (CP866, at most 60 characters); the display
// name of a session is its row cut to 36 characters.
std::vector<std::string> BuildSessionList(const CongressCounts& counts);
std::string SessionDisplayName(std::string_view row);

// "00" followed by the session number, cut to 3 characters: "001" ... "009".
std::string SessionNumberText(int session);

// "Weight." + session number text.
std::string WeightFileName(int session);
// The stored weight, or nothing when the file is missing or damaged (no whole
// record, or a value outside 0..99): the caller then takes 1 and asks for it.
std::optional<long double> ReadSessionWeight(const std::filesystem::path& dir, int session);
void WriteSessionWeight(const std::filesystem::path& dir, int session, long double weight);

inline constexpr long double kMaxSessionWeight = 99;

// The boards a congress has played, for its rank figures: those of every
// marked session (session_boards[s - 1] for session s), at most the 250 the
// figures take; nothing when the marked sessions have played none yet.
inline constexpr int kMaxCongressBoards = 250;
std::optional<int> BoardsOfMarkedSessions(std::span<const bool> marked, std::span<const int> session_boards);

// The session being processed.
struct SessionSelection {
  std::int16_t selected = 0;  // 0 = none chosen
  std::int16_t last = 0;      // the pick list opens on it
  std::string name;           // CP866, shown in the status line
  std::string number_text;    // extension of the session's files
  SessionSelection();
};

// Makes session (1-based row of rows) the selected and the last session.
// True when it differs from the session selected before.
bool PickSession(SessionSelection& selection, const std::vector<std::string>& rows, int session);

// Congress parameters as they stand in the program.
struct CongressSetup {
  CongressCounts counts;
  bool matchpoints = true;
  std::vector<std::string> session_list;
};

// The tail of the congress parameters, after reading "Congress.inf" and
// after the dialog: record 0 of the pair archive gets the method (255 for
// IMPs, 0 for matchpoints) and the title cut to 35, the program's method
// follows the method, and the session list is built anew.
void FinishCongressParameters(const std::filesystem::path& dir, CongressSetup& setup, bool imps, std::string_view title,
                              archive::CongressPairTable& table);

}  // namespace scorer
