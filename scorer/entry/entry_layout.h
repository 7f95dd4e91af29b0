#pragma once
// Where the lines of a traveller stand on the entry screens: sections in a
// grid of three columns of 27 characters, sections 1-3 from row 3, sections
// 4-6 two rows below the longer of the section above and row 3. Lines are
// numbered from 1 in record order, the sections one after another.

#include <numeric>
#include <vector>

namespace scorer {

// A traveller of this many lines or more is entered on 50 rows where the
// display has them.
inline constexpr int kFiftyRowLines = 22;
inline bool EntryNeedsFiftyRows(int lines) { return lines >= kFiftyRowLines; }

struct EntryLayout {
  std::vector<int> section_lines;  // lines of each section, in order

  int Sections() const { return static_cast<int>(section_lines.size()); }
  int Lines() const { return std::accumulate(section_lines.begin(), section_lines.end(), 0); }
  int SectionLines(int s) const { return section_lines[static_cast<std::size_t>(s - 1)]; }
  int FirstLine(int s) const { return 1 + std::accumulate(section_lines.begin(), section_lines.begin() + (s - 1), 0); }
  int LastLine(int s) const { return FirstLine(s) + SectionLines(s) - 1; }
  int SectionOf(int line) const {
    for (int s = 1; s <= Sections(); ++s)
      if (line <= LastLine(s)) return s;
    return Sections();
  }
  // 27 k for the section's column k of three.
  static int Base(int s) { return 27 * (((s - 1) % 3) + 1); }
  int TopRow(int s) const { return s <= 3 ? 3 : SectionLines(s - 3) + 5; }
  int RowOf(int line) const {
    const int s = SectionOf(line);
    return TopRow(s) + line - FirstLine(s);
  }
  int PairColumn(int line) const { return Base(SectionOf(line)) - 24; }
  int TextColumn(int line) const { return Base(SectionOf(line)) - 15; }
  int ContractColumn(int line) const { return Base(SectionOf(line)) - 9; }
};

}  // namespace scorer
