/*
 * Builds the replacement folder under a hidden name next to the target and swaps the two names at
 * the end. The constructor checks the target and makes the temporary folder, Write fills it and
 * leaves each descriptor open in files_, and Commit syncs the files, then the folder, then renames
 * and syncs the parent. committed_ tells the destructor whether the temporary folder still has to
 * be removed. Commit is the last step, since its renames take the temporary name away.
 */
#include "common/archive/directory_rewrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/archive/errors.h"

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

}  // namespace

DirectoryRewrite::DirectoryRewrite(const std::filesystem::path& target) : target_(target) {
  // A trailing slash leaves an empty last part: "out/site/" becomes "out/site", which the
  // temporary name and Parent need.
  if (target_.filename().empty()) target_ = target_.parent_path();
  CheckTarget(target_);
  // The folder is made beside the target because rename cannot cross file systems. For "out/site"
  // the pattern is "out/.site.XXXXXX", and mkdtemp puts the real name into the same string.
  std::string pattern = (Parent(target_) / ("." + target_.filename().string() + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) ThrowIoError("create", pattern);
  temporary_ = pattern;
  ::chmod(temporary_.c_str(), 0755);
  Write(kDirectoryMark, "");
}

DirectoryRewrite::~DirectoryRewrite() {
  CloseFiles(false);
  if (committed_) return;
  std::error_code ec;
  std::filesystem::remove_all(temporary_, ec);
}

void DirectoryRewrite::Write(std::string_view name, std::string_view bytes) {
  const std::filesystem::path path = temporary_ / std::string(name);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowIoError("create", path.string());
  // The descriptor stays open so that FlushFiles can sync the files together later.
  files_.push_back({fd, path});
  WriteAll(fd, bytes, path);
}

// The files are flushed by several threads at once: the file system then
// gathers them into a few journal commits, where one flush after the other
// costs a commit each (210 pages: 10 ms against 160 ms).
void DirectoryRewrite::FlushFiles() {
  std::atomic<std::size_t> next{0};
  std::atomic<int> failure{0};
  std::atomic<std::size_t> failed_file{0};
  auto flush = [&] {
    // The shared counter hands each index to one thread only, whichever is free first.
    for (std::size_t i; (i = next++) < files_.size();) {
      if (::fdatasync(files_[i].fd) != 0 && failure.exchange(errno) == 0) failed_file = i;
    }
  };
  const std::size_t threads = std::min<std::size_t>(kFlushThreads, files_.size());
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread flushes too: 3 files take 2 new threads, 210
  // files take 31.
  for (std::size_t k = 1; k < threads; ++k) pool.emplace_back(flush);
  flush();
  for (std::thread& t : pool) t.join();
  if (failure != 0) ThrowIoError(failure, "flush", files_[failed_file].path.string());
  CloseFiles(true);
}

void DirectoryRewrite::CloseFiles(bool check) {
  // The list is emptied first, so a second call, as from the destructor after Commit, closes
  // nothing twice. A failed close does not stop the loop; the first error is reported once the
  // rest are closed.
  std::vector<OpenFile> files = std::move(files_);
  files_.clear();
  int error = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (::close(files[i].fd) != 0 && error == 0) {
      error = errno;
      failed = i;
    }
  if (check && error != 0) ThrowIoError(error, "close", files[failed].path.string());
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

void DirectoryRewrite::Commit() {
  FlushFiles();
  FlushFolder(temporary_);

  // The target may have been filled or replaced since the constructor looked.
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
      // Saved because putting the old folder back may change errno.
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
