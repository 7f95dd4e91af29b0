/*
 * Tests text files on real files in a temporary directory and the line splitter on plain strings.
 * The splitter's results are first fixed by hand, then serve as the measure for reading piece by
 * piece. The last test uses a file over both bounds to show which readers refuse it and which do
 * not.
 */
#include "common/archive/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/archive/errors.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

TEST(TextFile, LinesAreWrittenWithCrLf) {
  TempDir dir;
  TextFileWriter out(dir / "Results.001");
  out.Line("one");
  // Two parts and no Line call: Commit must join them and add the missing line end.
  out.Text("tw");
  out.Text("o");
  out.Commit();
  std::vector<std::uint8_t> bytes = ReadWholeFile(dir / "Results.001");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one\r\ntwo\r\n");
}

TEST(TextFile, ReadingAcceptsCrLfOrLfAndCutsLines) {
  EXPECT_EQ(SplitTextLines("ab\r\ncd\nlonger line\nlast"),
            (std::vector<std::string>{"ab", "cd", "longer line", "last"}));
  // The cut at 4 leaves no trace of the rest of the line, which does not turn up as a line of its
  // own.
  EXPECT_EQ(SplitTextLines("abcdef\r\nxy\r\n", 4), (std::vector<std::string>{"abcd", "xy"}));
  EXPECT_TRUE(SplitTextLines("").empty());
  EXPECT_EQ(SplitTextLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
}

// Read a piece at a time, a file gives the lines its whole content gives,
// whatever the line ends, the cut, and where the pieces of the reading end.
TEST(TextFile, LinesReadAPieceAtATimeAreTheLinesOfTheWholeFile) {
  struct Case {
    const char* what;
    std::string content;
    std::size_t max_length;
  };
  const std::string across(70000, 'x');  // longer than a piece of the reading
  // The pieces are 65536 bytes long, so 65535 'y' characters put the CR last in the first full
  // piece and the LF first in the next.
  const Case cases[] = {
      {"mixed ends and a last line without one", "ab\r\ncd\nlonger line\nlast", 0},
      {"lines cut", "abcdef\r\nxy\r\n", 4},
      {"a CR kept by the cut", "abc\rZ\r\nabc\r\n", 3},
      {"a CR one past the cut", "abcd\r\n", 3},
      {"empty lines", "\r\n\r\n", 0},
      {"an empty file", "", 0},
      {"a CR LF split between pieces", std::string(65535, 'y') + "\r\nend\r\n", 0},
      {"a line across pieces, whole", across + "\r\n" + across, 0},
      {"a line across pieces, cut", across + "\r\nz", 78},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewriteFile(dir / "lines.txt", std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
    std::vector<std::string> read;
    ForEachTextLine(dir / "lines.txt", c.max_length, [&](std::string_view line) {
      read.emplace_back(line);
      return true;
    });
    EXPECT_EQ(read, SplitTextLines(c.content, c.max_length));
  }
}

// A file over the bounds of ReadTextLines is no error for the first lines.
TEST(TextFile, TheFirstLinesOfAFileOfAnySize) {
  TempDir dir;
  std::string content;
  // The loop runs to kMaxTextFileLines inclusive and so makes one line more than that number.
  for (std::size_t i = 0; i <= kMaxTextFileLines; ++i) content += "line " + std::to_string(i) + "\r\n";
  content += std::string(kMaxTextFileBytes, 'x');
  RewriteFile(dir / "big.txt", std::vector<std::uint8_t>(content.begin(), content.end()));
  // The size alone is refused here, since the byte bound is tested before the lines are counted.
  EXPECT_THROW(ReadTextLines(dir / "big.txt"), RunTimeError);
  EXPECT_EQ(ReadFirstTextLines(dir / "big.txt", 3), (std::vector<std::string>{"line 0", "line 1", "line 2"}));
  EXPECT_TRUE(ReadFirstTextLines(dir / "big.txt", 0).empty());
  std::size_t count = 0, longest = 0;
  ForEachTextLine(dir / "big.txt", 10, [&](std::string_view line) {
    ++count;
    longest = std::max(longest, line.size());
    return true;
  });
  // The lines of the loop, kMaxTextFileLines + 1, and the unended run of 'x' after them.
  EXPECT_EQ(count, kMaxTextFileLines + 2);
  EXPECT_EQ(longest, 10u);
  EXPECT_THROW(ReadFirstTextLines(dir / "missing.txt", 3), RunTimeError);
  // A directory can be opened for reading, so it is the check of the file type that refuses it.
  EXPECT_THROW(ReadFirstTextLines(dir.path(), 3), RunTimeError);
}

}  // namespace
}  // namespace archive
