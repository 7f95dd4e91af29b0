#include "scorer/session/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"
#include "scorer/session/session_lock.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Bytes ReadIfThere(const std::filesystem::path& path, std::uintmax_t limit = archive::kNoSizeLimit) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {};
  return archive::ReadWholeFile(path, limit);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

class Descriptor {
 public:
  Descriptor(const std::filesystem::path& path, int flags) : path_(path) {
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd_ < 0) archive::ThrowWriteError(errno, "open", path);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  void Sync() {
    if (::fsync(fd_) != 0 && errno != EINVAL) archive::ThrowIoError("flush", path_.string());
  }
  void Close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) archive::ThrowIoError("close", path_.string());
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

void SyncFolderOf(const std::filesystem::path& file) {
  Descriptor folder(FolderOf(file), O_RDONLY | O_DIRECTORY);
  folder.Sync();
}

// The entry put at `at` of the journal, dropping what the journal holds
// after it (a torn tail or an entry that did not count), and not yet on the
// disk: it is flushed with the files of its step. Unless it is kept, it is
// cut back off when the step fails (a full disk), so that no torn entry
// stays, and a journal it began is removed.
class PendingAppend {
 public:
  PendingAppend(const std::filesystem::path& journal, std::size_t at, std::span<const std::uint8_t> entry)
      : journal_(journal), at_(at), existed_(std::filesystem::exists(journal)), file_(journal, O_WRONLY | O_CREAT) {
    try {
      struct stat st {};
      if (::fstat(file_.fd(), &st) != 0) archive::ThrowIoError("stat", journal.string());
      if (static_cast<std::size_t>(st.st_size) != at && ::ftruncate(file_.fd(), static_cast<off_t>(at)) != 0)
        archive::ThrowIoError("truncate", journal.string());
      archive::WriteAllAt(file_.fd(), entry, static_cast<off_t>(at), journal);
    } catch (...) {
      CutBack();
      throw;
    }
  }
  PendingAppend(const PendingAppend&) = delete;
  PendingAppend& operator=(const PendingAppend&) = delete;
  ~PendingAppend() {
    if (!kept_) CutBack();
  }
  archive::FileToFlush ToFlush() const { return {file_.fd(), journal_}; }
  // Once the entry is on the disk.
  void Keep() {
    kept_ = true;
    file_.Close();
    // The new name itself must be on the disk before the session is renamed.
    if (!existed_) SyncFolderOf(journal_);
  }

 private:
  void CutBack() {
    if (file_.fd() >= 0 && ::ftruncate(file_.fd(), static_cast<off_t>(at_)) == 0) ::fsync(file_.fd());
    if (!existed_) ::unlink(journal_.c_str());
  }

  std::filesystem::path journal_;
  std::size_t at_;
  bool existed_;
  Descriptor file_;
  bool kept_ = false;
};

// The entry put at `at` and flushed to the disk on its own.
void AppendAt(const std::filesystem::path& journal, std::size_t at, std::span<const std::uint8_t> entry) {
  PendingAppend append(journal, at, entry);
  const archive::FileToFlush own = append.ToFlush();
  archive::FlushTogether({&own, 1});
  append.Keep();
}

// Where the next entry goes and the number it takes, from the last entry
// alone when it is of the present kind; else from the whole journal.
struct NextPlace {
  std::size_t at = 0;
  std::uint32_t number = 1;
  bool set_aside = false;  // damage that is no torn tail: begin a new journal
};

std::uintmax_t SizeIfThere(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uintmax_t>(st.st_size);
}

// The last `count` bytes of a file of `size` bytes.
Bytes ReadLast(const std::filesystem::path& path, std::uintmax_t size, std::size_t count) {
  archive::TypedFile file = archive::TypedFile::OpenReadOnly(path, 1);
  Bytes bytes(count);
  file.ReadRecords(static_cast<std::size_t>(size - count), bytes);
  return bytes;
}

std::optional<LastEntry> LastEntryOfFile(const std::filesystem::path& journal, std::uintmax_t size) {
  if (size < kLastEntryProbe) return std::nullopt;
  LastEntry last = ParseLastEntry(ReadLast(journal, size, kLastEntryProbe));
  if (last.more && last.size <= size) last = ParseLastEntry(ReadLast(journal, size, last.size));
  if (!last.entry) return std::nullopt;
  return last;
}

// The highest number a damaged journal shows, its last entry included, so
// that the new journal goes on from it.
std::uint32_t HighestNumber(const std::filesystem::path& journal, const JournalRead& read) {
  std::uint32_t number = 0;
  for (const JournalEntry& e : read.entries) number = std::max(number, e.number);
  if (std::optional<LastEntry> last = LastEntryOfFile(journal, SizeIfThere(journal)))
    number = std::max(number, last->entry->number);
  return number;
}

NextPlace PlaceOfNextEntry(const std::filesystem::path& journal, std::span<const std::uint8_t> session) {
  const std::uintmax_t size = SizeIfThere(journal);
  if (size == 0) return {};
  if (std::optional<LastEntry> last = LastEntryOfFile(journal, size)) {
    const JournalAgreement agreement = AgreementOf(*last->entry, session);
    if (agreement == JournalAgreement::kPending)
      return {static_cast<std::size_t>(size) - last->size, last->entry->number, false};
    if (agreement == JournalAgreement::kAgrees) return {static_cast<std::size_t>(size), last->entry->number + 1, false};
    // Entries of one step that never reached the file, or a file changed
    // without the journal: the whole journal tells which.
  }
  // Entries of the first kind, a torn tail or damage: read from the start.
  if (size > kMaxJournalFileBytes) return {0, 1, true};
  const JournalView view =
      ViewJournal(archive::ReadWholeFile(journal, kMaxJournalFileBytes), session, JournalDepth::kHeads);
  if (view.read.damage == JournalDamage::kMiddle) return {0, HighestNumber(journal, view.read) + 1, true};
  return {view.counted_bytes, view.NextNumber(), false};
}

// A name beside the journal that says what it holds, not yet taken.
std::filesystem::path SetAsideName(const std::filesystem::path& journal) {
  for (int k = 1;; ++k) {
    std::filesystem::path name = journal;
    name += k == 1 ? ".damaged" : ".damaged-" + std::to_string(k);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
  }
}

// Moves the damaged journal aside, whole, and returns the note that begins
// the new one: the name it went to and the session's image at that moment.
JournalEntry SetAside(const std::filesystem::path& journal, std::span<const std::uint8_t> session,
                      std::uint32_t number) {
  const std::filesystem::path aside = SetAsideName(journal);
  const std::uintmax_t size = SizeIfThere(journal);
  if (::rename(journal.c_str(), aside.c_str()) != 0) archive::ThrowWriteError(errno, "rename", journal);
  SyncFolderOf(journal);
  JournalEntry note;
  note.operation = JournalOperation::kSetAside;
  note.number = number;
  note.time = static_cast<std::int64_t>(std::time(nullptr));
  note.before_size = note.after_size = static_cast<std::uint32_t>(session.size());
  note.before_crc = note.after_crc = ImageChecksum(session);
  note.files.push_back(
      {aside.filename().string(), static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX)), 0});
  return note;
}

// Begins the journal anew with the note of the damaged one, then `rest`;
// the damaged one comes back when that fails.
void BeginAnew(const std::filesystem::path& journal, const JournalEntry& note, std::span<const std::uint8_t> rest) {
  Bytes bytes = EncodeEntry(note);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  try {
    AppendAt(journal, 0, bytes);
  } catch (...) {
    const std::filesystem::path aside = FolderOf(journal) / note.files.front().name;
    ::rename(aside.c_str(), journal.c_str());
    throw;
  }
}

JournalFile FileOf(const std::filesystem::path& name_as, std::span<const std::uint8_t> bytes) {
  return {name_as.filename().string(), static_cast<std::uint32_t>(bytes.size()), ImageChecksum(bytes)};
}

// A journal that cannot be read at all, shown as damaged from its start.
JournalView UnreadJournal(std::uintmax_t size) {
  JournalView view;
  view.read.damaged_bytes = static_cast<std::size_t>(size);
  view.read.damage = JournalDamage::kMiddle;
  view.notes.push_back("журнал размером " + std::to_string(size) + " байт больше любого журнала");
  return view;
}

}  // namespace

std::filesystem::path JournalPathOf(const std::filesystem::path& link_or_session) {
  const std::filesystem::path session = archive::FollowLinks(link_or_session);
  const std::string name = session.filename().string();
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && Lower(name.substr(0, dot)) == "boards" && dot + 1 < name.size())
    return session.parent_path() / ("journal." + name.substr(dot + 1));
  return session.parent_path() / (name + ".jnl");
}

JournalView ReadJournalFile(const std::filesystem::path& journal, std::span<const std::uint8_t> session_image) {
  // A larger file is refused here; a writer sets it aside (OpenJournalOf).
  return ViewJournal(ReadIfThere(journal, kMaxJournalFileBytes), session_image);
}

JournalView ReadJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image) {
  return ReadJournalFile(JournalPathOf(session), session_image);
}

JournalOpening OpenJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image) {
  // Every writer of the journal takes this lock: it may be read mapped.
  SessionLock lock(session);
  JournalOpening opening;
  const std::filesystem::path journal = JournalPathOf(session);
  const std::uintmax_t size = SizeIfThere(journal);
  JournalView view = size > kMaxJournalFileBytes
                         ? UnreadJournal(size)
                         : ViewJournal(archive::MappedFile::OfIfThere(journal, kMaxJournalFileBytes).bytes(),
                                       session_image, JournalDepth::kHeads);
  if (view.read.damage == JournalDamage::kMiddle) {
    archive::CheckRewritable(journal);
    const std::uint32_t number = HighestNumber(journal, view.read);
    const JournalEntry note = SetAside(journal, session_image, number + 1);
    BeginAnew(journal, note, {});
    opening.set_aside = FolderOf(journal) / note.files.front().name;
    opening.notes.push_back("журнал " + journal.filename().string() + " поврежден не в конце (" +
                            std::to_string(view.read.damaged_bytes) + " байт после записи " +
                            std::to_string(view.read.entries.empty() ? 0 : view.read.entries.back().number) +
                            "): он отложен целиком как " + opening.set_aside.filename().string() +
                            " и начат новый журнал; старый читает history --journal");
    return opening;
  }
  for (const StaleCompanion& stale : StaleCompanions(session, view)) {
    opening.stale_files.push_back(stale.path);
    opening.notes.push_back(
        stale.path.filename().string() + " старше файла сессии (запись " + std::to_string(stale.entry) +
        " прервана между заменами файлов): его пишет заново пересчет сессии или bridgetool results");
  }
  return opening;
}

std::vector<StaleCompanion> StaleCompanions(const std::filesystem::path& session, const JournalView& view) {
  std::vector<StaleCompanion> out;
  if (view.counted == 0 || view.agreement == JournalAgreement::kDiverged) return out;
  const JournalEntry& last = view.read.entries[view.counted - 1];
  const std::filesystem::path real = archive::FollowLinks(session);
  std::error_code error;
  const auto session_time = std::filesystem::last_write_time(real, error);
  for (const JournalFile& file : last.files) {
    if (last.operation == JournalOperation::kSetAside) break;
    const std::filesystem::path path = FolderOf(real) / file.name;
    std::error_code missing;
    const auto time = std::filesystem::last_write_time(path, missing);
    // Written with the session or after it (written again from it): not stale.
    if (!missing && !error && time >= session_time) continue;
    if (!missing && FileOf(path, ReadIfThere(path, kMaxJournalFileBytes)) == file) continue;
    out.push_back({path, last.number});
  }
  return out;
}

std::uint32_t CommitSession(const std::filesystem::path& session, std::span<const std::uint8_t> after,
                            const SessionChange& change, const CompanionFiles& companions,
                            const JournalLimits& limits) {
  SessionLock lock(session);
  return CommitSessionFrom(session, ReadIfThere(session), after, change, companions, limits);
}

std::uint32_t CommitSessionFrom(const std::filesystem::path& session, std::span<const std::uint8_t> before,
                                std::span<const std::uint8_t> after, const SessionChange& change,
                                const CompanionFiles& companions, const JournalLimits& limits) {
  const SessionStep step{after, change};
  return CommitSessionSteps(session, before, {&step, 1}, companions, limits);
}

std::uint32_t CommitSessionSteps(const std::filesystem::path& session, std::span<const std::uint8_t> before,
                                 std::span<const SessionStep> steps, const CompanionFiles& companions,
                                 const JournalLimits& limits) {
  SessionLock lock(session);
  archive::FileSetRewrite files;
  // Each change against the image before it; one that changes nothing gets no entry.
  std::vector<JournalEntry> entries;
  std::span<const std::uint8_t> image = before;
  std::uint32_t image_crc = 0;  // worked out once an image is compared
  for (const SessionStep& step : steps) {
    if (std::equal(image.begin(), image.end(), step.after.begin(), step.after.end())) continue;
    if (entries.empty()) image_crc = ImageChecksum(image);
    const std::uint32_t after_crc = ImageChecksum(step.after);
    JournalEntry& entry = entries.emplace_back(DiffImages(image, step.after, image_crc, after_crc));
    image_crc = after_crc;
    entry.operation = step.change.operation;
    entry.detail = step.change.detail;
    image = step.after;
  }
  if (entries.empty()) {
    if (companions) {
      companions(files);
      files.Commit();
    }
    return 0;
  }
  const std::filesystem::path journal = JournalPathOf(session);
  // The journal is refused as the session file would be, before anything is written.
  archive::CheckRewritable(journal);
  const NextPlace place = PlaceOfNextEntry(journal, before);

  // One time for the step's entries: a reader knows them as one step by it.
  const std::int64_t time = static_cast<std::int64_t>(std::time(nullptr));
  std::uint32_t number = place.set_aside ? place.number + 1 : place.number;
  for (JournalEntry& entry : entries) {
    entry.number = number++;
    entry.time = time;
  }
  JournalEntry& entry = entries.back();

  files.Add(session, image);
  if (companions) companions(files);
  // The companions are in their temporaries now: the last entry names what they hold.
  const std::vector<archive::FileSetRewrite::Added> added = files.Files();
  for (std::size_t i = 1; i < added.size(); ++i) entry.files.push_back(FileOf(added[i].target, added[i].content));
  Bytes encoded;
  for (const JournalEntry& e : entries) {
    const Bytes one = EncodeEntry(e);
    encoded.insert(encoded.end(), one.begin(), one.end());
  }

  if (!place.set_aside && place.at + encoded.size() <= limits.bytes) {
    // The usual step: the entry reaches the disk in the flush of the files.
    PendingAppend append(journal, place.at, encoded);
    const archive::FileToFlush own = append.ToFlush();
    files.Flush({&own, 1});
    append.Keep();
    files.Install();
    return entry.number;
  }
  files.Commit([&] {
    if (place.set_aside) {
      BeginAnew(journal, SetAside(journal, before, place.number), encoded);
    } else {
      // Over its limit the journal is written whole, its oldest entries cut,
      // and renamed before the session file.
      const Bytes old = archive::ReadWholeFile(journal, kMaxJournalFileBytes);
      const JournalView view = ViewJournal(old, before, JournalDepth::kHeads);
      Bytes rotated = RotatedJournal(view, old, limits.bytes, entry.time);
      rotated.insert(rotated.end(), encoded.begin(), encoded.end());
      archive::RewriteFile(journal, rotated);
    }
  });
  return entry.number;
}

}  // namespace scorer
