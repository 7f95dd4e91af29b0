/*
 * Writes reports as CR LF lines and reads text files back as lines. The writer gathers the text in
 * memory and touches the disk when it is committed or added to a set of files. Reading goes two
 * ways, the whole file within bounds or piece by piece with a visitor, and both must give the same
 * lines for the same bytes.
 */
#include "common/archive/text_file.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/archive/errors.h"
#include "common/archive/typed_file.h"

namespace archive {

// Parts gathered by Text come first, then the argument, so Line() without one just ends the line
// begun.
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
  // The set takes the text now, but the target is replaced when the set is committed.
  files.Add(path_, content_);
}

std::vector<std::string> SplitTextLines(std::string_view content, std::size_t max_length) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty content gives no lines, and an LF at the very end starts no further empty line.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? content.size() : end;
    std::string_view line = content.substr(start, stop - start);
    // The CR goes before the cut, so it never counts towards max_length.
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
  // Lines are bounded as well as bytes because each becomes a string object: a file of bare LFs
  // would grow to many times its size in memory.
  if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) >= kMaxTextFileLines)
    ThrowIoError(EFBIG, "read (more than " + std::to_string(kMaxTextFileLines) + " lines of text)", path.string());
  return SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), max_length);
}

namespace {

// Closes the file however the reading ends (a visit may throw).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::filesystem::path& path)
      // O_NONBLOCK: a FIFO in the place of a text file must not hang the open.
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), path_(path) {
    if (fd_ < 0) ThrowIoError("open", path.string());
    struct stat st {};
    // Asks about the descriptor, not the path, so the answer holds for the very file that was
    // opened.
    if (::fstat(fd_, &st) != 0) ThrowIoError("stat", path.string());
    if (S_ISDIR(st.st_mode)) ThrowIoError(EISDIR, "read", path.string());
    if (!S_ISREG(st.st_mode)) ThrowIoError(EINVAL, "read " + NotARegularFile(path), path.string());
  }
  ~ReadOnlyFile() { ::close(fd_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Bytes read into buffer; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t size) {
    // A read interrupted by a signal before it got data is simply tried again.
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) ThrowIoError("read", path_.string());
    }
  }

 private:
  int fd_;
  std::filesystem::path path_;
};

}  // namespace

void ForEachTextLine(const std::filesystem::path& path, std::size_t max_length,
                     const std::function<bool(std::string_view)>& visit) {
  ReadOnlyFile file(path);
  // A line keeps one byte past max_length: enough to tell a CR that ends
  // it from one that the cut drops anyway.
  const std::size_t kept = max_length == 0 ? std::string::npos : max_length + 1;
  std::string line;
  // True while bytes of a line have been taken but not yet handed to visit.
  bool open_line = false;
  auto emit = [&] {
    std::string_view text(line);
    // With max_length 3, "abc\r" loses its CR and stays whole, while "abcd" has its fourth byte
    // cut; both give "abc".
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (max_length > 0 && text.size() > max_length) text = text.substr(0, max_length);
    const bool go_on = visit(text);
    line.clear();
    open_line = false;
    return go_on;
  };
  std::vector<char> chunk(65536);
  while (const std::size_t n = file.Read(chunk.data(), chunk.size())) {
    std::string_view rest(chunk.data(), n);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      // Bytes past the limit are dropped but still searched for the LF, so a huge line costs no
      // memory.
      if (line.size() < kept) line.append(piece.substr(0, kept - line.size()));
      open_line = true;
      if (end == std::string_view::npos) break;
      if (!emit()) return;
      rest.remove_prefix(end + 1);
    }
  }
  // A last line without an end is delivered here; the answer of visit no longer matters.
  if (open_line) emit();
}

std::vector<std::string> ReadFirstTextLines(const std::filesystem::path& path, std::size_t count,
                                            std::size_t max_length) {
  std::vector<std::string> lines;
  // Returns before the file is opened, so a count of 0 gives no error even for a missing file.
  if (count == 0) return lines;
  ForEachTextLine(path, max_length, [&](std::string_view line) {
    lines.emplace_back(line);
    // False as soon as the last wanted line is stored, which ends the reading at once.
    return lines.size() < count;
  });
  return lines;
}

}  // namespace archive
