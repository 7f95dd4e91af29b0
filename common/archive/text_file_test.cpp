/*
 * Checks the writer through the bytes that reach the disk, and the splitter on strings in memory.
 */
#include "common/archive/text_file.h"

#include <gtest/gtest.h>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

TEST(TextFile, LinesAreWrittenWithCrLf) {
  TempDir dir;
  TextFileWriter out(dir / "Results.001");
  out.Line("one");
  out.Text("tw");
  out.Text("o");
  out.Commit();
  std::vector<std::uint8_t> bytes = ReadWholeFile(dir / "Results.001");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one\r\ntwo\r\n");
}

TEST(TextFile, ReadingAcceptsCrLfOrLfAndCutsLines) {
  EXPECT_EQ(SplitTextLines("ab\r\ncd\nlonger line\nlast"),
            (std::vector<std::string>{"ab", "cd", "longer line", "last"}));
  // The CR goes before the cut, so "abcdef\r" becomes "abcd" and the two bytes of "xy" pass whole.
  EXPECT_EQ(SplitTextLines("abcdef\r\nxy\r\n", 4), (std::vector<std::string>{"abcd", "xy"}));
  EXPECT_TRUE(SplitTextLines("").empty());
  // Two line breaks end two empty lines; nothing follows the second, so there is no third.
  EXPECT_EQ(SplitTextLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace archive
