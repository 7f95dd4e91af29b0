/*
 * Runs the history and undo commands and provides the opening step for commands that change a
 * session. History reads the session and its journal without the lock and prints the views built
 * by HistoryOf. Undo holds a SessionForChange from before the first read until it returns,
 * rebuilds the image after the chosen entry, and commits it over the very bytes it read, together
 * with a results file computed from the new image. A dry run stops before the commit and does
 * without the lock.
 */
#include "tools/bridgetool/journal_cli.h"

#include <charconv>
#include <memory>
#include <optional>

#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/recount.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/history.h"
#include "tools/bridgetool/messages.h"
#include "tools/bridgetool/pair_names.h"
#include "tools/bridgetool/recount.h"

namespace bridgetool {
namespace {

struct Options {
  std::string file;
  bool json = false;
  bool dry_run = false;
  // Optional, so that a number left out is distinct from a given 0.
  std::optional<std::uint32_t> traveller;
  std::optional<std::uint32_t> to;
  std::string journal;  // history of this journal file (one set aside) instead of the session's own
  std::string error;    // a usage error
};

// The whole text must be an unsigned decimal that fits 32 bits: "12" passes, while "", "-1", "12x"
// and "4294967296" give nullopt.
std::optional<std::uint32_t> Number(const std::string& text) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The file and the options of history or undo; each command takes its own.
Options Parse(std::span<const std::string> args, std::string_view command) {
  // Expects args without the command's own name, which would be taken for the session file.
  // Parsing stops at the first error, and callers must look at error before using the other
  // members.
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json" && command == "history") {
      o.json = true;
    } else if (arg == "--journal" && command == "history") {
      if (i + 1 >= args.size()) {
        o.error = "--journal takes a file name";
        return o;
      }
      // The next argument is taken as it stands, even when it begins with a dash.
      o.journal = args[++i];
    } else if (arg == "--dry-run" && command == "undo") {
      o.dry_run = true;
    } else if ((arg == "--traveller" && command == "history") || (arg == "--to" && command == "undo")) {
      // The bound is tested before the next argument is read, so an option at the end of the line
      // is a usage error and not a read past the span.
      std::optional<std::uint32_t> n = i + 1 < args.size() ? Number(args[i + 1]) : std::nullopt;
      if (!n) {
        o.error = arg + " takes a number";
        return o;
      }
      (arg == "--to" ? o.to : o.traveller) = *n;
      // Skips the number just used, which would otherwise be taken for the session file.
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // An option of the other command ends here too, such as --json given to undo. A lone "-"
      // does not: it is one character long and passes as a file name.
      o.error = "unknown option " + arg + " of " + std::string(command);
      return o;
    } else if (!o.file.empty()) {
      o.error = std::string(command) + " takes one session file";
      return o;
    } else {
      o.file = arg;
    }
  }
  if (o.file.empty()) o.error = std::string(command) + " takes one session file";
  return o;
}

void Notes(std::ostream& err, const std::string& file, const scorer::JournalView& view) {
  for (const std::string& note : view.notes) err << "bridgetool: " << file << ": " << note << "\n";
}

// The results file of the session image, as the recount writes it; nothing
// for an image that is no sound session (before its first entry).
scorer::CompanionFiles ResultsFileOf(const std::filesystem::path& session_file, std::span<const std::uint8_t> image) {
  // Shared, because the returned function uses the state after this call has ended.
  auto state = std::make_shared<scorer::SessionState>();
  if (scorer::ReadSessionBytes(image, *state).status != scorer::SessionFileStatus::kReady) return {};
  // The image is captured as a span, not copied, so its bytes must outlive the commit that calls
  // this; RunUndo keeps them in target. The standings are computed at that call, not here.
  return [session_file, image, state](archive::FileSetRewrite& files) {
    std::filesystem::path dir = session_file.parent_path().empty() ? "." : session_file.parent_path();
    const scorer::SessionStandings standings = scorer::FinalStandings(scorer::SessionValueOf(*state, image));
    scorer::ResultsFileWriter(dir, SessionExtension(session_file), standings.totals, standings.results,
                              SessionPairLabels(dir))
        .AddTo(files);
  };
}

// The journal history lists: the session's own or the one named, and of a
// journal damaged inside every entry that still holds together.
scorer::JournalView JournalToList(const Options& o, std::span<const std::uint8_t> session) {
  const std::filesystem::path journal =
      o.journal.empty() ? scorer::JournalPathOf(o.file) : std::filesystem::path(o.journal);
  scorer::JournalView view = scorer::ReadJournalFile(journal, session);
  // Any other state of the journal is listed as the ordinary reading gives it; salvage is for
  // damage in the middle.
  if (view.read.damage != scorer::JournalDamage::kMiddle) return view;
  scorer::SalvagedJournal salvaged =
      scorer::SalvageJournal(archive::ReadWholeFile(journal, scorer::kMaxJournalFileBytes));
  scorer::JournalView listed;
  listed.read.entries = std::move(salvaged.entries);
  // Every salvaged entry is counted, so that HistoryOf lists them all. The agreement with the
  // session still comes from the first reading.
  listed.counted = listed.read.entries.size();
  listed.agreement = view.agreement;
  listed.notes = std::move(salvaged.notes);
  if (o.journal.empty())
    listed.notes.push_back("журнал поврежден не в конце: следующее изменение сессии отложит его целиком");
  return listed;
}

}  // namespace

SessionForChange::SessionForChange(const std::string& file, std::ostream& err)
    : real_(archive::FollowLinks(file)), lock_(real_) {
  // With an error code a missing file does not throw here; image_ stays empty and the read in
  // TakeImage meets the problem.
  std::error_code error;
  const auto size = std::filesystem::file_size(real_, error);
  // A file that is no session is refused by the command itself, in its words.
  if (error || size > scorer::kMaxSessionFileBytes) return;
  // The lock is already held, since lock_ is initialised before this body runs. Reading earlier
  // would let another writer replace the file between the read and the commit.
  const std::vector<std::uint8_t>& session =
      image_.emplace(archive::ReadWholeFile(real_, scorer::kMaxSessionFileBytes));
  const scorer::JournalOpening opening = scorer::OpenJournalOf(real_, session);
  for (const std::string& note : opening.notes) err << "bridgetool: " << file << ": " << OneLine(note) << "\n";
  if (opening.stale_files.empty()) return;
  // The message is printed only when the results were really written; any other outcome adds no
  // line here.
  if (WriteResultsOfSessionFile(real_, session).outcome.status == scorer::RecountStatus::kDone)
    for (const std::filesystem::path& stale : opening.stale_files)
      err << "bridgetool: " << file << ": " << stale.filename().string() << " written again from the session file\n";
}

std::vector<std::uint8_t> SessionForChange::TakeImage() {
  if (!image_) return archive::ReadWholeFile(real_, scorer::kMaxSessionFileBytes);
  std::vector<std::uint8_t> image = std::move(*image_);
  // Moving from the vector leaves the optional engaged, so without the reset a second call would
  // return whatever the move left behind instead of reading the file again.
  image_.reset();
  return image;
}

int RunHistory(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Options o = Parse(args, "history");
  if (!o.error.empty()) return Usage(err, o.error);
  if (!std::filesystem::is_regular_file(o.file))
    return Failure(err, exit_code::kDamaged, o.file, "no such session file");
  const std::vector<std::uint8_t> session = archive::ReadWholeFile(o.file, scorer::kMaxSessionFileBytes);
  const scorer::JournalView view = JournalToList(o, session);
  Notes(err, o.file, view);
  // A journal named with --journal says nothing about the present companions of the session, so
  // they are checked only against its own.
  if (o.journal.empty())
    for (const scorer::StaleCompanion& stale : scorer::StaleCompanions(o.file, view))
      err << "bridgetool: " << o.file << ": " << stale.path.filename().string()
          << " is older than the session file (entry " << stale.entry
          << " was cut short between its renames): \"bridgetool results " << o.file << "\" writes it again\n";
  std::vector<HistoryEntry> entries = HistoryOf(view, session);
  if (o.traveller) entries = OnlyTraveller(std::move(entries), static_cast<int>(*o.traveller));
  out << (o.json ? RenderHistoryJson(entries, view.notes) : RenderHistoryText(entries));
  return exit_code::kSuccess;
}

int RunUndo(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Options o = Parse(args, "undo");
  if (!o.error.empty()) return Usage(err, o.error);
  if (!o.to) return Usage(err, "undo takes --to N");
  if (!std::filesystem::is_regular_file(o.file))
    return Failure(err, exit_code::kDamaged, o.file, "no such session file");
  std::optional<SessionForChange> opened;
  // The lock lives as long as this object, through the commit to the end of the function. A dry
  // run leaves it empty and so neither waits on a writer nor sets a journal aside.
  if (!o.dry_run) opened.emplace(o.file, err);
  // The journal and results lie beside the real file, not beside a link to it.
  const std::filesystem::path real = archive::FollowLinks(o.file);
  const std::vector<std::uint8_t> session =
      opened ? opened->TakeImage() : archive::ReadWholeFile(real, scorer::kMaxSessionFileBytes);
  const scorer::JournalView view = scorer::ReadJournalOf(real, session);
  Notes(err, o.file, view);
  scorer::UndoTarget target = scorer::ImageAfterEntry(view, session, *o.to);
  // The image is absent when the entry cannot be reached; the reason comes with it and nothing has
  // been committed.
  if (!target.image) return Failure(err, exit_code::kRefused, o.file, target.refusal);
  const ChangeView changes = ChangesBetween(session, *target.image);
  if (o.dry_run) {
    out << RenderChangesText(changes);
    return exit_code::kSuccess;
  }
  // Ends before the commit, so an undo that would change no byte adds no entry.
  if (*target.image == session) {
    out << "nothing to undo: the session is as it was after entry " << *o.to << "\n";
    return exit_code::kSuccess;
  }
  // The undo is itself journalled as a new entry whose detail is N: the number printed below is
  // that of the new entry, not of the one returned to. Passing the bytes read at the opening ties
  // the entry to the image the changes were worked out from.
  const std::uint32_t number = scorer::CommitSessionFrom(
      real, session, *target.image, {scorer::JournalOperation::kUndo, *o.to}, ResultsFileOf(real, *target.image));
  out << RenderChangesText(changes);
  out << "entry " << number << ": the session is as it was after entry " << *o.to << "\n";
  return exit_code::kSuccess;
}

}  // namespace bridgetool
