#include "scorer/session/held_session.h"

#include <gtest/gtest.h>

#include <numeric>

#include "common/archive/errors.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Image(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  std::iota(b.begin(), b.end(), seed);
  return b;
}

Bytes With(Bytes b, std::size_t at, std::uint8_t value) {
  b.at(at) = value;
  return b;
}

// Commits one after the other from the image held: each entry leads from
// the image before it to the one after, the file is the last image, and a
// commit that changes nothing journals nothing.
TEST(HeldSession, EachCommitStartsFromTheImageHeldAndAgreesWithTheFile) {
  archive::TempDir dir;
  const auto path = dir / "boards.001";
  const Bytes first = Image(19 * 4, 1), second = With(first, 20, 0xAA), third = With(second, 40, 0xBB);
  archive::RewriteFile(path, first);
  HeldSession session = HeldSession::Read(path);
  EXPECT_EQ(session.Commit(second, {JournalOperation::kEntry, 1}), 1u);
  EXPECT_EQ(session.Commit(third, {JournalOperation::kCorrection, 2}), 2u);
  EXPECT_EQ(session.Commit(third, {JournalOperation::kEntry, 3}), 0u);
  EXPECT_EQ(Bytes(session.image().begin(), session.image().end()), third);
  EXPECT_EQ(archive::ReadWholeFile(path), third);
  const JournalView view = ReadJournalOf(path, third);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  ASSERT_EQ(view.counted, 2u);
  EXPECT_EQ(ImageBefore(view.Counted()[1], third), second);
  EXPECT_EQ(ImageBefore(view.Counted()[0], second), first);
}

// A commit the file refuses changes neither the file nor the image held, and
// the next commit still starts from it.
TEST(HeldSession, ARefusedCommitLeavesTheFileAndTheImageAsTheyWere) {
  archive::TempDir dir;
  const auto path = dir / "boards.001";
  const Bytes first = Image(19 * 3, 7);
  archive::RewriteFile(path, first);
  HeldSession session = HeldSession::Read(path);
  std::filesystem::permissions(path, std::filesystem::perms(0444));
  EXPECT_THROW(session.Commit(With(first, 0, 9), {JournalOperation::kEntry}), archive::WriteProtected);
  EXPECT_EQ(Bytes(session.image().begin(), session.image().end()), first);
  EXPECT_EQ(archive::ReadWholeFile(path), first);
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  EXPECT_EQ(session.Commit(With(first, 0, 9), {JournalOperation::kEntry}), 1u);
  EXPECT_EQ(ImageBefore(ReadJournalOf(path, session.image()).Counted()[0], session.image()), first);
}

TEST(HeldSession, AFileNotThereHoldsNoBytesAndOneOverTheLimitIsRefused) {
  archive::TempDir dir;
  EXPECT_TRUE(HeldSession::Read(dir / "boards.002").image().empty());
  archive::RewriteFile(dir / "boards.001", Image(40, 0));
  EXPECT_EQ(HeldSession::Read(dir / "boards.001", 40).image().size(), 40u);
  EXPECT_THROW(HeldSession::Read(dir / "boards.001", 39), archive::RunTimeError);
}

}  // namespace
}  // namespace scorer
