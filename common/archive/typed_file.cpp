#include "common/archive/typed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "common/archive/errors.h"

namespace archive {
namespace {

void WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowIoError("write", path.string());
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowIoError("write", path.string());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

int OpenOrThrow(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) ThrowIoError("open", path.string());
  return fd;
}

}  // namespace

TypedFile::TypedFile(int fd, std::filesystem::path path, std::size_t record_size)
    : fd_(fd), path_(std::move(path)), record_size_(record_size) {}

TypedFile::TypedFile(TypedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), record_size_(other.record_size_) {}

TypedFile& TypedFile::operator=(TypedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    record_size_ = other.record_size_;
  }
  return *this;
}

TypedFile::~TypedFile() {
  if (fd_ >= 0) ::close(fd_);
}

TypedFile TypedFile::Open(const std::filesystem::path& path, std::size_t record_size) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("open", path.string());
  return TypedFile(fd, path, record_size);
}

TypedFile TypedFile::OpenReadOnly(const std::filesystem::path& path, std::size_t record_size) {
  return TypedFile(OpenOrThrow(path, O_RDONLY), path, record_size);
}

TypedFile TypedFile::Create(const std::filesystem::path& path, std::size_t record_size) {
  return TypedFile(OpenOrThrow(path, O_RDWR | O_CREAT | O_TRUNC), path, record_size);
}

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

void TypedFile::WriteRecords(std::size_t first, std::span<const std::uint8_t> records) {
  CheckWholeRecords(records);
  WriteAllAt(fd_, records.data(), records.size(), static_cast<off_t>(first * record_size_), path_);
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

void TypedFile::Write(std::size_t k, std::span<const std::uint8_t> record) {
  CheckSize(record);
  WriteAllAt(fd_, record.data(), record.size(), static_cast<off_t>(k * record_size_), path_);
}

void TypedFile::Append(std::span<const std::uint8_t> record) { Write(Count(), record); }

void TypedFile::Truncate(std::size_t records) {
  if (::ftruncate(fd_, static_cast<off_t>(records * record_size_)) != 0) ThrowIoError("truncate", path_.string());
}

void TypedFile::Flush() {
  if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL) ThrowIoError("flush", path_.string());
}

void TypedFile::Close() {
  if (fd_ >= 0) {
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) ThrowIoError("close", path_.string());
  }
}

FileRewrite::FileRewrite(const std::filesystem::path& path) : target_(path) {
  std::filesystem::path dir = path.parent_path();
  std::string pattern = ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + path.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) ThrowIoError("create", pattern);
  temporary_ = pattern;
}

FileRewrite::~FileRewrite() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

void FileRewrite::Write(std::span<const std::uint8_t> bytes) { WriteAll(fd_, bytes.data(), bytes.size(), temporary_); }

void FileRewrite::Write(std::string_view bytes) {
  Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void FileRewrite::Commit() {
  struct stat st {};
  mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
  if (::fsync(fd_) != 0) ThrowIoError("flush", temporary_.string());
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    ::unlink(temporary_.c_str());
    ThrowIoError("close", temporary_.string());
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary_.c_str());
    ThrowIoError(error, "rename", target_.string());
  }
}

void RewriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  FileRewrite rewrite(path);
  rewrite.Write(bytes);
  rewrite.Commit();
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  int fd = OpenOrThrow(path, O_RDONLY);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      ThrowIoError(error, "read", path.string());
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace archive
