/*
 * Finds and lists files by DOS rules on a file system that may tell upper case from lower. Names
 * and masks are lowered by Cp866Lower before they are compared, while the paths and names taken
 * from a folder keep their spelling there. A folder that cannot be read gives no match instead of
 * an exception.
 */
#include "common/archive/file_names.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "common/archive/cp866.h"

namespace archive {
namespace {

// Drops one final point, so "Hands." and "HANDS" both become "hands".
std::string FoldName(std::string_view name) {
  std::string folded = Cp866Lower(name);
  if (!folded.empty() && folded.back() == '.') folded.pop_back();
  return folded;
}

// On a mismatch it returns to the last star and lets that take one more character. With "ab.b" and
// "*b" the star takes nothing, then "a", then "ab", then "ab.", after which the last "b" fits.
bool MatchFolded(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0, star_m = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star_m = m++;
      star_n = n;
    } else if (star_m != std::string_view::npos) {
      m = star_m + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Mask characters still left here, other than stars, mean that the name was too short.
  return m == mask.size();
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) { return FoldName(a) == FoldName(b); }

std::optional<std::filesystem::path> FindFile(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path exact = dir / std::string(name);
  std::error_code ec;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // The constructor sets ec afresh, so the failed exact lookup does not stop the loop. An empty
  // dir is scanned as ".", but the result is still joined to dir as given.
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end;
  std::optional<std::filesystem::path> found;
  for (; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (!SameFileName(candidate, name) || !it->is_regular_file(ec)) continue;
    // Several spellings may exist side by side; take the first in name order.
    if (!found || candidate < found->filename().string()) found = dir / candidate;
  }
  return found;
}

std::filesystem::path ResolveFile(const std::filesystem::path& dir, std::string_view name) {
  if (auto found = FindFile(dir, name)) return *found;
  return dir / std::string(name);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  std::string folded_name = Cp866Lower(name);
  std::string folded_mask = Cp866Lower(mask);
  // DOS "*.*" takes names without an extension as well.
  if (folded_mask == "*.*") return true;
  if (MatchFolded(folded_name, folded_mask)) return true;
  // A name without a point is tried again with one added, so "boards.*" also takes "boards".
  return folded_name.find('.') == std::string::npos && MatchFolded(folded_name + ".", folded_mask);
}

std::vector<std::string> ListMatching(const std::filesystem::path& dir, std::string_view mask) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && MatchesMask(name, mask) && !IsRewriteTemporary(name)) names.push_back(name);
  }
  // The order of a directory scan is unspecified; sorting by bytes makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

constexpr std::string_view kRewriteMark = ".rewrite-";

std::string RewriteTemporaryPrefix(std::string_view file_name) {
  return "." + std::string(file_name) + std::string(kRewriteMark);
}

bool IsRewriteTemporary(std::string_view name) {
  constexpr std::size_t kRandom = 6;
  // The shortest name is 1 + 9 + 6 = 16 characters; anything less would make the subtraction below
  // wrap round.
  if (name.size() < 1 + kRewriteMark.size() + kRandom || name.front() != '.') return false;
  return name.substr(name.size() - kRandom - kRewriteMark.size(), kRewriteMark.size()) == kRewriteMark;
}

bool IsSessionExtension(std::string_view extension) {
  // The cast is needed because isalnum is undefined for negative values, which a CP866 letter may
  // have as a plain char.
  return !extension.empty() && extension.size() <= 3 && std::all_of(extension.begin(), extension.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c));
  });
}

}  // namespace archive
