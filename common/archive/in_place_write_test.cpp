#include "common/archive/in_place_write.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "common/archive/errors.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kRecord = 100;

Bytes Records(std::size_t count, std::uint8_t fill) { return Bytes(count * kRecord, fill); }

// In a child whose files may not grow past `limit` bytes: two records written
// from record `first` on, of which the second passes the limit. With
// `die`, the write is killed by the limit's signal halfway (the undo file is
// then left, as after any kill); without, it fails with EFBIG and undoes
// itself. Returns the child's wait status.
int WriteInChild(const std::filesystem::path& path, std::size_t first, std::size_t limit, bool die) {
  pid_t child = ::fork();
  if (child == 0) {
    if (!die) ::signal(SIGXFSZ, SIG_IGN);
    rlimit cap{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    TypedFile file = TypedFile::Open(path, kRecord);
    try {
      WriteRecordsInPlace(file, first, Records(2, 0xEE));
    } catch (const RunTimeError& error) {
      ::_exit(error.code() == EFBIG ? 3 : 4);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

class InPlaceWrite : public ::testing::Test {
 protected:
  void SetUp() override { RewriteFile(path, old); }
  TempDir dir;
  std::filesystem::path path = dir / "kvam.arx";
  Bytes old = Records(5, 0x11);
};

TEST_F(InPlaceWrite, WritesInPlaceAndGrowsTheFileAndLeavesNoUndo) {
  TypedFile file = TypedFile::Open(path, kRecord);
  WriteRecordsInPlace(file, 2, Records(1, 0x22));
  WriteRecordsInPlace(file, 5, Records(1, 0x33));
  Bytes expected = old;
  std::fill(expected.begin() + 2 * kRecord, expected.begin() + 3 * kRecord, 0x22);
  expected.insert(expected.end(), kRecord, 0x33);
  EXPECT_EQ(ReadWholeFile(path), expected);
  EXPECT_FALSE(std::filesystem::exists(UndoFilePath(path)));
  EXPECT_FALSE(UndoInterruptedWrite(path));
}

TEST_F(InPlaceWrite, AFailedWriteLeavesTheFileAsItWas) {
  // Record 4 is overwritten, record 5 runs into the limit and is cut.
  const int status = WriteInChild(path, 4, old.size() + kRecord / 2, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_FALSE(std::filesystem::exists(UndoFilePath(path)));
}

TEST_F(InPlaceWrite, AWriteKilledHalfwayIsUndoneWhenTheFileIsOpenedAgain) {
  const int status = WriteInChild(path, 4, old.size() + kRecord / 2, true);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(std::filesystem::exists(UndoFilePath(path)));
  EXPECT_NE(ReadWholeFile(path), old);  // a new record 4 and half of record 5
  EXPECT_TRUE(UndoInterruptedWrite(path));
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_FALSE(std::filesystem::exists(UndoFilePath(path)));
}

TEST_F(InPlaceWrite, AnUndoFileThatIsTornOrOfAnotherFileIsRemovedUnused) {
  // Left by a killed write, then the file was written anew whole (a rename):
  // the undo belongs to the file that is gone.
  ASSERT_TRUE(WIFSIGNALED(WriteInChild(path, 4, old.size() + kRecord / 2, true)));
  const Bytes rewritten = Records(6, 0x44);
  RewriteFile(path, rewritten);
  EXPECT_FALSE(UndoInterruptedWrite(path));
  EXPECT_EQ(ReadWholeFile(path), rewritten);
  EXPECT_FALSE(std::filesystem::exists(UndoFilePath(path)));

  // Cut short while it was written itself (a kill then comes before any
  // record is touched): a torn undo is never applied.
  ASSERT_TRUE(WIFSIGNALED(WriteInChild(path, 5, rewritten.size() + kRecord / 2, true)));
  std::filesystem::resize_file(UndoFilePath(path), std::filesystem::file_size(UndoFilePath(path)) - 3);
  const Bytes now = ReadWholeFile(path);
  EXPECT_FALSE(UndoInterruptedWrite(path));
  EXPECT_EQ(ReadWholeFile(path), now);
  EXPECT_FALSE(std::filesystem::exists(UndoFilePath(path)));
}

}  // namespace
}  // namespace archive
