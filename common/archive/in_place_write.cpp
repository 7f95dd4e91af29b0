#include "common/archive/in_place_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The undo file:
//   "UNDO", uint64 device, uint64 inode, uint64 offset, uint64 old size of
//   the file, uint64 count n of the old bytes, n bytes, uint64 checksum of all
//   that precedes it. Numbers little-endian.
constexpr char kMagic[4] = {'U', 'N', 'D', 'O'};
constexpr std::size_t kHead = 4 + 5 * 8;
// The largest record write the undo file ever holds: one record of a player
// or of an index, many times over. A larger undo file is no undo of ours.
constexpr std::size_t kMaxUndoBytes = 1u << 20;

void PutU64(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t GetU64(const Bytes& in, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | in[at + static_cast<std::size_t>(i)];
  return v;
}

// FNV-1a: enough to tell a whole undo file from one cut short by a kill.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

class Fd {
 public:
  Fd(const std::filesystem::path& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

Bytes ReadAt(int fd, std::uint64_t at, std::size_t count, const std::filesystem::path& path) {
  Bytes bytes(count);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIoError("read", path.string());
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
  Fd folder(dir, O_RDONLY | O_DIRECTORY);
  if (folder.ok()) ::fsync(folder.get());
}

// The undo file opened and locked (flock) by its writer, or by the one who
// applies it; a file that was removed while the lock was awaited is opened anew.
class LockedUndo {
 public:
  LockedUndo(const std::filesystem::path& path, bool wait) : path_(path) {
    for (;;) {
      fd_ = ::open(path.c_str(), (wait ? O_RDWR | O_CREAT : O_RDWR) | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
      if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) break;  // a live writer holds it
      struct stat st {};
      if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
        locked_ = true;
        return;
      }
      ::close(fd_);
      fd_ = -1;
      if (!wait) return;
    }
    ::close(fd_);
    fd_ = -1;
  }
  LockedUndo(const LockedUndo&) = delete;
  LockedUndo& operator=(const LockedUndo&) = delete;
  ~LockedUndo() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool locked() const { return locked_; }
  int fd() const { return fd_; }
  // Removed while still locked, so nobody applies it after.
  void Remove() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool locked_ = false;
};

// Puts the undo of a write of `length` bytes at `offset` on the disk.
void WriteUndo(const LockedUndo& undo_file, const std::filesystem::path& path, std::uint64_t offset,
               std::size_t length) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ThrowIoError("stat", path.string());
  const auto size = static_cast<std::uint64_t>(st.st_size);
  Bytes old;
  if (offset < size) {
    Fd file(path, O_RDONLY);
    if (!file.ok()) ThrowIoError("open", path.string());
    old = ReadAt(file.get(), offset, static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset)), path);
  }
  Bytes undo(kMagic, kMagic + 4);
  PutU64(undo, static_cast<std::uint64_t>(st.st_dev));
  PutU64(undo, static_cast<std::uint64_t>(st.st_ino));
  PutU64(undo, offset);
  PutU64(undo, size);
  PutU64(undo, old.size());
  undo.insert(undo.end(), old.begin(), old.end());
  PutU64(undo, Checksum(undo));

  const std::filesystem::path undo_path = UndoFilePath(path);
  if (::ftruncate(undo_file.fd(), 0) != 0) ThrowIoError("truncate", undo_path.string());
  WriteAllAt(undo_file.fd(), undo, 0, undo_path);
  if (::fdatasync(undo_file.fd()) != 0) ThrowIoError("flush", undo_path.string());
  // The undo file's name must be on the disk before the records change.
  SyncFolder(undo_path);
}

// Applies the undo file held (and locked); false when it is torn or belongs
// to another file.
bool ApplyUndo(const LockedUndo& held, const std::filesystem::path& path) {
  struct stat undo_st {};
  if (::fstat(held.fd(), &undo_st) != 0 || static_cast<std::uint64_t>(undo_st.st_size) > kMaxUndoBytes) return false;
  Bytes undo = ReadAt(held.fd(), 0, static_cast<std::size_t>(undo_st.st_size), UndoFilePath(path));
  bool whole = undo.size() >= kHead + 8 && std::equal(kMagic, kMagic + 4, undo.begin());
  const std::uint64_t count = whole ? GetU64(undo, 36) : 0;
  whole = whole && count <= kMaxUndoBytes && undo.size() == kHead + count + 8 &&
          GetU64(undo, kHead + count) == Checksum(std::span(undo).first(kHead + count));
  struct stat st {};
  const bool same_file = whole && ::stat(path.c_str(), &st) == 0 &&
                         GetU64(undo, 4) == static_cast<std::uint64_t>(st.st_dev) &&
                         GetU64(undo, 12) == static_cast<std::uint64_t>(st.st_ino);
  if (!same_file) return false;
  const std::uint64_t offset = GetU64(undo, 20), size = GetU64(undo, 28);
  Fd file(path, O_WRONLY);
  if (!file.ok()) ThrowWriteError(errno, "open", path);
  WriteAllAt(file.get(), std::span(undo).subspan(kHead, count), static_cast<off_t>(offset), path);
  if (static_cast<std::uint64_t>(st.st_size) > size && ::ftruncate(file.get(), static_cast<off_t>(size)) != 0)
    ThrowIoError("truncate", path.string());
  if (::fdatasync(file.get()) != 0) ThrowIoError("flush", path.string());
  return true;
}

}  // namespace

std::filesystem::path UndoFilePath(const std::filesystem::path& file) {
  return file.parent_path() / ("." + file.filename().string() + ".undo");
}

bool UndoInterruptedWrite(const std::filesystem::path& path) {
  const std::filesystem::path undo_path = UndoFilePath(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(undo_path, ec)) return false;
  LockedUndo held(undo_path, false);
  if (!held.locked()) return false;  // its writer is still at work
  const bool undone = ApplyUndo(held, path);
  held.Remove();
  return undone;
}

void WriteRecordsInPlace(TypedFile& file, std::size_t first, std::span<const std::uint8_t> records) {
  if (!file.writable()) return file.WriteRecords(first, records);  // refused with the reason
  const std::filesystem::path undo_path = UndoFilePath(file.path());
  LockedUndo held(undo_path, true);
  if (!held.locked()) ThrowWriteError(errno != 0 ? errno : EIO, "create", undo_path);
  ApplyUndo(held, file.path());  // a write killed before this one is undone first
  WriteUndo(held, file.path(), static_cast<std::uint64_t>(first) * file.record_size(), records.size());
  try {
    file.WriteRecords(first, records);
    file.Flush();
  } catch (...) {
    bool undone = false;
    try {
      undone = ApplyUndo(held, file.path());
    } catch (...) {
      // The undo file stays for the next open; the first error is the one to report.
    }
    if (undone) held.Remove();
    throw;
  }
  held.Remove();
}

}  // namespace archive
