#pragma once
// The lines of the file shown in the browser: at most 64000 of them, each
// a string of up to 255 characters with its tabs expanded to the next
// multiple of 8 columns. The file itself is never written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

inline constexpr std::size_t kMaxBrowserLines = 64000;
inline constexpr std::size_t kMaxBrowserLineLength = 255;

// A line with each tab replaced by blanks up to the next multiple of 8
// columns, cut to 255 characters.
std::string ExpandTabs(std::string_view line);

class LineStore {
 public:
  // The lines of content, LF or CR LF ended (a last line without an end is
  // kept); only the first 64000 lines are taken.
  static LineStore FromText(std::string_view content);
  // Takes the next line of the file (its end already dropped); false, and
  // the line left out, once the store holds its 64000 lines.
  bool Add(std::string_view line);

  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  bool empty() const { return size() == 0; }
  // Line n, 1 <= n <= size().
  std::string_view Line(std::size_t n) const {
    return std::string_view(text_).substr(starts_[n - 1], starts_[n] - starts_[n - 1]);
  }
  std::size_t longest() const { return longest_; }
  // The bytes the store holds on the heap.
  std::size_t memory() const { return text_.capacity() + starts_.capacity() * sizeof(std::uint32_t); }
  // True when the file had more lines than the store takes.
  bool cut() const { return cut_; }

 private:
  std::string text_;                   // every line after the other
  std::vector<std::uint32_t> starts_;  // where line n begins is starts_[n - 1]
  std::size_t longest_ = 0;
  bool cut_ = false;
};

enum class LoadError { kNone, kOpen, kRead, kClose };

struct LoadedFile {
  LineStore lines;
  LoadError error = LoadError::kNone;
};
// Reads the lines the store takes and no more of the file, so a file of
// any size shows its start; an error says which step failed.
LoadedFile LoadLines(const std::filesystem::path& path);
// "Ошибка при попытке открыть файл" and its siblings (CP866).
std::string_view LoadErrorText(LoadError error);

struct Match {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 0-based byte position in the line
};
// The first occurrence of text in lines from..size(), with or without
// regard to the letter case of CP866.
std::optional<Match> FindText(const LineStore& lines, std::string_view text, bool ignore_case, std::size_t from);

}  // namespace registry
