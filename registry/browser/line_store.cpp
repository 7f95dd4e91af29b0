/*
 * Turns the content of a text file into lines ready for display and searches them. FromText and
 * LoadLines differ only in how they split the content; both hand each line to Add, which expands
 * tabs, cuts the line and appends it to one shared string. The vector of starts holds one entry
 * more than there are lines, so line n lies between two neighbouring starts. FindText reads the
 * stored lines, so its columns count expanded tabs.
 */
#include "registry/browser/line_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/text_file.h"

namespace registry {

namespace {

constexpr std::size_t kTab = 8;

// Upper case of every CP866 byte, for the search that ignores the case.
const std::array<unsigned char, 256>& UpperTable() {
  // Built on the first call and kept, so a search costs one table look-up for each character
  // compared.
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

// The text must already be in upper case: only the characters of the line go through the table.
std::optional<std::size_t> FindIgnoringCase(std::string_view line, std::string_view upper_text) {
  const auto& upper = UpperTable();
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
      // The blanks depend on the output so far, not on the place in the input: at column 2 a tab
      // adds 6, at column 8 it adds 8.
      out.append(kTab - out.size() % kTab, ' ');
    } else {
      out += c;
    }
    if (out.size() >= kMaxBrowserLineLength) break;
  }
  // A tab can step over the limit before the loop stops: from 248 columns it goes to 256, and the
  // extra one is dropped here.
  out.resize(std::min(out.size(), kMaxBrowserLineLength));
  return out;
}

bool LineStore::Add(std::string_view line) {
  // The first start must be there before any line, or the first line would have no beginning.
  if (starts_.empty()) starts_.push_back(0);
  // Asked before anything is appended, so a refused line leaves the text and the starts as they
  // were.
  if (size() == kMaxBrowserLines) {
    cut_ = true;
    return false;
  }
  if (line.find('\t') == std::string_view::npos) {
    text_.append(line.substr(0, kMaxBrowserLineLength));
  } else {
    text_ += ExpandTabs(line);
  }
  // Until the next start is pushed, the last one is still where this line begins. Starts fit 32
  // bits, as 64000 lines of 255 bytes are 16,320,000.
  longest_ = std::max(longest_, text_.size() - starts_.back());
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  return true;
}

LineStore LineStore::FromText(std::string_view content) {
  LineStore store;
  store.starts_.push_back(0);
  std::size_t pos = 0;
  // Content that ends with a line end leaves nothing to read, so no empty line is added after it.
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!store.Add(line)) break;
    pos = next;
  }
  store.text_.shrink_to_fit();
  return store;
}

LoadedFile LoadLines(const std::filesystem::path& path) {
  LoadedFile loaded;
  if (!std::ifstream(path, std::ios::binary)) {
    loaded.error = LoadError::kOpen;
    return loaded;
  }
  // Read a piece at a time and only up to the last line the store takes, so
  // a file of any size shows its start. Cutting a line before its tabs are
  // expanded loses nothing: every byte takes at least one column.
  try {
    archive::ForEachTextLine(path, kMaxBrowserLineLength,
                             [&](std::string_view line) { return loaded.lines.Add(line); });
  } catch (const archive::RunTimeError&) {
    // The lines read before the failure are thrown away, so an error comes with an empty store.
    loaded.lines = LineStore();
    loaded.error = LoadError::kRead;
  }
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
  // An empty text would otherwise match at column 0 of the first line searched.
  if (text.empty()) return std::nullopt;
  std::string upper_text;
  if (ignore_case) {
    const auto& upper = UpperTable();
    for (char c : text) upper_text += static_cast<char>(upper[static_cast<unsigned char>(c)]);
  }
  // Prepared once and used for every line of the exact search.
  std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
  // A start of 0 counts as 1, and one past the last line finds nothing; the search does not wrap
  // round to the top.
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
