#pragma once
// Text files of the system: CP866 lines ended by CR LF.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// The largest text file any program of the system writes or reads: the
// listings of a whole player archive (some 33 000 players of 80 columns) fit
// many times over. A larger file, or one of more lines, is no file of ours and
// is refused (RunTimeError EFBIG) before its lines are made.
inline constexpr std::uintmax_t kMaxTextFileBytes = 16u << 20;
inline constexpr std::size_t kMaxTextFileLines = 256u << 10;

// Lines of a text file, CR LF or LF ended, each cut to max_length bytes
// (0 = no limit). A last line without an end is kept. A file over the bounds
// above is refused.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path, std::size_t max_length = 0);
std::vector<std::string> SplitTextLines(std::string_view content, std::size_t max_length = 0);

// The same lines read a piece at a time, for files of any size (a report
// shown or printed): visit takes each line in turn, cut to max_length
// bytes, and returns false to stop there. Only what a line keeps is held.
void ForEachTextLine(const std::filesystem::path& path, std::size_t max_length,
                     const std::function<bool(std::string_view)>& visit);
// The first count lines of a file of any size; the rest is not read.
std::vector<std::string> ReadFirstTextLines(const std::filesystem::path& path, std::size_t count,
                                            std::size_t max_length = 0);

}  // namespace archive
