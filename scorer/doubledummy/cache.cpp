/*
 * Keeps a session's solved boards in a text file and serves them again while the key over deals
 * and solver version matches. AnalyseSession computes the key, tries the file through
 * DecodeAnalysis, and otherwise solves, encodes and rewrites. Encoder and decoder must take the
 * fields in the same order, since the numbers carry no labels.
 */
#include "scorer/doubledummy/cache.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "common/archive/file_names.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/deals/pbn.h"

namespace doubledummy {
namespace {

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Header(std::string_view key) { return "dds " + std::string(key); }

}  // namespace

std::string AnalysisFileName(std::string_view extension) { return "analysis." + std::string(extension); }

std::string AnalysisKey(std::span<const deals::Deal> deals) {
  char hex[17];
  // Sixteen hex digits, padded with zeros, and the terminator fill the 17 bytes exactly. A change
  // in the text WritePbn gives makes the files already kept stale.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(deals::WritePbn(deals))));
  return SolverVersion() + " key " + hex;
}

std::string EncodeAnalysis(std::string_view key, std::span<const BoardAnalysis> boards) {
  std::ostringstream out;
  out << Header(key) << "\n";
  // A board with two par contracts takes 33 numbers: the board, 20 tricks, the score, the count 2,
  // and twice five.
  for (const BoardAnalysis& b : boards) {
    out << b.board;
    for (const auto& strain : b.tricks)
      for (int tricks : strain) out << ' ' << tricks;
    out << ' ' << b.par.score << ' ' << b.par.contracts.size();
    for (const ParContract& c : b.par.contracts)
      out << ' ' << c.level << ' ' << c.strain << ' ' << c.seats << ' ' << c.overtricks << ' ' << c.undertricks;
    out << "\n";
  }
  return out.str();
}

std::optional<std::vector<BoardAnalysis>> DecodeAnalysis(std::string_view text, std::string_view key) {
  std::istringstream in{std::string(text)};
  std::string header;
  if (!std::getline(in, header) || header != Header(key)) return std::nullopt;
  std::vector<BoardAnalysis> boards;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    BoardAnalysis b;
    std::size_t contracts = 0;
    fields >> b.board;
    for (auto& strain : b.tricks)
      for (int& tricks : strain) fields >> tricks;
    fields >> b.par.score >> contracts;
    // Checked before the loop uses the count: ParOf keeps at most ten contracts, and a negative
    // count wraps to a huge one and is refused.
    if (!fields || contracts > 10) return std::nullopt;
    for (std::size_t k = 0; k < contracts; ++k) {
      ParContract c;
      fields >> c.level >> c.strain >> c.seats >> c.overtricks >> c.undertricks;
      // A missing number leaves 0 and passes here; the stream test after the loop catches it.
      if (c.strain < 0 || c.strain >= kStrains) return std::nullopt;
      b.par.contracts.push_back(c);
    }
    if (!fields) return std::nullopt;
    for (const auto& strain : b.tricks)
      for (int tricks : strain)
        if (tricks < 0 || tricks > 13) return std::nullopt;
    boards.push_back(std::move(b));
  }
  return boards;
}

SessionAnalysis AnalyseSession(const std::filesystem::path& dir, std::string_view extension,
                               std::span<const deals::Deal> deals) {
  const std::string key = AnalysisKey(deals);
  const std::filesystem::path path = archive::ResolveFile(dir, AnalysisFileName(extension));
  // A file larger than any text of ours is no analysis: it is solved again.
  std::error_code error;
  if (std::filesystem::is_regular_file(path) && std::filesystem::file_size(path, error) <= archive::kMaxTextFileBytes) {
    std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path, archive::kMaxTextFileBytes);
    auto cached = DecodeAnalysis(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), key);
    // A text cut off at the end of a line still decodes, with fewer boards, so the count must
    // match too.
    if (cached && cached->size() == deals.size()) return {std::move(*cached), false};
  }
  // Solving comes before the write, so a throw from AnalyseDeals leaves the old file as it was.
  SessionAnalysis fresh{AnalyseDeals(deals), true};
  std::string text = EncodeAnalysis(key, fresh.boards);
  archive::RewriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return fresh;
}

}  // namespace doubledummy
