#pragma once
// A file of fixed-size records addressed by record number ("typed file").
// The record count is the file size div the record size: a trailing partial
// record is never read as a record. Every I/O failure throws RunTimeError
// with the operating system's error number.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

class TypedFile {
 public:
  TypedFile() = default;
  TypedFile(const TypedFile&) = delete;
  TypedFile& operator=(const TypedFile&) = delete;
  TypedFile(TypedFile&& other) noexcept;
  TypedFile& operator=(TypedFile&& other) noexcept;
  ~TypedFile();

  // Opens an existing file for reading and writing (read-only when the file
  // cannot be written). Throws when it does not exist.
  // A write to a file opened for reading only throws WriteProtected with the
  // reason the file could not be opened for writing (EACCES, EROFS).
  static TypedFile Open(const std::filesystem::path& path, std::size_t record_size);
  // Opens an existing file only for reading.
  static TypedFile OpenReadOnly(const std::filesystem::path& path, std::size_t record_size);
  // Creates the file empty, truncating what was there. Used for brand-new
  // files; a rewrite of an existing file goes through FileRewrite instead.
  // What FileRewrite refuses (a protected file or directory) is refused.
  static TypedFile Create(const std::filesystem::path& path, std::size_t record_size);

  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return fd_ >= 0 && write_error_ == 0; }
  std::size_t record_size() const { return record_size_; }
  const std::filesystem::path& path() const { return path_; }

  std::size_t Count() const;
  void Read(std::size_t k, std::span<std::uint8_t> record) const;
  std::vector<std::uint8_t> Read(std::size_t k) const;
  void Write(std::size_t k, std::span<const std::uint8_t> record);
  // Several consecutive records from record `first` in one system call;
  // the span holds a whole number of records.
  void ReadRecords(std::size_t first, std::span<std::uint8_t> records) const;
  void WriteRecords(std::size_t first, std::span<const std::uint8_t> records);
  void Append(std::span<const std::uint8_t> record);
  void Truncate(std::size_t records);
  void Flush();
  void Close();

 private:
  TypedFile(int fd, std::filesystem::path path, std::size_t record_size);
  void CheckSize(std::span<const std::uint8_t> record) const;
  void CheckWholeRecords(std::span<const std::uint8_t> records) const;
  void CheckWritable() const;

  int fd_ = -1;
  std::filesystem::path path_;
  std::size_t record_size_ = 0;
  int write_error_ = 0;  // why Open fell back to reading only
};

// An open file and its name, for the error of a failed flush.
struct FileToFlush {
  int fd = -1;
  std::filesystem::path path;
};

// Writes a file anew: the new content goes into a temporary file in the
// directory of the file (".<name>.rewrite-XXXXXX") and replaces the old file
// by an atomic rename on Commit, so a crash leaves either the old or the new
// file, never a mixture. Without Commit the old file stays untouched.
//
// The rules every rewrite keeps:
// - a symbolic link is followed: the file it points to is rewritten, in its
//   own directory, and the link stays a link;
// - a file the user cannot write (no write permission, or no write bit at
//   all, as the DOS read-only attribute) is refused with WriteProtected
//   before anything is written; so is a directory that cannot take the
//   temporary file;
// - a name that is taken by a directory, a FIFO or a device is refused;
// - temporaries of the same file left by an earlier run that was killed are
//   removed, and only those: a rewrite holds a flock on its temporary until
//   it ends, and a temporary still locked belongs to a writer at work;
// - a hard link elsewhere keeps the old content: the rename gives the name a
//   new file and leaves the old one to its other names.
class FileRewrite {
 public:
  explicit FileRewrite(const std::filesystem::path& path);
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;
  ~FileRewrite();

  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::string_view bytes);
  // Puts the content on the disk, renames it into place and flushes the
  // folder, so that the new name is on the disk too when Commit returns.
  void Commit();
  // The steps of Commit, for FileSetRewrite: TakeMode gives the temporary
  // the permissions of the old file; Finish, once the content is on the disk
  // (FlushTogether), closes it and checks that the name can still take it;
  // Install is the rename alone (the folder is the caller's to flush).
  void TakeMode();
  void Finish();
  void Install();
  int fd() const { return fd_; }

  // The file that is rewritten: the path given, or the file its link points to.
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int lock_fd_ = -1;  // holds the flock on the temporary until the rewrite ends
  bool prepared_ = false;
};

// One operation that writes several files: each is written in full to its
// temporary and flushed before the first of them is renamed, so a failure
// while writing (a full disk, a protected file, a directory in the way)
// changes no file at all. Only a failure between the renames themselves (a
// crash or a kill in that instant) can leave the files renamed before it new
// and the later ones old; Add the file the others are derived from first.
//
// The disk is flushed twice, whatever the number of files: once for the
// contents of all of them together (FlushTogether), once for their folder
// after the last rename. A kill between the renames leaves the earlier
// files new and the later old, as said; a power cut before the folder's
// flush may keep any of the renames (on a folder of one block, an earlier
// one with each later one), each file whole, old or new.
class FileSetRewrite {
 public:
  // The files added so far, in order: what each replaces, its temporary and
  // the content written to it.
  struct Added {
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::span<const std::uint8_t> content;
  };
  void Add(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  void Add(const std::filesystem::path& path, std::string_view bytes);
  void Commit();
  // The same with a step of the caller's once every file is on the disk and
  // before the first rename; a failure there renames nothing.
  void Commit(const std::function<void()>& before_renames);
  // Commit in two halves, for a caller that writes a file of its own in the
  // same step (the journal entry that names the new content): Flush puts
  // every file and the caller's `also` on the disk in one flush, Install
  // renames the files in the order they were added and flushes their
  // folders. A failure in Flush renames nothing.
  void Flush(std::span<const FileToFlush> also = {});
  void Install();
  std::vector<Added> Files() const;

 private:
  std::vector<std::unique_ptr<FileRewrite>> files_;
  std::vector<std::vector<std::uint8_t>> contents_;
};

// Puts the content of several open files on the disk: the writing out of
// all of them is started before the first is waited for, so that one flush
// of the file system's journal takes them all, not one flush each. Throws
// RunTimeError ("flush") for the first that fails.
void FlushTogether(std::span<const FileToFlush> files);

// The file a chain of symbolic links ends at (it may not exist yet): the one
// place where a link is followed, so that a file and everything kept beside
// it (a session's journal, results, pair archive, penalties) are found in the
// folder of the real file whatever link names it. Throws on a loop.
std::filesystem::path FollowLinks(std::filesystem::path path);

// All of `bytes` written at `offset` (pwrite, again after a short write or
// an interruption); a failure throws as ThrowWriteError does.
void WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset, const std::filesystem::path& path);

// Whole-file helpers built on FileRewrite.
void RewriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

inline constexpr std::uintmax_t kNoSizeLimit = static_cast<std::uintmax_t>(-1);
// The whole content of a regular file. A file larger than max_bytes (by its
// size from fstat, before anything is read) is refused with a RunTimeError
// of code EFBIG, so no file can make the reader take more memory than its
// layout allows; a directory, FIFO or device is refused as well.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t max_bytes = kNoSizeLimit);

// A regular file's content mapped read-only, for a long file read whole
// under the lock its writers take: the bytes come straight from the page
// cache, without the copy into fresh memory a read makes (for a journal of
// 10 MB most of the read). A writer cutting the file short while it is
// mapped would fault the reader, so no writer may run meanwhile. Refused as
// ReadWholeFile refuses; a file that is not there maps to no bytes.
class MappedFile {
 public:
  static MappedFile OfIfThere(const std::filesystem::path& path, std::uintmax_t max_bytes);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  ~MappedFile();
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// The first max_bytes of a file, or all of a shorter one: for the files of
// which only a fixed head is ever read, whatever their size.
std::vector<std::uint8_t> ReadFileStart(const std::filesystem::path& path, std::size_t max_bytes);

// The refusals of FileRewrite, for a file written otherwise (appended to)
// that must be refused alike: a name taken by a directory or a device, a
// file the user cannot write or without any write bit (by root too), a
// folder that cannot take a new file. Throws WriteProtected or RunTimeError.
void CheckRewritable(const std::filesystem::path& target);

// True when new files can be made in dir (by the rule of FileRewrite).
bool DirectoryWritable(const std::filesystem::path& dir);

// What a path names, for a message: "a directory", "a FIFO", "a device",
// "a socket"; empty for a regular file or a path that does not exist.
std::string NotARegularFile(const std::filesystem::path& path);

}  // namespace archive
