/*
 * Checks lookup, masks and listing against real files whose names differ in case or lack the final
 * point.
 */
#include "common/archive/file_names.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/archive/temp_dir.h"

namespace archive {
namespace {

void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

TEST(FileNames, AnExistingFileIsFoundWhateverItsCase) {
  TempDir dir;
  Touch(dir / "CONGRP.ARX");
  Touch(dir / "HANDS");
  auto found = FindFile(dir.path(), "congrp.arx");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "CONGRP.ARX");
  // The file has no final point, yet the name with one finds it.
  EXPECT_EQ(ResolveFile(dir.path(), "Hands.").filename(), "HANDS");
  EXPECT_FALSE(FindFile(dir.path(), "kvam.arx"));
  // With no such file, the name comes back as it was given.
  EXPECT_EQ(ResolveFile(dir.path(), "Congress.inf").filename(), "Congress.inf");
}

TEST(FileNames, MasksMatchWithoutRegardToCaseAndListSorted) {
  TempDir dir;
  for (const char* name : {"boards.001", "BOARDS.002", "boards.", "results.001", "Sess001.trn"}) Touch(dir / name);
  // The star may match nothing, so "boards." belongs to the list; BOARDS.002 leads because
  // capitals sort first.
  EXPECT_EQ(ListMatching(dir.path(), "boards.*"), (std::vector<std::string>{"BOARDS.002", "boards.", "boards.001"}));
  EXPECT_EQ(ListMatching(dir.path(), "sess00?.TRN"), (std::vector<std::string>{"Sess001.trn"}));
  EXPECT_EQ(ListMatching(dir.path(), "*.*").size(), 5u);
  EXPECT_TRUE(MatchesMask("HANDS", "hands.*"));
  // The mask must cover the whole name, and the last 1 is left over.
  EXPECT_FALSE(MatchesMask("boards.001", "board?.00"));
}

}  // namespace
}  // namespace archive
