#include "common/archive/typed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/archive/errors.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

std::vector<std::uint8_t> Rec(std::uint8_t fill) { return std::vector<std::uint8_t>(4, fill); }

TEST(TypedFile, RecordsAreWrittenReadAppendedAndTruncated) {
  TempDir dir;
  TypedFile f = TypedFile::Create(dir / "f.dat", 4);
  EXPECT_EQ(f.Count(), 0u);
  f.Append(Rec(1));
  f.Append(Rec(2));
  f.Write(1, Rec(7));
  f.Write(3, Rec(9));  // past the end: the gap reads as zeros, as on DOS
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
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace archive
