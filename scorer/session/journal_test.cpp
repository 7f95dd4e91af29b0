/*
 * Checks the session journal first in memory, then on the disk. The memory tests diff two images,
 * encode the entry and parse it back, then view a journal against a session image to see which
 * entries count, undo back to earlier images and cut old entries off. The disk tests drive
 * CommitSession in a temporary folder and read the files back. Images are plain counting bytes and
 * offsets go in records of 19 bytes, so expected contents can be worked out by hand.
 */
#include "scorer/session/journal.h"

#include <gtest/gtest.h>

#include <numeric>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes count up from the seed and wrap after 255, so images of different seeds differ at every
// shared offset, while images of one seed and different sizes agree over their common length.
Bytes Image(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  std::iota(b.begin(), b.end(), seed);
  return b;
}

Bytes With(Bytes b, std::size_t at, std::uint8_t value) {
  b.at(at) = value;
  return b;
}

// Counts changed records without DiffImages, as an independent check on it. The division rounds up
// to take in a short last record: sizes 62 and 68 give (68 + 18) / 19 = 4 units, and the fourth
// compares 5 bytes with 11.
std::size_t ChangedUnits(const Bytes& a, const Bytes& b) {
  std::size_t units = (std::max(a.size(), b.size()) + 18) / 19, changed = 0;
  for (std::size_t k = 0; k < units; ++k) {
    auto unit = [k](const Bytes& x) {
      std::size_t from = std::min(x.size(), k * 19), to = std::min(x.size(), from + 19);
      return Bytes(x.begin() + static_cast<std::ptrdiff_t>(from), x.begin() + static_cast<std::ptrdiff_t>(to));
    };
    if (unit(a) != unit(b)) ++changed;
  }
  return changed;
}

struct DiffCase {
  const char* name;
  Bytes before;
  Bytes after;
};

TEST(JournalDiff, EntriesHoldOnlyTheChangedRecordsAndLeadBothWays) {
  const Bytes session = Image(19 * 10, 1);
  // Changes of size count by record too: in the shrunk case record 0 changes and records 7, 8 and
  // 9 go, so the runs must add up to 4.
  const DiffCase cases[] = {
      {"one byte of one record", session, With(session, 19 * 4 + 7, 0xEE)},
      {"records far apart", session, With(With(session, 0, 9), 19 * 9 + 18, 9)},
      {"a new file", {}, session},
      {"a file emptied", session, {}},
      {"grown by two records", session, Image(19 * 12, 1)},
      {"shrunk and changed", session, With(Image(19 * 7, 1), 3, 0)},
      {"a short last record", Image(19 * 3 + 5, 2), Image(19 * 3 + 11, 2)},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry entry = DiffImages(c.before, c.after);
    entry.number = 7;
    entry.operation = JournalOperation::kCorrection;
    std::size_t units = 0;
    for (const JournalRun& run : entry.runs) units += run.count;
    EXPECT_EQ(units, ChangedUnits(c.before, c.after));

    Bytes encoded = EncodeEntry(entry);
    JournalRead read = ParseJournal(encoded);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0], entry);
    EXPECT_EQ(read.damaged_bytes, 0u);
    EXPECT_EQ(ImageAfter(entry, c.before), c.after);
    EXPECT_EQ(ImageBefore(entry, c.after), c.before);
    // Undoing has to check the image it starts from: given the one before the entry, it returns
    // nothing instead of wrong bytes.
    EXPECT_FALSE(ImageBefore(entry, c.before).has_value()) << "an image the entry does not lead to";
  }
}

// Three changes of one session, as a journal and the images after each.
struct History {
  std::vector<Bytes> images;  // images[n]: after entry n, images[0] before the first
  Bytes journal;
};

// Entry 1 changes byte 20 (record 1), entry 2 byte 90 (record 4), and entry 3 grows the image from
// 6 to 8 records while changing every byte.
History ThreeChanges() {
  History h;
  h.images = {Image(19 * 6, 0), With(Image(19 * 6, 0), 20, 1), With(With(Image(19 * 6, 0), 20, 1), 90, 2),
              Image(19 * 8, 5)};
  for (std::size_t n = 1; n < h.images.size(); ++n) {
    JournalEntry e = DiffImages(h.images[n - 1], h.images[n]);
    e.number = static_cast<std::uint32_t>(n);
    Bytes encoded = EncodeEntry(e);
    h.journal.insert(h.journal.end(), encoded.begin(), encoded.end());
  }
  return h;
}

TEST(JournalRead, ADamagedTailIsRecognisedWhereverTheAppendStopped) {
  History h = ThreeChanges();
  JournalRead whole = ParseJournal(h.journal);
  ASSERT_EQ(whole.entries.size(), 3u);
  const std::size_t second_end = whole.ends[1];
  // Every length an append of the third entry can have been cut at.
  for (std::size_t cut = second_end + 1; cut < h.journal.size(); ++cut) {
    Bytes torn(h.journal.begin(), h.journal.begin() + static_cast<std::ptrdiff_t>(cut));
    // The session is still the second image, as after a kill during the append. The torn bytes
    // form no entry, so the view agrees with the file; a whole third entry would make it pending.
    JournalView view = ViewJournal(torn, h.images[2]);
    ASSERT_EQ(view.read.entries.size(), 2u) << cut;
    EXPECT_EQ(view.read.damaged_bytes, cut - second_end);
    EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_NE(view.notes[0].find("поврежденный конец журнала"), std::string::npos);
  }
  // A flipped byte anywhere in the last entry.
  for (std::size_t at = second_end; at < h.journal.size(); at += 7) {
    // XOR changes the byte whatever its value, so the third entry must be refused at each sampled
    // offset while the first two still parse.
    Bytes bad = With(h.journal, at, static_cast<std::uint8_t>(h.journal[at] ^ 0x40));
    EXPECT_EQ(ParseJournal(bad).entries.size(), 2u) << at;
  }
}

TEST(JournalRead, TheLastEntryCountsOnlyWhenTheSessionFileIsItsImage) {
  History h = ThreeChanges();
  struct Case {
    const char* name;
    Bytes session;
    JournalAgreement agreement;
    std::size_t counted;
  } cases[] = {
      {"the file after the last entry", h.images[3], JournalAgreement::kAgrees, 3},
      {"killed before the rename", h.images[2], JournalAgreement::kPending, 2},
      {"changed without the journal", Image(19 * 6, 99), JournalAgreement::kDiverged, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalView view = ViewJournal(h.journal, c.session);
    EXPECT_EQ(view.agreement, c.agreement);
    EXPECT_EQ(view.counted, c.counted);
    // The next number follows the entries that count. With the third pending it is 3 again, so a
    // replacement takes the number of the entry it cuts; a diverged file still counts all three
    // and numbering goes on at 4.
    EXPECT_EQ(view.NextNumber(), c.counted + 1);
  }
}

TEST(JournalUndo, EveryEntryLeadsBackToItsImageByteForByte) {
  History h = ThreeChanges();
  JournalView view = ViewJournal(h.journal, h.images[3]);
  for (std::uint32_t n = 0; n <= 3; ++n) {
    UndoTarget target = ImageAfterEntry(view, h.images[3], n);
    ASSERT_TRUE(target.image) << n << ": " << target.refusal;
    EXPECT_EQ(*target.image, h.images[n]) << n;
  }
  // Refused are a number past the last entry and a file that the last entry does not lead to,
  // since undoing would start from the wrong bytes.
  EXPECT_FALSE(ImageAfterEntry(view, h.images[3], 4).image);
  JournalView diverged = ViewJournal(h.journal, Image(19 * 6, 99));
  EXPECT_FALSE(ImageAfterEntry(diverged, Image(19 * 6, 99), 1).image);
}

TEST(JournalRotation, TheNewestEntriesStayAfterANoteOfTheCut) {
  // Twenty changes of a whole traveller's records against a small limit.
  std::vector<Bytes> images = {Image(19 * 40, 0)};
  Bytes journal;
  for (std::uint32_t n = 1; n <= 20; ++n) {
    Bytes next = images.back();
    for (std::size_t k = 19; k < 19 * 21; ++k) next[k] = static_cast<std::uint8_t>(next[k] + n);
    JournalEntry e = DiffImages(images.back(), next);
    e.number = n;
    Bytes encoded = EncodeEntry(e);
    journal.insert(journal.end(), encoded.begin(), encoded.end());
    images.push_back(next);
  }
  // The first entry's size serves as the measure: the limit is 8 entries, and the cut may leave
  // half of that plus one, the bytes of 5 entries.
  const std::size_t entry_size = ParseJournal(journal).ends[0];
  const std::size_t limit = entry_size * 8;
  Bytes rotated = RotatedJournal(ViewJournal(journal, images.back()), journal, limit, 0);
  EXPECT_LE(rotated.size(), limit / 2 + entry_size);
  JournalView view = ViewJournal(rotated, images.back());
  ASSERT_GE(view.counted, 2u);
  const JournalEntry& cut = view.read.entries.front();
  EXPECT_EQ(cut.operation, JournalOperation::kCut);
  EXPECT_EQ(cut.detail, cut.number) << "all entries up to the note are counted as removed";
  EXPECT_EQ(view.read.entries[1].number, cut.number + 1);
  EXPECT_EQ(view.read.entries.back().number, 20u);
  // The note's number names the oldest image still reachable, the one after the last removed
  // entry; one number lower is refused with a reason.
  EXPECT_EQ(*ImageAfterEntry(view, images.back(), cut.number).image, images[cut.number]);
  UndoTarget refused = ImageAfterEntry(view, images.back(), cut.number - 1);
  EXPECT_FALSE(refused.image);
  EXPECT_NE(refused.refusal.find("удалены"), std::string::npos);
  // A second rotation keeps the count of everything removed so far.
  Bytes again = RotatedJournal(view, rotated, entry_size * 3, 0);
  // The journal cut here already starts with a note, so the new note must carry that earlier count
  // on; counting this pass alone would leave detail below number.
  JournalView twice = ViewJournal(again, images.back());
  EXPECT_EQ(twice.read.entries.front().detail, twice.read.entries.front().number);
}

// --- The step on the disk ------------------------------------------------

TEST(JournalFile, NamedAfterTheSessionFileInItsFolder) {
  EXPECT_EQ(JournalPathOf("/d/boards.001"), std::filesystem::path("/d/journal.001"));
  EXPECT_EQ(JournalPathOf("BOARDS.ABC"), std::filesystem::path("journal.ABC"));
  EXPECT_EQ(JournalPathOf("/d/copy.bin"), std::filesystem::path("/d/copy.bin.jnl"));
}

TEST(JournalFile, ALinkedSessionKeepsItsJournalBesideTheFileItself) {
  archive::TempDir dir;
  std::filesystem::create_directory(dir / "store");
  archive::RewriteFile(dir / "store" / "boards.004", Image(19 * 3, 0));
  std::filesystem::create_symlink("store/boards.004", dir / "boards.004");
  EXPECT_EQ(CommitSession(dir / "boards.004", Image(19 * 3, 9), {JournalOperation::kEntry}), 1u);
  // The rewrite must replace the file behind the link; a rename over the link itself would leave a
  // plain file here.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "boards.004"));
  EXPECT_TRUE(std::filesystem::exists(dir / "store" / "journal.004"));
  EXPECT_FALSE(std::filesystem::exists(dir / "journal.004"));
  EXPECT_EQ(ReadJournalOf(dir / "store" / "boards.004", Image(19 * 3, 9)).counted, 1u);
}

TEST(JournalFile, EachChangeAppendsOneEntryAndAgreesWithTheFile) {
  archive::TempDir dir;
  const auto session = dir / "boards.001";
  const Bytes old_install = Image(19 * 5, 3);
  archive::RewriteFile(session, old_install);
  EXPECT_FALSE(std::filesystem::exists(dir / "journal.001")) << "an old installation has no journal";

  EXPECT_EQ(CommitSession(session, With(old_install, 30, 0), {JournalOperation::kEntry}), 1u);
  EXPECT_EQ(CommitSession(session, With(old_install, 30, 0), {JournalOperation::kEntry}), 0u) << "no change";
  // This image is built from old_install again, so entry 2 also puts byte 30 back. The unchanged
  // commit before it used up no number, hence 2 and not 3.
  EXPECT_EQ(CommitSession(session, With(old_install, 50, 0), {JournalOperation::kCorrection, 4}), 2u);
  Bytes now = archive::ReadWholeFile(session);
  EXPECT_EQ(now, With(old_install, 50, 0));
  JournalView view = ReadJournalOf(session, now);
  ASSERT_EQ(view.counted, 2u);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(view.read.entries[1].operation, JournalOperation::kCorrection);
  EXPECT_EQ(view.read.entries[1].detail, 4u);
  EXPECT_EQ(*ImageAfterEntry(view, now, 0).image, old_install);
}

TEST(JournalFile, TheNextChangeCutsATornTailAndAnEntryThatNeverReachedTheFile) {
  archive::TempDir dir;
  const auto session = dir / "boards.002";
  const auto journal = dir / "journal.002";
  const Bytes start = Image(19 * 4, 0);
  archive::RewriteFile(session, start);
  CommitSession(session, With(start, 1, 0x55), {JournalOperation::kEntry});
  const Bytes one = archive::ReadWholeFile(journal);

  // An entry appended but the session never renamed, then half an entry.
  JournalEntry pending = DiffImages(With(start, 1, 0x55), With(start, 1, 0x77));
  pending.number = 2;
  Bytes torn = one;
  // Two copies less 5 bytes give one whole entry that does not count, then a damaged one, so a
  // single commit has both kinds of tail to cut.
  for (const Bytes& part : {EncodeEntry(pending), EncodeEntry(pending)})
    torn.insert(torn.end(), part.begin(), part.end());
  torn.resize(torn.size() - 5);
  archive::RewriteFile(journal, torn);
  JournalView before = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(before.counted, 1u);
  EXPECT_EQ(before.agreement, JournalAgreement::kPending);

  // The new entry is written where the counted entries end and takes number 2, that of the entry
  // it displaces.
  EXPECT_EQ(CommitSession(session, With(start, 2, 0x66), {JournalOperation::kEntry}), 2u);
  JournalView after = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(after.read.damaged_bytes, 0u);
  ASSERT_EQ(after.counted, 2u);
  EXPECT_EQ(after.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(*ImageAfterEntry(after, archive::ReadWholeFile(session), 1).image, With(start, 1, 0x55));
}

TEST(JournalFile, AJournalOverItsLimitIsRotated) {
  archive::TempDir dir;
  const auto session = dir / "boards.003";
  Bytes image = Image(19 * 50, 0);
  archive::RewriteFile(session, image);
  const JournalLimits small{4000};
  for (int n = 1; n <= 30; ++n) {
    for (std::size_t k = 0; k < 19 * 10; ++k) image[k] = static_cast<std::uint8_t>(image[k] + 1);
    CommitSession(session, image, {JournalOperation::kEntry}, {}, small);
    ASSERT_LE(std::filesystem::file_size(JournalPathOf(session)), small.bytes);
  }
  JournalView view = ReadJournalOf(session, image);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(view.read.entries.front().operation, JournalOperation::kCut);
  // Rotation drops old entries without renumbering the rest, so the thirtieth change is still
  // number 30.
  EXPECT_EQ(view.read.entries.back().number, 30u);
}

}  // namespace
}  // namespace scorer
