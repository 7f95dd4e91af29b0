#pragma once
// A file of fixed-size records addressed by record number ("typed file").
// The record count is the file size div the record size: a trailing partial
// record is never read as a record. Every I/O failure throws RunTimeError
// with the operating system's error number.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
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
  static TypedFile Open(const std::filesystem::path& path, std::size_t record_size);
  // Opens an existing file only for reading.
  static TypedFile OpenReadOnly(const std::filesystem::path& path, std::size_t record_size);
  // Creates the file empty, truncating what was there. Used for brand-new
  // files; a rewrite of an existing file goes through FileRewrite instead.
  static TypedFile Create(const std::filesystem::path& path, std::size_t record_size);

  bool is_open() const { return fd_ >= 0; }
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

  int fd_ = -1;
  std::filesystem::path path_;
  std::size_t record_size_ = 0;
};

// Writes a file anew: the new content goes into a temporary file in the same
// directory and replaces the old file by an atomic rename on Commit, so a
// crash leaves either the old or the new file. Without Commit the old file
// stays untouched.
class FileRewrite {
 public:
  explicit FileRewrite(const std::filesystem::path& path);
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;
  ~FileRewrite();

  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

// Whole-file helpers built on FileRewrite.
void RewriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

}  // namespace archive
