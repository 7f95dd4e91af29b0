/*
 * Checks typed_file.h against real files: each test makes its own TempDir, prepares files, links
 * or permissions in it, and compares what is left on disk with what the calls promise. The record
 * tests go through TypedFile, the rewriting ones through FileRewrite, RewriteFile and
 * FileSetRewrite, and ReadWholeFile is mostly the independent witness of the resulting bytes.
 * After a refusal the tests look at more than the exception: the old content must be intact and,
 * where entries are counted, no temporary may remain.
 */
#include "common/archive/typed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

// One record of four equal bytes, the record size the tests that write records open their files
// with.
std::vector<std::uint8_t> Rec(std::uint8_t fill) { return std::vector<std::uint8_t>(4, fill); }

TEST(TypedFile, RecordsAreWrittenReadAppendedAndTruncated) {
  TempDir dir;
  TypedFile f = TypedFile::Create(dir / "f.dat", 4);
  EXPECT_EQ(f.Count(), 0u);
  f.Append(Rec(1));
  f.Append(Rec(2));
  f.Write(1, Rec(7));
  f.Write(3, Rec(9));  // past the end: the gap reads as zeros, as on DOS
  // Records 0, 1 and 3 were written, yet the count is 4: it comes from the file size, 16 bytes /
  // 4, not from the number of writes.
  EXPECT_EQ(f.Count(), 4u);
  EXPECT_EQ(f.Read(1), Rec(7));
  EXPECT_EQ(f.Read(2), Rec(0));
  f.Truncate(2);
  EXPECT_EQ(f.Count(), 2u);
  EXPECT_EQ(ReadWholeFile(dir / "f.dat"), (std::vector<std::uint8_t>{1, 1, 1, 1, 7, 7, 7, 7}));
}

TEST(TypedFile, ATrailingPartialRecordIsNeverARecord) {
  TempDir dir;
  std::ofstream(dir / "p.dat", std::ios::binary) << "abcdefg";
  TypedFile f = TypedFile::Open(dir / "p.dat", 4);
  // 7 bytes / 4 gives one record, "abcd"; asking for record 1 must throw, not hand back the three
  // bytes "efg".
  EXPECT_EQ(f.Count(), 1u);
  EXPECT_THROW(f.Read(1), RunTimeError);
}

TEST(TypedFile, IoErrorsCarryTheSystemErrorNumber) {
  TempDir dir;
  try {
    TypedFile::Open(dir / "missing.arx", 161);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_NE(std::string(e.what()).find("missing.arx"), std::string::npos);
    EXPECT_EQ(ReportRunTimeError(e), ENOENT);
  }
}

TEST(FileRewrite, OldContentStaysUntilCommit) {
  TempDir dir;
  RewriteFile(dir / "congrp.arx", std::vector<std::uint8_t>{1, 2, 3});
  ::chmod((dir / "congrp.arx").c_str(), 0600);
  {
    // The inner block ends the rewrite through its destructor, with Commit never called.
    FileRewrite rewrite(dir / "congrp.arx");
    rewrite.Write("new");
    EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), (std::vector<std::uint8_t>{1, 2, 3}));
  }  // abandoned: no commit
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), (std::vector<std::uint8_t>{1, 2, 3}));
  FileRewrite rewrite(dir / "congrp.arx");
  rewrite.Write("new");
  rewrite.Commit();
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  struct stat st {};
  ::stat((dir / "congrp.arx").c_str(), &st);
  // The name now belongs to a new file, so 0600 shows that the permissions of the old one were
  // carried over to it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // One entry means that neither the abandoned rewrite nor the committed one left its temporary
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

using Bytes = std::vector<std::uint8_t>;

// Counts hidden names too, since directory_iterator skips only "." and "..", so a leftover
// ".<name>.rewrite-XXXXXX" raises the number.
std::size_t Entries(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(FileRewrite, ALinkIsFollowedAndTheFileItPointsToRewrittenInItsDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir / "store");
  RewriteFile(dir / "store" / "boards.001", Bytes{1});
  std::filesystem::create_symlink("store/boards.001", dir / "boards.001");
  RewriteFile(dir / "boards.001", Bytes{2, 2});
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "boards.001"));
  EXPECT_EQ(ReadWholeFile(dir / "store" / "boards.001"), (Bytes{2, 2}));
  // The temporary was made and renamed inside store, which holds just the file; the outer folder
  // holds store and the link, hence 2.
  EXPECT_EQ(Entries(dir / "store"), 1u);
  EXPECT_EQ(Entries(dir.path()), 2u);
}

TEST(FileRewrite, AHardLinkedCopyKeepsTheOldContent) {
  TempDir dir;
  RewriteFile(dir / "boards.001", Bytes{1});
  std::filesystem::create_hard_link(dir / "boards.001", dir / "copy.001");
  RewriteFile(dir / "boards.001", Bytes{2});
  EXPECT_EQ(ReadWholeFile(dir / "copy.001"), (Bytes{1}));
  EXPECT_EQ(ReadWholeFile(dir / "boards.001"), (Bytes{2}));
}

// Whatever is refused, the old file and the directory stay as they were.
TEST(FileRewrite, RefusesWhatItMustNotReplace) {
  // The lambdas below capture nothing, which lets them convert to the plain function pointer
  // prepare.
  struct Case {
    const char* name;
    void (*prepare)(const TempDir&);
    int code;
    const char* message;  // of WriteProtected; nullptr for another error
  };
  const Case cases[] = {
      {"read-only file", [](const TempDir& d) { ::chmod((d / "boards.001").c_str(), 0444); }, EACCES,
       "Файл boards.001 защищен от записи"},
      {"read-only directory", [](const TempDir& d) { ::chmod(d.path().c_str(), 0555); }, EACCES,
       "доступен только для чтения: результаты можно смотреть и печатать, но не изменять"},
      {"directory in the way", [](const TempDir& d) { std::filesystem::create_directory(d / "Results.001"); }, EISDIR,
       nullptr},
      {"FIFO in the way", [](const TempDir& d) { ::mkfifo((d / "Results.001").c_str(), 0644); }, EINVAL, nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RewriteFile(dir / "boards.001", Bytes{1});
    c.prepare(dir);
    // The message also picks the target: cases with one protect the existing boards.001, cases
    // without one put an obstacle at Results.001.
    std::filesystem::path target = dir / (c.message ? "boards.001" : "Results.001");
    try {
      RewriteFile(target, Bytes{9});
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const WriteProtected& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      // ASSERT leaves the test here on a null message, which find below must not be given.
      ASSERT_NE(c.message, nullptr) << c.name;
      EXPECT_NE(e.Utf8Message().find(c.message), std::string::npos) << c.name << ": " << e.Utf8Message();
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name << ": " << e.what();
      EXPECT_EQ(c.message, nullptr) << c.name << ": " << e.what();
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadWholeFile(dir / "boards.001"), (Bytes{1})) << c.name;
    // Only boards.001, or boards.001 and the obstacle; a forgotten temporary would make it one
    // more.
    EXPECT_EQ(Entries(dir.path()), c.message ? 1u : 2u) << c.name;
  }
}

TEST(FileRewrite, StaleTemporariesOfTheSameFileGoAtItsNextRewrite) {
  TempDir dir;
  // Three near misses: a stale temporary of boards.001, one of another file, and a name whose
  // ending is longer than the six characters of a real temporary.
  for (const char* name : {".boards.001.rewrite-a1b2c3", ".boards.002.rewrite-a1b2c3", ".boards.001.rewrite-long-name"})
    RewriteFile(dir / name, Bytes{7});
  // The listing hides the two names shaped like temporaries and shows the third, though all three
  // exist.
  EXPECT_EQ(ListMatching(dir.path(), "*.*"), (std::vector<std::string>{".boards.001.rewrite-long-name"}));
  RewriteFile(dir / "boards.001", Bytes{1});
  EXPECT_FALSE(std::filesystem::exists(dir / ".boards.001.rewrite-a1b2c3"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".boards.002.rewrite-a1b2c3"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".boards.001.rewrite-long-name"));
}

TEST(FileRewrite, ATemporaryOfAWriterAtWorkIsLeftToIt) {
  TempDir dir;
  // Stays open across the second rewrite. A flock belongs to the open file description, so it
  // holds off another writer even within this one process.
  FileRewrite running(dir / "Results.001");
  running.Write(std::string_view("new results"));
  RewriteFile(dir / "Results.001", Bytes{1});  // a second writer meanwhile
  EXPECT_TRUE(std::filesystem::exists(running.temporary()));
  running.Commit();
  // The later Commit wins: 11 bytes of "new results" replace the single byte of the second writer.
  EXPECT_EQ(ReadWholeFile(dir / "Results.001").size(), 11u);
}

TEST(FollowLinks, EndsAtTheRealFileAndRefusesALoop) {
  TempDir dir;
  std::filesystem::create_directory(dir / "F");
  std::filesystem::create_symlink("../F/boards.001", dir / "link");
  std::filesystem::create_symlink("link", dir / "link2");
  // link2 leads to link, and link to its relative target, joined to the folder of the link with
  // the ".." kept as written.
  EXPECT_EQ(FollowLinks(dir / "link2"), dir / "../F/boards.001");
  std::filesystem::create_symlink("loop", dir / "loop");
  EXPECT_THROW(FollowLinks(dir / "loop"), RunTimeError);
}

// A directory in the place of the second file, there from the start or
// made while the files are written: the first file is not renamed either.
TEST(FileSetRewrite, EveryFileIsWrittenBeforeTheFirstRename) {
  TempDir dir;
  RewriteFile(dir / "boards.001", Bytes{1});
  auto commit_both = [&dir](bool directory_before, bool directory_between) {
    if (directory_before) std::filesystem::create_directory(dir / "Results.001");
    FileSetRewrite set;
    set.Add(dir / "boards.001", Bytes{2});
    set.Add(dir / "Results.001", std::string_view("text"));
    // Results.001 was still free when it was added, so only a check made after the writing and
    // before the first rename can catch this directory.
    if (directory_between) std::filesystem::create_directory(dir / "Results.001");
    set.Commit();
  };
  // Runs (true, false), then (false, true). The exception destroys the set inside the lambda, so
  // its temporaries must be gone by the time the entries are counted.
  for (bool before : {true, false}) {
    EXPECT_THROW(commit_both(before, !before), RunTimeError);
    EXPECT_EQ(ReadWholeFile(dir / "boards.001"), (Bytes{1}));
    EXPECT_EQ(Entries(dir.path()), 2u) << "a temporary was left behind";
    // Without this the second round would start with the directory in place and repeat the first
    // case.
    std::filesystem::remove(dir / "Results.001");
  }
  commit_both(false, false);
  EXPECT_EQ(ReadWholeFile(dir / "boards.001"), (Bytes{2}));
  EXPECT_EQ(ReadWholeFile(dir / "Results.001"), (Bytes{'t', 'e', 'x', 't'}));
  EXPECT_EQ(Entries(dir.path()), 2u);
}

TEST(TypedFile, AWriteToAFileOpenedReadOnlyNamesTheRealCause) {
  TempDir dir;
  RewriteFile(dir / "congrp.arx", Bytes(4, 0));
  ::chmod((dir / "congrp.arx").c_str(), 0444);
  // Open succeeds by falling back to reading only and keeps the reason, which the Write below then
  // reports as EACCES.
  TypedFile file = TypedFile::Open(dir / "congrp.arx", 4);
  EXPECT_FALSE(file.writable());
  EXPECT_EQ(file.Read(0), Bytes(4, 0));
  try {
    file.Write(0, Rec(1));
    FAIL();
  } catch (const WriteProtected& e) {
    EXPECT_EQ(e.code(), EACCES);
    EXPECT_EQ(e.Utf8Message(), "Файл congrp.arx защищен от записи");
  }
}

TEST(ReadWholeFile, ASizeBeyondTheLimitIsRefusedBeforeReading) {
  TempDir dir;
  { std::ofstream(dir / "boards.001", std::ios::binary); }
  std::filesystem::resize_file(dir / "boards.001", std::uintmax_t{1} << 30);  // sparse
  try {
    ReadWholeFile(dir / "boards.001", 60686);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), EFBIG);
    EXPECT_NE(std::string(e.what()).find("1073741824 bytes, at most 60686"), std::string::npos) << e.what();
  }
  // Exactly the limit is still accepted; only a larger size is refused.
  std::filesystem::resize_file(dir / "boards.001", 60686);
  EXPECT_EQ(ReadWholeFile(dir / "boards.001", 60686).size(), 60686u);
  EXPECT_THROW(ReadWholeFile(dir.path()), RunTimeError);
}

TEST(MappedFile, ShowsTheBytesAndRefusesAsTheReadDoes) {
  TempDir dir;
  const auto journal = dir / "journal.001";
  EXPECT_TRUE(MappedFile::OfIfThere(journal, 100).bytes().empty()) << "no file: no bytes";
  { std::ofstream(journal, std::ios::binary); }
  // mmap rejects a length of zero, so an empty file has to yield no bytes without being mapped.
  EXPECT_TRUE(MappedFile::OfIfThere(journal, 100).bytes().empty()) << "an empty file";
  const Bytes content{9, 8, 7, 6, 5};
  RewriteFile(journal, content);
  {
    MappedFile mapped = MappedFile::OfIfThere(journal, 100);
    MappedFile moved(std::move(mapped));
    // Read after the move on purpose: both objects are destroyed at the end of the block, so the
    // source must give up the mapping or it would be released twice.
    EXPECT_TRUE(mapped.bytes().empty());
    EXPECT_TRUE(std::ranges::equal(moved.bytes(), content));
  }
  try {
    // Five bytes against a limit of four.
    MappedFile::OfIfThere(journal, 4);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), EFBIG);
  }
  EXPECT_THROW(MappedFile::OfIfThere(dir.path(), 100), RunTimeError);
}

}  // namespace
}  // namespace archive
