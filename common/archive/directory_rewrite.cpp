#include "common/archive/directory_rewrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

// A write may take only part of the bytes, so the loop drops what was taken and goes on. An
// interrupted call is repeated, and empty input, as for the mark file, makes no call.
void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowIoError("write", path.string());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A folder the rewrite may replace: missing, empty, or marked by an earlier one.
void CheckTarget(const std::filesystem::path& target) {
  std::error_code ec;
  // The status is that of the name itself, not of what a link points to, so a link to a folder is
  // refused with ENOTDIR.
  auto status = std::filesystem::symlink_status(target, ec);
  if (ec || !std::filesystem::exists(status)) return;
  if (!std::filesystem::is_directory(status)) ThrowIoError(ENOTDIR, "replace", target.string());
  if (std::filesystem::exists(target / kDirectoryMark)) return;
  if (!std::filesystem::is_empty(target, ec) || ec)
    ThrowIoError(ENOTEMPTY, "replace (the folder holds other files)", target.string());
}

std::filesystem::path Parent(const std::filesystem::path& path) {
  return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

void FlushFolder(const std::filesystem::path& dir);

// ".site.XXXXXX" and the ".site.XXXXXX.old" of a rewrite without the exchange.
bool IsTemporaryOf(const std::string& name, const std::string& target) {
  const std::string prefix = "." + target + ".";
  if (name.size() < prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  return rest.size() == 6 || (rest.size() == 10 && rest.compare(6, 4, ".old") == 0);
}

// Temporaries of the target left by a rewrite that was killed. Each writer
// holds a lock on its temporary folder while it lives, so a folder that can
// be locked has no writer any more; one without the mark (and not empty) is
// no temporary of ours and stays.
void RemoveAbandonedTemporaries(const std::filesystem::path& target) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Parent(target), ec)) {
    const std::filesystem::path path = entry.path();
    if (!IsTemporaryOf(path.filename().string(), target.filename().string())) continue;
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    if (!std::filesystem::exists(path / kDirectoryMark, ec) && !std::filesystem::is_empty(path, ec)) continue;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(path, ec);
    ::close(fd);
  }
}

}  // namespace

DirectoryRewrite::DirectoryRewrite(const std::filesystem::path& target) : target_(target) {
  if (target_.filename().empty()) target_ = target_.parent_path();
  // A link to a folder: the folder it names is written anew, the link stays.
  target_ = FollowLinks(target_);
  CheckTarget(target_);
  // A folder without any write bit takes no new folder, by root neither.
  if (!DirectoryWritable(Parent(target_))) ThrowWriteError(EACCES, "create a folder in", Parent(target_));
  RemoveAbandonedTemporaries(target_);
  for (;;) {
    std::string pattern = (Parent(target_) / ("." + target_.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) ThrowIoError("create", pattern);
    temporary_ = pattern;
    lock_fd_ = ::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd_ < 0) ThrowIoError("open", temporary_.string());
    if (::flock(lock_fd_, LOCK_EX) != 0) ThrowIoError("lock", temporary_.string());
    // Another rewrite may have taken the folder for abandoned in the instant
    // before the lock: then it is gone, and a new one is made.
    struct stat st {};
    if (::fstat(lock_fd_, &st) == 0 && st.st_nlink > 0) break;
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
  ::chmod(temporary_.c_str(), 0755);
  // The mark is the first file of the folder and stays open until the
  // flush: the flush reports every write that failed after it was opened.
  const std::filesystem::path mark = temporary_ / std::string(kDirectoryMark);
  mark_fd_ = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (mark_fd_ < 0) ThrowIoError("create", mark.string());
  // The folder as it stands, whose files a new one may keep; none when it is
  // missing (a first rewrite).
  old_fd_ = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

DirectoryRewrite::~DirectoryRewrite() {
  if (mark_fd_ >= 0) ::close(mark_fd_);
  if (old_fd_ >= 0) ::close(old_fd_);
  if (!committed_) {
    std::error_code ec;
    std::filesystem::remove_all(temporary_, ec);
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

// Created (never there before: the folder is new), written and closed at
// once; its data reaches the disk with the flush of Commit.
void DirectoryRewrite::Write(std::string_view name, std::string_view bytes) {
  const std::string file(name);
  int fd = ::openat(lock_fd_, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const std::filesystem::path path = temporary_ / file;
  if (fd < 0) ThrowIoError("create", path.string());
  try {
    WriteAll(fd, bytes, path);
    if (write_back_early_) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowIoError("close", path.string());
  ++written_;
}

namespace {

// Whether the file open as fd holds exactly these bytes: one read of a byte
// more than they are tells its end.
bool HoldsExactly(int fd, std::string_view bytes) {
  std::unique_ptr<char[]> buffer(new char[bytes.size() + 1]);
  std::size_t got = 0;
  while (got <= bytes.size()) {
    const ssize_t n = ::read(fd, buffer.get() + got, bytes.size() + 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == bytes.size() && std::memcmp(buffer.get(), bytes.data(), got) == 0;
}

}  // namespace

// The old file is taken by a second name, not copied: the folder it stands
// in is never written into again, only replaced whole, so the new folder's
// name shows the very bytes compared. Any failure (no such file, another
// file system) leaves the file to be written.
bool DirectoryRewrite::Keep(std::string_view name, std::string_view bytes) {
  if (old_fd_ < 0) return false;
  const std::string file(name);
  const int fd = ::openat(old_fd_, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::uintmax_t>(st.st_size) == bytes.size() && HoldsExactly(fd, bytes);
  ::close(fd);
  if (!same || ::linkat(old_fd_, file.c_str(), lock_fd_, file.c_str(), 0) != 0) return false;
  ++kept_;
  return true;
}

// The files of the new folder are made durable together: one syncfs of the
// file system writes their data and the folder's entries at once, instead of
// a flush per file (a site is some two hundred pages). A flush per file
// costs ext4 a flush of the disk's cache each, even when one journal commit
// already holds every file: publishing the largest session took 280 to 410
// ms that way against 80 ms by syncfs on a quiet ext4, and 1.8 s against
// 0.95 s on a busy one, although a syncfs also waits for whatever else the
// file system holds unwritten. It reports a write that failed since the fd
// it is given was opened: the mark's, opened before any other file.
void DirectoryRewrite::FlushFiles() {
  const bool flushed = ::syncfs(mark_fd_) == 0;
  const int error = errno;
  const bool closed = ::close(mark_fd_) == 0;
  mark_fd_ = -1;
  if (!flushed) ThrowIoError(error, "flush", temporary_.string());
  if (!closed) ThrowIoError("close", (temporary_ / std::string(kDirectoryMark)).string());
}

namespace {
void FlushFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("open", dir.string());
  const bool flushed = ::fsync(fd) == 0;
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (!flushed) ThrowIoError(error, "flush", dir.string());
}
}  // namespace

// Every file kept and no other in the folder as it stands: the new folder
// would be the old one again. It already is on the disk, so the new one is
// dropped without a flush.
bool DirectoryRewrite::SameAsTarget() const {
  if (written_.load() != 0 || old_fd_ < 0) return false;
  std::error_code ec;
  std::size_t entries = 0;
  for (std::filesystem::directory_iterator it(target_, ec), end; !ec && it != end; it.increment(ec)) ++entries;
  return !ec && entries == kept_.load() + 1;  // and the mark
}

void DirectoryRewrite::Commit() {
  if (SameAsTarget()) return;
  FlushFiles();

  CheckTarget(target_);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(target_, ec))) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowIoError("rename", target_.string());
    committed_ = true;
    FlushFolder(Parent(target_));
    return;
  }
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) ThrowIoError("exchange", target_.string());
    // A file system without the exchange: the old folder steps aside first,
    // so for an instant the name is missing, but never half written.
    std::filesystem::path old = temporary_.string() + ".old";
    if (::rename(target_.c_str(), old.c_str()) != 0) ThrowIoError("rename", target_.string());
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      ::rename(old.c_str(), target_.c_str());
      ThrowIoError(error, "rename", target_.string());
    }
    committed_ = true;
    FlushFolder(Parent(target_));
    std::filesystem::remove_all(old, ec);
    return;
  }
  committed_ = true;
  FlushFolder(Parent(target_));
  // The temporary name now holds the old folder.
  std::filesystem::remove_all(temporary_, ec);
}

}  // namespace archive
