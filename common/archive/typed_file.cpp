/*
 * Gives access to files of fixed-size records and replaces whole files so that a reader sees the
 * old or the new content, never a mixture. TypedFile works in place with positioned reads and
 * writes. FileRewrite writes a locked temporary beside the target, flushes it, renames it over the
 * target and then syncs the directory; FileSetRewrite carries several files through the same steps
 * and renames none until all are flushed and checked. The readers at the end refuse what is not a
 * regular file or is over a size limit.
 */
#include "common/archive/typed_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "common/archive/errors.h"
#include "common/archive/file_names.h"

namespace archive {
namespace {

// A write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowIoError("write", path.string());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The mode 0644 counts only when the flags create the file. Failures of an open for writing go to
// ThrowWriteError, those of a plain read to ThrowIoError.
int OpenOrThrow(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0 && (flags & O_ACCMODE) != O_RDONLY) ThrowWriteError(errno, "open", path);
  if (fd < 0) ThrowIoError("open", path.string());
  return fd;
}

}  // namespace

// Like WriteAll, but at a given offset and without moving the file position.
void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowWriteError(errno, "write", path);
    // A write of 0 bytes sets no errno, so it is reported as a full disk; retrying could loop for
    // ever.
    if (n == 0) ThrowWriteError(ENOSPC, "write", path);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += n;
  }
}

// Takes over the descriptor, which the destructor closes.
TypedFile::TypedFile(int fd, std::filesystem::path path, std::size_t record_size)
    : fd_(fd), path_(std::move(path)), record_size_(record_size) {}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
TypedFile::TypedFile(TypedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      record_size_(other.record_size_),
      write_error_(other.write_error_) {}

TypedFile& TypedFile::operator=(TypedFile&& other) noexcept {
  // Without this test a move onto itself would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    record_size_ = other.record_size_;
    write_error_ = other.write_error_;
  }
  return *this;
}

TypedFile::~TypedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Prefers reading and writing, and falls back to reading alone when the refusal is one of
// permission. The file then opens normally, and the reason is kept until something tries to write.
TypedFile TypedFile::Open(const std::filesystem::path& path, std::size_t record_size) {
  // A file without any write bit is opened for reading only, by root too.
  struct stat st {};
  bool read_only = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
  int fd = read_only ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Sets the error a refused open would have left, so that both cases take the fallback below.
  if (read_only) errno = EACCES;
  int write_error = 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    write_error = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) ThrowIoError("open", path.string());
  TypedFile file(fd, path, record_size);
  // CheckWritable throws this stored error before a write or a truncation.
  file.write_error_ = write_error;
  return file;
}

TypedFile TypedFile::OpenReadOnly(const std::filesystem::path& path, std::size_t record_size) {
  return TypedFile(OpenOrThrow(path, O_RDONLY), path, record_size);
}

TypedFile TypedFile::Create(const std::filesystem::path& path, std::size_t record_size) {
  // Must come before the open, since O_TRUNC empties the file at once. No temporary is involved
  // here.
  CheckRewritable(path);
  return TypedFile(OpenOrThrow(path, O_RDWR | O_CREAT | O_TRUNC), path, record_size);
}

// Asks for the size on each call, so growth is seen. An incomplete record at the end is not
// counted: 100 bytes of 30-byte records give 3.
std::size_t TypedFile::Count() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowIoError("stat", path_.string());
  return static_cast<std::size_t>(st.st_size) / record_size_;
}

void TypedFile::CheckSize(std::span<const std::uint8_t> record) const {
  if (record.size() != record_size_) ThrowIoError(EINVAL, "record size", path_.string());
}

void TypedFile::CheckWholeRecords(std::span<const std::uint8_t> records) const {
  if (records.size() % record_size_ != 0) ThrowIoError(EINVAL, "record size", path_.string());
}

void TypedFile::CheckWritable() const {
  if (write_error_ != 0) ThrowWriteError(write_error_, "write", path_);
}

// The length of the span decides how many records are read; an empty span reads nothing. A short
// read continues at offset + done.
void TypedFile::ReadRecords(std::size_t first, std::span<std::uint8_t> records) const {
  CheckWholeRecords(records);
  std::size_t done = 0;
  auto offset = static_cast<off_t>(first * record_size_);
  while (done < records.size()) {
    ssize_t n = ::pread(fd_, records.data() + done, records.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIoError("read", path_.string());
    // Reading past the last whole record is the DOS "read beyond end of file".
    if (n == 0) ThrowIoError(EIO, "read past the end of", path_.string());
    done += static_cast<std::size_t>(n);
  }
}

// Both checks come before the first byte is written, so a refused call leaves the file as it was.
void TypedFile::WriteRecords(std::size_t first, std::span<const std::uint8_t> records) {
  CheckWholeRecords(records);
  CheckWritable();
  WriteAllAt(fd_, records, static_cast<off_t>(first * record_size_), path_);
}

void TypedFile::Read(std::size_t k, std::span<std::uint8_t> record) const {
  CheckSize(record);
  ReadRecords(k, record);
}

std::vector<std::uint8_t> TypedFile::Read(std::size_t k) const {
  std::vector<std::uint8_t> record(record_size_);
  Read(k, record);
  return record;
}

// Record k may lie past the end: the file then grows, and the gap reads as zeros.
void TypedFile::Write(std::size_t k, std::span<const std::uint8_t> record) {
  CheckSize(record);
  CheckWritable();
  WriteAllAt(fd_, record, static_cast<off_t>(k * record_size_), path_);
}

// Writes at the number of whole records, so an incomplete tail is overwritten: with 100 bytes and
// records of 30, at offset 90.
void TypedFile::Append(std::span<const std::uint8_t> record) { Write(Count(), record); }

// A number above the present count lengthens the file with zeros instead.
void TypedFile::Truncate(std::size_t records) {
  CheckWritable();
  if (::ftruncate(fd_, static_cast<off_t>(records * record_size_)) != 0) ThrowIoError("truncate", path_.string());
}

void TypedFile::Flush() {
  // EINVAL means the descriptor is of a kind that cannot be synced, which is not taken as a
  // failure.
  if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL) ThrowIoError("flush", path_.string());
}

void TypedFile::Close() {
  if (fd_ >= 0) {
    // Forgets the descriptor before closing it, because even after a failed close the number may
    // be reused and must not be closed again. A second Close does nothing.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) ThrowIoError("close", path_.string());
  }
}

namespace {

// 0 when the user may write path, else the error number of the refusal.
int WriteRefusal(const std::filesystem::path& path, const struct stat& st) {
  // No write bit at all is the read-only attribute, which holds for root too.
  if ((st.st_mode & 0222) == 0) return EACCES;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// A bare file name has an empty parent path, which stands for the current directory.
std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
  return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// True when no rewrite at work holds the temporary: its writer is gone.
bool Abandoned(const std::filesystem::path& temporary) {
  // Neither a link nor a FIFO under the temporary's name may lead the open astray or make it wait.
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // What cannot be opened counts as still in use and is left alone.
  if (fd < 0) return false;
  // A live FileRewrite holds this lock, so getting it means the writer has ended. The close that
  // follows gives it up again.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// Temporaries of this file that a killed run left behind.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = RewriteTemporaryPrefix(target.filename().string());
  std::error_code ec;
  // Errors go to ec and just end the sweep: leftovers are no reason to fail a rewrite.
  std::filesystem::directory_iterator it(DirectoryOf(target), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The 6 stands for the characters mkstemp puts in place of the X's; a name of another length
    // is not a temporary of this target.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 && Abandoned(it->path()))
      ::unlink(it->path().c_str());
  }
}

// The rename itself is kept only once the directory entry is on the disk.
void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the directory is done as far as possible, and a failure is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Refuses what a rewrite must not replace: a name taken by something other
// than a regular file, a file that cannot be written, a directory that
// cannot take a new file.
void CheckRewritable(const std::filesystem::path& target) {
  struct stat st {};
  // When stat finds nothing there is no file to protect, and only the directory is checked.
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowIoError(EISDIR, "rewrite", target.string());
    if (!S_ISREG(st.st_mode)) ThrowIoError(EINVAL, "rewrite " + NotARegularFile(target), target.string());
    if (int error = WriteRefusal(target, st)) ThrowWriteError(error, "rewrite", target);
  }
  // The directory matters even for an existing target, since the temporary is created in it and
  // the rename changes its entries.
  std::filesystem::path dir = DirectoryOf(target);
  struct stat dir_st {};
  if (::stat(dir.c_str(), &dir_st) == 0)
    if (int error = WriteRefusal(dir, dir_st)) ThrowWriteError(error, "create a file in", dir);
}

// A rename onto a symbolic link would replace the link itself, so the rewrite aims at the file it
// leads to. A link to a missing file gives that file's path. The limit of 40 ends circles such as
// a to b to a.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) ThrowIoError(ec.value(), "read link", path.string());
    // A relative link counts from its own directory: /a/x pointing to ../b/y becomes /a/../b/y.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  ThrowIoError(ELOOP, "follow links", path.string());
}

FileRewrite::FileRewrite(const std::filesystem::path& path) : target_(FollowLinks(path)) {
  CheckRewritable(target_);
  RemoveStaleTemporaries(target_);
  // The temporary lies in the target's own directory because a rename cannot cross file systems.
  std::string pattern =
      (DirectoryOf(target_) / (RewriteTemporaryPrefix(target_.filename().string()) + "XXXXXX")).string();
  // The lock marks the temporary as in use until this rewrite ends; it stays
  // on the file through the rename, held by a descriptor of its own.
  // Another rewrite may have taken the file for abandoned in the instant
  // before the lock: then it is gone (no link left), and a new one is made.
  for (;;) {
    // A fresh copy for each try, as mkstemp overwrites the X's in place.
    std::string name = pattern;
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) ThrowWriteError(errno, "create", name);
    ::flock(fd_, LOCK_EX | LOCK_NB);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      temporary_ = name;
      break;
    }
    ::close(fd_);
  }
  // The duplicate shares the open file and thus its lock, which therefore outlasts the close of
  // fd_ in Finish.
  lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

// A rewrite that was not installed removes its temporary, leaving the target as it was. The unlink
// comes before the lock is given up, so no other rewrite meets the file as abandoned.
FileRewrite::~FileRewrite() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void FileRewrite::Write(std::span<const std::uint8_t> bytes) { WriteAll(fd_, bytes.data(), bytes.size(), temporary_); }

void FileRewrite::Write(std::string_view bytes) {
  Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// mkstemp creates files that only their owner may use, so the mode of the target is copied, or
// 0644 set for a new file. It needs fd_ and so must run before Finish.
void FileRewrite::TakeMode() {
  struct stat st {};
  mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
}

void FileRewrite::Finish() {
  // A second call does nothing, as the descriptor is already closed.
  if (prepared_) return;
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) ThrowIoError("close", temporary_.string());
  // Whatever took the name since the start is refused before any rename.
  CheckRewritable(target_);
  prepared_ = true;
}

void FileRewrite::Install() {
  // The rename swaps the name in one step: whoever opens the target gets the old file or the new
  // one.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowWriteError(errno, "rename", target_);
  // Leaves the destructor nothing to unlink.
  temporary_.clear();
}

// The order is essential. The data must be on the disk before the rename, or a crash could leave
// the new name on incomplete content; the directory is synced last to keep the rename itself.
void FileRewrite::Commit() {
  TakeMode();
  const FileToFlush self{fd_, temporary_};
  FlushTogether({&self, 1});
  Finish();
  Install();
  SyncDirectory(DirectoryOf(target_));
}

// Starts the writing of all the files first and waits for them afterwards, so the disk can work on
// them together rather than one after another.
void FlushTogether(std::span<const FileToFlush> files) {
  // Only a start: whatever fails shows in the fsync that follows.
  for (const FileToFlush& file : files) ::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  for (const FileToFlush& file : files)
    if (::fsync(file.fd) != 0 && errno != EINVAL) ThrowIoError("flush", file.path.string());
}

// The bytes go to a temporary at once. A copy is kept at the same index in contents_, which Files
// relies on to pair the two.
void FileSetRewrite::Add(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  files_.push_back(std::make_unique<FileRewrite>(path));
  files_.back()->Write(bytes);
  contents_.emplace_back(bytes.begin(), bytes.end());
}

void FileSetRewrite::Add(const std::filesystem::path& path, std::string_view bytes) {
  Add(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void FileSetRewrite::Commit() { Commit({}); }

// Has entries until Install, which clears both lists; a before_renames callback can thus still see
// the temporaries and contents.
std::vector<FileSetRewrite::Added> FileSetRewrite::Files() const {
  std::vector<Added> out;
  for (std::size_t i = 0; i < files_.size(); ++i)
    out.push_back({files_[i]->target(), files_[i]->temporary(), contents_[i]});
  return out;
}

// Descriptors passed in also are synced in the same round as the set's own.
void FileSetRewrite::Flush(std::span<const FileToFlush> also) {
  std::vector<FileToFlush> all;
  for (auto& file : files_) {
    file->TakeMode();
    all.push_back({file->fd(), file->temporary()});
  }
  all.insert(all.end(), also.begin(), also.end());
  FlushTogether(all);
  // All files are closed and their targets checked again before Install renames the first, so a
  // refusal here leaves the targets untouched.
  for (auto& file : files_) file->Finish();
}

void FileSetRewrite::Install() {
  std::vector<std::filesystem::path> folders;
  for (auto& file : files_) {
    file->Install();
    std::filesystem::path folder = DirectoryOf(file->target());
    // Each directory is noted once, so several files in one folder cost a single sync.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  for (const std::filesystem::path& folder : folders) SyncDirectory(folder);
  // Destroys the rewrites, which gives up their locks.
  files_.clear();
  contents_.clear();
}

void FileSetRewrite::Commit(const std::function<void()>& before_renames) {
  Flush();
  // The last point at which an exception leaves all targets as they were: the new contents are on
  // the disk, but no name has changed.
  if (before_renames) before_renames();
  Install();
}

void RewriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  FileRewrite rewrite(path);
  rewrite.Write(bytes);
  rewrite.Commit();
}

std::vector<std::uint8_t> ReadFileStart(const std::filesystem::path& path, std::size_t max_bytes) {
  // With records of one byte, Count is the size in bytes and a record number is an offset.
  TypedFile file = TypedFile::OpenReadOnly(path, 1);
  // A file shorter than max_bytes is returned whole, an empty one as an empty vector.
  std::vector<std::uint8_t> bytes(std::min(file.Count(), max_bytes));
  file.ReadRecords(0, bytes);
  return bytes;
}

bool DirectoryWritable(const std::filesystem::path& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && WriteRefusal(dir, st) == 0;
}

// Supplies the words that callers put after "read " or "rewrite ". The text is empty for a regular
// file and for a path that stat cannot reach.
std::string NotARegularFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

namespace {

// The open file's size once it is known to be a regular file of at most
// max_bytes; else the descriptor is closed and the refusal thrown.
std::uintmax_t SizeOfReadable(int fd, const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // The error number is passed by value, so the close cannot overwrite it before it is thrown.
  auto fail = [&](int error, const std::string& what) {
    ::close(fd);
    ThrowIoError(error, what, path.string());
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno, "stat");
  if (S_ISDIR(st.st_mode)) fail(EISDIR, "read");
  if (!S_ISREG(st.st_mode)) fail(EINVAL, "read " + NotARegularFile(path));
  auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > max_bytes)
    fail(EFBIG, "read (" + std::to_string(size) + " bytes, at most " + std::to_string(max_bytes) + " fit its layout)");
  return size;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // O_NONBLOCK: a FIFO in the place of a data file must not hang the open.
  int fd = OpenOrThrow(path, O_RDONLY | O_NONBLOCK);
  // On a refusal this closes fd itself before it throws, so nothing is left to close here.
  const std::uintmax_t size = SizeOfReadable(fd, path, max_bytes);
  auto fail = [&](int error, const std::string& what) {
    ::close(fd);
    ThrowIoError(error, what, path.string());
  };
  std::vector<std::uint8_t> bytes;
  // The size is just a hint for the memory: the loop reads to the real end, since the file may
  // change meanwhile.
  bytes.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, "read");
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Repeats the limit for a file that grows while it is read.
    if (bytes.size() > max_bytes) fail(EFBIG, "read (the file grew past its layout's size)");
  }
  ::close(fd);
  return bytes;
}

// A missing file gives an empty mapping and no error, while other failures to open throw.
MappedFile MappedFile::OfIfThere(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return MappedFile(nullptr, 0);
  if (fd < 0) ThrowIoError("open", path.string());
  const auto size = static_cast<std::size_t>(SizeOfReadable(fd, path, max_bytes));
  // mmap refuses a length of 0, so an empty file becomes an empty mapping, just like a missing
  // one.
  if (size == 0) {
    ::close(fd);
    return MappedFile(nullptr, 0);
  }
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved before the close, which may change errno.
  const int error = errno;
  ::close(fd);  // the mapping keeps the file
  if (data == MAP_FAILED) ThrowIoError(error, "map", path.string());
  return MappedFile(static_cast<const std::uint8_t*>(data), size);
}

// The source is emptied, so the memory is unmapped once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
  // The cast is needed because munmap takes a pointer to non-const; nothing is written through it.
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace archive
