/*
 * Turns the bytes of a file into numbered lines and searches them. LoadLines reads the file whole
 * and hands it to FromText, which strips line ends, expands tabs and packs the lines into one
 * string with a table of offsets. FindText then walks the lines as views into that string, so the
 * columns it returns count expanded blanks, not the bytes of the file. All text is handled as
 * CP866, one byte to a character.
 */
#include "registry/browser/line_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/archive/cp866.h"

namespace registry {

namespace {

constexpr std::size_t kTab = 8;

// Upper case of every CP866 byte, for the search that ignores the case.
const std::array<unsigned char, 256>& UpperTable() {
  // Built once, on the first call, so that a search costs a table lookup per byte and not a string
  // conversion.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string one(1, static_cast<char>(c));
      t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(archive::Cp866Upper(one)[0]);
    }
    return t;
  }();
  return table;
}

// Only the line is folded here; the caller must pass upper_text already in upper case, or nothing
// with small letters will match.
std::optional<std::size_t> FindIgnoringCase(std::string_view line, std::string_view upper_text) {
  const auto& upper = UpperTable();
  // The casts matter: Cyrillic bytes are above 127 and would be negative indexes where char is
  // signed.
  auto equal = [&](char a, char b) { return upper[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b); };
  auto found = std::search(line.begin(), line.end(), upper_text.begin(), upper_text.end(), equal);
  if (found == line.end()) return std::nullopt;
  return static_cast<std::size_t>(found - line.begin());
}

}  // namespace

std::string ExpandTabs(std::string_view line) {
  if (line.find('\t') == std::string_view::npos) return std::string(line.substr(0, kMaxBrowserLineLength));
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      // Fills up to the next stop: after 2 characters it adds 6 blanks, after 8 it adds a full 8.
      out.append(kTab - out.size() % kTab, ' ');
    } else {
      out += c;
    }
    if (out.size() >= kMaxBrowserLineLength) break;
  }
  // A tab can overshoot the limit, from 250 to 256 for example, so the result is still cut here.
  // The minimum keeps shorter lines from being padded.
  out.resize(std::min(out.size(), kMaxBrowserLineLength));
  return out;
}

LineStore LineStore::FromText(std::string_view content) {
  LineStore store;
  store.text_.reserve(content.size());
  store.starts_.reserve(std::min<std::size_t>(kMaxBrowserLines, content.size() / 32 + 2));
  // starts_ holds one entry more than there are lines, so Line(n) can take its length from the
  // next entry, also for the last line.
  store.starts_.push_back(0);
  std::size_t pos = 0;
  while (pos < content.size()) {
    // Tested only while content remains, so a file of exactly 64000 lines is not marked as cut.
    if (store.size() == kMaxBrowserLines) {
      store.cut_ = true;
      break;
    }
    std::size_t end = content.find('\n', pos);
    std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\t') == std::string_view::npos) {
      store.text_.append(line.substr(0, kMaxBrowserLineLength));
    } else {
      store.text_ += ExpandTabs(line);
    }
    std::size_t length = store.text_.size() - store.starts_.back();
    store.longest_ = std::max(store.longest_, length);
    // 32 bits are enough: 64000 lines of 255 characters make 16,320,000 bytes.
    store.starts_.push_back(static_cast<std::uint32_t>(store.text_.size()));
    pos = next;
  }
  store.text_.shrink_to_fit();
  return store;
}

LoadedFile LoadLines(const std::filesystem::path& path) {
  LoadedFile loaded;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    loaded.error = LoadError::kOpen;
    return loaded;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  std::string content;
  if (!ec) {
    content.resize(size);
    in.read(content.data(), static_cast<std::streamsize>(size));
    if (in.bad()) {
      loaded.error = LoadError::kRead;
      return loaded;
    }
    // Keeps only what was really read, in case the file became shorter after its size was taken.
    content.resize(static_cast<std::size_t>(in.gcount()));
  } else {
    // Without a known size the stream is copied until it ends.
    std::ostringstream all;
    all << in.rdbuf();
    content = all.str();
  }
  in.close();
  if (in.fail() && !in.eof() && in.bad()) loaded.error = LoadError::kClose;
  loaded.lines = LineStore::FromText(content);
  return loaded;
}

std::string_view LoadErrorText(LoadError error) {
  using namespace archive::literals;
  switch (error) {
    case LoadError::kOpen: return "Ошибка при попытке открыть файл"_cp;
    case LoadError::kRead: return "Ошибка при попытке прочитать файл"_cp;
    case LoadError::kClose: return "Ошибка при попытке закрыть файл"_cp;
    case LoadError::kNone: break;
  }
  return {};
}

std::optional<Match> FindText(const LineStore& lines, std::string_view text, bool ignore_case, std::size_t from) {
  // An empty text would match at the start of any line, so it is refused.
  if (text.empty()) return std::nullopt;
  std::string upper_text;
  if (ignore_case) {
    const auto& upper = UpperTable();
    for (char c : text) upper_text += static_cast<char>(upper[static_cast<unsigned char>(c)]);
  }
  std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
  // A start of 0 is taken as 1, and a start past the last line finds nothing.
  for (std::size_t n = std::max<std::size_t>(from, 1); n <= lines.size(); ++n) {
    std::string_view line = lines.Line(n);
    if (line.size() < text.size()) continue;
    if (ignore_case) {
      if (auto at = FindIgnoringCase(line, upper_text)) return Match{n, *at};
      continue;
    }
    auto found = std::search(line.begin(), line.end(), searcher);
    if (found != line.end()) return Match{n, static_cast<std::size_t>(found - line.begin())};
  }
  return std::nullopt;
}

}  // namespace registry
