#pragma once
// Text files of the system: CP866 lines ended by CR LF.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/typed_file.h"

namespace archive {

// Collects the lines of a report and writes the file anew in one step.
class TextFileWriter {
 public:
  explicit TextFileWriter(std::filesystem::path path) : path_(std::move(path)) {}
  void Line(std::string_view cp866 = {});
  void Text(std::string_view cp866) { pending_ += cp866; }  // part of a line
  const std::string& content() const { return content_; }
  const std::filesystem::path& path() const { return path_; }
  // Ends an unfinished line and replaces the file atomically.
  void Commit();
  // The same, as one file of an operation that writes several.
  void AddTo(FileSetRewrite& files);

 private:
  std::filesystem::path path_;
  std::string content_;
  std::string pending_;
};

// Lines of a text file, CR LF or LF ended, each cut to max_length bytes
// (0 = no limit). A last line without an end is kept.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path, std::size_t max_length = 0);
std::vector<std::string> SplitTextLines(std::string_view content, std::size_t max_length = 0);

}  // namespace archive
