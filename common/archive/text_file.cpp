#include "common/archive/text_file.h"

#include <algorithm>
#include <cerrno>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"

namespace archive {

void TextFileWriter::Line(std::string_view cp866) {
  content_ += pending_;
  pending_.clear();
  content_ += cp866;
  content_ += "\r\n";
}

void TextFileWriter::Commit() {
  if (!pending_.empty()) Line();
  FileRewrite rewrite(path_);
  rewrite.Write(content_);
  rewrite.Commit();
}

void TextFileWriter::AddTo(FileSetRewrite& files) {
  if (!pending_.empty()) Line();
  files.Add(path_, content_);
}

std::vector<std::string> SplitTextLines(std::string_view content, std::size_t max_length) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? content.size() : end;
    std::string_view line = content.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (max_length > 0 && line.size() > max_length) line = line.substr(0, max_length);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, std::size_t max_length) {
  std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxTextFileBytes);
  if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) >= kMaxTextFileLines)
    ThrowIoError(EFBIG, "read (more than " + std::to_string(kMaxTextFileLines) + " lines of text)", path.string());
  return SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), max_length);
}

}  // namespace archive
