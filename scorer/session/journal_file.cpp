#include "scorer/session/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::uint8_t> ReadIfThere(const std::filesystem::path& path,
                                      std::uintmax_t max_bytes = archive::kNoSizeLimit) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {};
  return archive::ReadWholeFile(path, max_bytes);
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

// Puts the entry at `at`, dropping what the journal holds after it (a
// damaged tail or an entry that did not count), and flushes it to the disk.
void AppendAt(const std::filesystem::path& journal, std::size_t at, std::span<const std::uint8_t> entry) {
  const bool existed = std::filesystem::exists(journal);
  Descriptor file(journal, O_WRONLY | O_CREAT);
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) archive::ThrowIoError("stat", journal.string());
  if (static_cast<std::size_t>(st.st_size) != at && ::ftruncate(file.fd(), static_cast<off_t>(at)) != 0)
    archive::ThrowIoError("truncate", journal.string());
  std::size_t done = 0;
  while (done < entry.size()) {
    ssize_t n = ::pwrite(file.fd(), entry.data() + done, entry.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) archive::ThrowWriteError(errno, "write", journal);
    done += static_cast<std::size_t>(n);
  }
  file.Sync();
  file.Close();
  if (!existed) {
    // The new name itself must be on the disk before the session is renamed.
    std::filesystem::path dir = journal.parent_path().empty() ? "." : journal.parent_path();
    Descriptor folder(dir, O_RDONLY | O_DIRECTORY);
    folder.Sync();
  }
}

// The file a session name stands for: a symbolic link is followed, as the
// rewrite of the session follows it, so the journal lies beside the file
// itself whatever link it is reached through.
std::filesystem::path LinkTarget(std::filesystem::path path) {
  std::error_code error;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
    std::filesystem::path to = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path;
}

}  // namespace

std::filesystem::path JournalPathOf(const std::filesystem::path& link_or_session) {
  const std::filesystem::path session = LinkTarget(link_or_session);
  const std::string name = session.filename().string();
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && Lower(name.substr(0, dot)) == "boards" && dot + 1 < name.size())
    return session.parent_path() / ("journal." + name.substr(dot + 1));
  return session.parent_path() / (name + ".jnl");
}

JournalView ReadJournalOf(const std::filesystem::path& session, std::span<const std::uint8_t> session_image) {
  return ViewJournal(ReadIfThere(JournalPathOf(session), kMaxJournalFileBytes), session_image);
}

std::uint32_t CommitSession(const std::filesystem::path& session, std::span<const std::uint8_t> after,
                            const SessionChange& change, const CompanionFiles& companions,
                            const JournalLimits& limits) {
  archive::FileSetRewrite files;
  const std::vector<std::uint8_t> before = ReadIfThere(session);
  if (std::equal(before.begin(), before.end(), after.begin(), after.end())) {
    if (companions) {
      companions(files);
      files.Commit();
    }
    return 0;
  }
  const std::filesystem::path journal = JournalPathOf(session);
  const std::vector<std::uint8_t> journal_bytes = ReadIfThere(journal, kMaxJournalFileBytes);
  const JournalView view = ViewJournal(journal_bytes, before, JournalDepth::kHeads);

  JournalEntry entry = DiffImages(before, after);
  entry.number = view.NextNumber();
  entry.time = static_cast<std::int64_t>(std::time(nullptr));
  entry.operation = change.operation;
  entry.detail = change.detail;
  const std::vector<std::uint8_t> encoded = EncodeEntry(entry);

  // A journal over its limit is written whole, cut, as the first file of the
  // set; otherwise the entry is appended once the files are on the disk.
  const bool rotate = view.counted_bytes + encoded.size() > limits.bytes;
  if (rotate) {
    std::vector<std::uint8_t> rotated = RotatedJournal(view, journal_bytes, limits.bytes, entry.time);
    rotated.insert(rotated.end(), encoded.begin(), encoded.end());
    files.Add(journal, rotated);
  }
  files.Add(session, after);
  if (companions) companions(files);
  if (rotate) {
    files.Commit();
  } else {
    files.Commit([&] { AppendAt(journal, view.counted_bytes, encoded); });
  }
  return entry.number;
}

}  // namespace scorer
