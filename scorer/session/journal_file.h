#pragma once
// The one step that changes a session file: the new image and its journal
// entry are written together (journal.h has the format and its rules).
//
// The step, in order (one archive::FileSetRewrite):
//   1. the new session image and its companions go into their temporaries
//      beside them and are flushed to the disk;
//   2. a journal damaged at its end, or ending in an entry that never reached
//      the session file, is cut back to its last entry that counts;
//   3. the entry is appended and flushed to the disk;
//   4. the session file is renamed into place, then the companions.
// A kill before 3 has ended leaves a damaged tail or nothing: the session is
// the old one and so is the journal, once its tail is ignored. A kill
// between 3 and 4 leaves an entry whose image is not the file's while the
// image it starts from is: that entry does not count and the next step cuts
// it. After 4 both show the change. A journal over its limit is rewritten
// whole (atomically, before the rename) with its oldest entries cut.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/archive/typed_file.h"
#include "scorer/session/journal.h"

namespace scorer {

struct SessionChange {
  JournalOperation operation = JournalOperation::kEntry;
  std::uint32_t detail = 0;
};

// "journal.<ext>" beside "boards.<ext>"; "<name>.jnl" beside any other name.
std::filesystem::path JournalPathOf(const std::filesystem::path& session);

// The journal of a session file against the file's bytes; an absent journal
// has no entries.
JournalView ReadJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image);

// The largest journal file: an append that would pass kJournalLimit rotates
// the journal first, and one entry (the runs of two session images,
// deflated) takes far less than the margin. A larger file is refused when read.
inline constexpr std::uintmax_t kMaxJournalFileBytes = kJournalLimit + (1u << 20);

struct JournalLimits {
  std::size_t bytes = kJournalLimit;
};

// Adds the files worked out from the session (its results file) to the
// step; they are renamed right after the session file, so never newer.
using CompanionFiles = std::function<void(archive::FileSetRewrite&)>;

// Replaces the session file by `after` and journals the change, with the
// companions. Nothing is journalled when `after` is the file as it is (the
// companions are still written); returns the number of the entry (0 then).
// I/O failures throw archive::RunTimeError (WriteProtected for a file or
// folder that cannot be written), changing no file.
std::uint32_t CommitSession(const std::filesystem::path& session, std::span<const std::uint8_t> after,
                            const SessionChange& change, const CompanionFiles& companions = {},
                            const JournalLimits& limits = {});

}  // namespace scorer
