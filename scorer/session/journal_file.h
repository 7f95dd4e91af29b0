#pragma once
// The one step that changes a session file: the new image and its journal
// entry are written together (journal.h has the format and its rules).
//
// The step, in order (one archive::FileSetRewrite, under the SessionLock):
//   1. the new session image and its companions go into their temporaries
//      beside them;
//   2. a journal torn at its end, or ending in an entry that never reached
//      the session file, is cut back to its last entry that counts; one
//      damaged otherwise is set aside whole and a new one begun;
//   3. the entry, naming the companions' checksums, is appended; the
//      temporaries and the entry are flushed to the disk in one flush (a
//      failure cuts the entry back off);
//   4. the session file is renamed into place, then the companions, and
//      their folder is flushed.
// A kill before 4 leaves the session the old one, and the journal with a
// torn tail or an entry whose image is not the file's while the image it
// starts from is: neither counts, and the next step cuts it. After 4 both
// show the change; a kill between the renames of 4 leaves a companion older
// than its entry says, which OpenJournalOf notices. A journal over its
// limit is rewritten whole (atomically, before the rename) with its oldest
// entries cut. Only the last entry is read to append.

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

// "journal.<ext>" beside "boards.<ext>"; "<name>.jnl" beside any other name
// (beside the real file when the name is a link).
std::filesystem::path JournalPathOf(const std::filesystem::path& session);

// The journal of a session file against the file's bytes; an absent journal
// has no entries. A file larger than any journal (kMaxJournalFileBytes) is
// refused with a RunTimeError before anything is read.
JournalView ReadJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image);
// The same for a journal file named directly (one set aside).
JournalView ReadJournalFile(const std::filesystem::path& journal, std::span<const std::uint8_t> session_image);

// What a program that opens a session to change it learns of the journal
// (it holds the SessionLock). A journal damaged other than at its end (or
// larger than any journal) is set aside whole as "journal.<ext>.damaged"
// (".damaged-2", ... when taken) and a new one begun with a note of it and
// of the session's checksum; nothing of it is lost. The companions the last
// entry wrote (the results file) that are older than the session and not as
// the entry wrote them are named: a kill fell between the renames.
struct JournalOpening {
  std::vector<std::string> notes;                  // UTF-8, what it did or found to mend, for stderr or the screen
  std::vector<std::filesystem::path> stale_files;  // to be written again
  std::filesystem::path set_aside;                 // the damaged journal's new name, if any
};
JournalOpening OpenJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image);

// The check of OpenJournalOf alone, for a reader: the companions of the last
// counted entry that are older than the session file and not as it wrote them.
struct StaleCompanion {
  std::filesystem::path path;
  std::uint32_t entry = 0;
};
std::vector<StaleCompanion> StaleCompanions(const std::filesystem::path& session, const JournalView& view);

// The largest journal file: an append that would pass kJournalLimit rotates
// the journal first, and one entry (the runs of two session images,
// compressed) takes far less than the margin. A larger file is refused when
// read, and set aside unread by a writer.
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

// The same for a caller that read the session file under its lock and holds
// the lock still (a command of bridgetool): `before` is the file as that read
// found it, so the commit does not read it again.
std::uint32_t CommitSessionFrom(const std::filesystem::path& session, std::span<const std::uint8_t> before,
                                std::span<const std::uint8_t> after, const SessionChange& change,
                                const CompanionFiles& companions = {}, const JournalLimits& limits = {});

// Several changes in one step, each journalled as its own entry: steps[0]
// follows `before`, each later one the image of the step before it. The
// entries are appended together and reach the disk in the one flush of the
// step; the session file is replaced once, by the last image, and the last
// entry names the companions. A change that leaves the image as it was gets
// no entry. Returns the number of the last entry (0 when none was made).
struct SessionStep {
  std::span<const std::uint8_t> after;
  SessionChange change;
};
std::uint32_t CommitSessionSteps(const std::filesystem::path& session, std::span<const std::uint8_t> before,
                                 std::span<const SessionStep> steps, const CompanionFiles& companions = {},
                                 const JournalLimits& limits = {});

}  // namespace scorer
