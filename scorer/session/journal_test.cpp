/*
 * Exercises the session journal in memory first and then on the disk. The in-memory tests make
 * small byte images, diff neighbouring ones into numbered entries, encode these back to back and
 * then cut, flip or rotate the result to see what the parser, the agreement check and the undo
 * make of it. The disk tests run whole commits in a temporary folder and imitate kills, a full
 * disk and taken names by changing the files between two calls. The session's bytes have to be
 * passed along with the journal nearly everywhere, because whether the last entries count depends
 * on them. The last test holds the session lock against a second process.
 */
#include "scorer/session/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_lock.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes count up from the seed and wrap from 255 to 0. Two images of one size with different seeds
// therefore differ in every byte, so a change from one to the other touches each record.
Bytes Image(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  std::iota(b.begin(), b.end(), seed);
  return b;
}

// Takes its own copy, so the image passed in stays as it was and calls can be nested. The value
// must differ from the byte already there, or the diff made from it is empty; an offset past the
// end throws.
Bytes With(Bytes b, std::size_t at, std::uint8_t value) {
  b.at(at) = value;
  return b;
}

// A second, plain count of the 19-byte records that differ, to hold DiffImages against. The longer
// image sets the number of records, rounded up: for 62 and 68 bytes it is (68 + 18) / 19 = 4, and
// only the last, 5 bytes against 11, differs.
std::size_t ChangedUnits(const Bytes& a, const Bytes& b) {
  std::size_t units = (std::max(a.size(), b.size()) + 18) / 19, changed = 0;
  for (std::size_t k = 0; k < units; ++k) {
    auto unit = [k](const Bytes& x) {
      // Both ends are clamped to the size, so a record past the end of the shorter image comes out
      // empty instead of reading outside it, and counts as changed against any bytes of the longer
      // one.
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

// Each case goes through the whole round: diff, encode, parse, then apply forwards and backwards.
// The two images of a case must differ, since the last check relies on the old image not being the
// new one.
TEST(JournalDiff, EntriesHoldOnlyTheChangedRecordsAndLeadBothWays) {
  const Bytes session = Image(19 * 10, 1);
  // The values put in are chosen to differ from what is there. In the stretch case, offset 19 * 63
  // + 18 = 1215 holds (4 + 1215) mod 256 = 195 and becomes 0, and its neighbour 1216 is the first
  // byte of the next record.
  const DiffCase cases[] = {
      {"one byte of one record", session, With(session, 19 * 4 + 7, 0xEE)},
      {"records far apart", session, With(With(session, 0, 9), 19 * 9 + 18, 9)},
      {"a new file", {}, session},
      {"a file emptied", session, {}},
      {"grown by two records", session, Image(19 * 12, 1)},
      {"shrunk and changed", session, With(Image(19 * 7, 1), 3, 0)},
      {"a short last record", Image(19 * 3 + 5, 2), Image(19 * 3 + 11, 2)},
      // Long files, where stretches of records alike are passed over whole.
      {"the first and the last record of a long file", Image(19 * 300, 4),
       With(With(Image(19 * 300, 4), 5, 0), 19 * 299 + 18, 0)},
      {"records at the ends of a stretch", Image(19 * 300, 4),
       With(With(Image(19 * 300, 4), 19 * 63 + 18, 0), 19 * 64, 0)},
      {"a long file grown", Image(19 * 200, 4), With(Image(19 * 260 + 7, 4), 19 * 130, 0)},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry entry = DiffImages(c.before, c.after);
    // The diff knows only the images; number and operation are the caller's to fill in, as
    // CommitSessionSteps does. They are set here to values that the comparison after parsing would
    // miss if they were lost.
    entry.number = 7;
    entry.operation = JournalOperation::kCorrection;
    std::size_t units = 0;
    // Counts the records the runs cover and not the runs, so the check does not depend on how
    // neighbouring changed records are grouped.
    for (const JournalRun& run : entry.runs) units += run.count;
    EXPECT_EQ(units, ChangedUnits(c.before, c.after));

    Bytes encoded = EncodeEntry(entry);
    JournalRead read = ParseJournal(encoded);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0], entry);
    EXPECT_EQ(read.damaged_bytes, 0u);
    EXPECT_EQ(ImageAfter(entry, c.before), c.after);
    EXPECT_EQ(ImageBefore(entry, c.after), c.before);
    // Going back has to start from the image the entry ends in. Given any other image the answer
    // is empty and no bytes are made up.
    EXPECT_FALSE(ImageBefore(entry, c.before).has_value()) << "an image the entry does not lead to";
  }
}

// Three changes of one session, as a journal and the images after each.
struct History {
  std::vector<Bytes> images;  // images[n]: after entry n, images[0] before the first
  Bytes journal;
};

// Entry 1 changes byte 20, in record 1; entry 2 changes byte 90, in record 4; entry 3 changes all
// six records and adds two. The last entry is thus by far the largest, which the test of the probe
// from the end needs.
History ThreeChanges() {
  History h;
  h.images = {Image(19 * 6, 0), With(Image(19 * 6, 0), 20, 1), With(With(Image(19 * 6, 0), 20, 1), 90, 2),
              Image(19 * 8, 5)};
  // Entry n leads from images[n - 1] to images[n], so the loop begins at 1 and the entry numbers
  // match the indexes of the images.
  for (std::size_t n = 1; n < h.images.size(); ++n) {
    JournalEntry e = DiffImages(h.images[n - 1], h.images[n]);
    e.number = static_cast<std::uint32_t>(n);
    Bytes encoded = EncodeEntry(e);
    h.journal.insert(h.journal.end(), encoded.begin(), encoded.end());
  }
  return h;
}

TEST(JournalRead, ATornTailIsRecognisedWhereverTheAppendStopped) {
  History h = ThreeChanges();
  JournalRead whole = ParseJournal(h.journal);
  ASSERT_EQ(whole.entries.size(), 3u);
  // ends[i] is the offset just past entry i, counted from 0. A cut exactly here would leave a
  // sound journal of two entries, so the cuts below start one byte later.
  const std::size_t second_end = whole.ends[1];
  // Every length an append of the third entry can have been cut at.
  for (std::size_t cut = second_end + 1; cut < h.journal.size(); ++cut) {
    Bytes torn(h.journal.begin(), h.journal.begin() + static_cast<std::ptrdiff_t>(cut));
    // Viewed against the image after entry 2, the last one left whole. The torn bytes take no part
    // in the agreement, so the view still agrees with the file.
    JournalView view = ViewJournal(torn, h.images[2]);
    ASSERT_EQ(view.read.entries.size(), 2u) << cut;
    // Only the bytes after the last whole entry are damage; this is the part a writer cuts off
    // before it appends.
    EXPECT_EQ(view.read.damaged_bytes, cut - second_end);
    EXPECT_EQ(view.read.damage, JournalDamage::kTornTail) << cut;
    EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_NE(view.notes[0].find("оборванный конец журнала"), std::string::npos);
  }
  // A flipped byte anywhere in the last entry.
  for (std::size_t at = second_end; at < h.journal.size(); at += 7) {
    // An XOR always changes the byte, where a fixed value could happen to be there already and
    // leave the entry sound.
    Bytes bad = With(h.journal, at, static_cast<std::uint8_t>(h.journal[at] ^ 0x40));
    EXPECT_EQ(ParseJournal(bad).entries.size(), 2u) << at;
  }
}

// An entry as the first journals wrote it (runs deflated by zlib, no
// trailing length): entry 5 of "bridgetool score", detail 2, turning 57
// bytes into 76 (record 1 changed, record 3 added).
const Bytes kFirstKindEntry = {
    0x4A, 0x52, 0x4E, 0x1A, 0x52, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x80, 0xEC, 0x36, 0x6B, 0x00,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x39, 0x00, 0x00, 0x00, 0xCB, 0xCC, 0x8E, 0x7A, 0x4C, 0x00, 0x00, 0x00,
    0xD0, 0xF5, 0x0A, 0xA8, 0x4D, 0x00, 0x00, 0x00, 0x78, 0xDA, 0x63, 0x62, 0x60, 0x60, 0x60, 0x84, 0x62, 0x61, 0x11,
    0x51, 0x31, 0x71, 0x09, 0x49, 0x29, 0x69, 0x19, 0x59, 0x39, 0x79, 0x05, 0x45, 0x25, 0x65, 0x15, 0x55, 0x90, 0xD0,
    0x3B, 0x54, 0x21, 0x66, 0xA8, 0x6A, 0x76, 0x4C, 0x00, 0x00, 0xE7, 0x25, 0x05, 0x8D, 0x76, 0xB4, 0x96, 0xEA};

TEST(JournalRead, EntriesOfTheFirstKindStayReadableBeforeNewOnes) {
  // Rebuilds the image the old entry starts from: 57 bytes counting up from 0. The entry checks
  // its images, so these bytes must match exactly.
  Bytes before(19 * 3);
  std::iota(before.begin(), before.end(), std::uint8_t{0});
  // Byte 23 is byte 4 of record 1, and the resize below adds record 3 as nineteen bytes of 7;
  // together they are the change the old entry holds.
  Bytes after = With(before, 19 + 4, 0xEE);
  after.resize(19 * 4, 7);
  JournalEntry next = DiffImages(after, With(after, 0, 1));
  // The journal starts at entry 5, so the new one takes 6 to carry on the numbering.
  next.number = 6;
  Bytes journal = kFirstKindEntry;
  const Bytes encoded = EncodeEntry(next);
  journal.insert(journal.end(), encoded.begin(), encoded.end());

  JournalView view = ViewJournal(journal, With(after, 0, 1));
  ASSERT_EQ(view.counted, 2u);
  EXPECT_EQ(view.read.damage, JournalDamage::kNone);
  const JournalEntry& old = view.read.entries[0];
  EXPECT_EQ(old.number, 5u);
  EXPECT_EQ(old.operation, JournalOperation::kToolScore);
  EXPECT_EQ(old.detail, 2u);
  EXPECT_EQ(old.time, 1798761600);
  EXPECT_EQ(ImageAfter(old, before), after);
  // Number 4 is below the first entry held: it means the image entry 5 began from, reached by
  // undoing 6 and then 5. The walk back crosses from the present kind into the first.
  EXPECT_EQ(*ImageAfterEntry(view, With(after, 0, 1), 4).image, before);
  // The end of the journal is found from its end once it ends in a new entry.
  EXPECT_FALSE(ParseLastEntry(kFirstKindEntry).entry);
  // Given more bytes than the last entry takes, the parser works back from the end, so the older
  // kind in front of it does not matter. The size found is that of the new entry alone.
  LastEntry last = ParseLastEntry(journal);
  ASSERT_TRUE(last.entry);
  EXPECT_EQ(last.entry->number, 6u);
  EXPECT_EQ(last.size, encoded.size());
}

TEST(JournalRead, TheLastEntryIsFoundFromTheEndOrNotAtAll) {
  History h = ThreeChanges();
  // The third entry runs from the end of the second to the end of the journal.
  const std::size_t last_size = h.journal.size() - ParseJournal(h.journal).ends[1];
  // Given only the probe's bytes, the parser cannot return an entry longer than they are, but it
  // tells the full size. LastEntryOfFile relies on this: it reads the probe, and when more is set
  // reads again with exactly that size.
  LastEntry probe = ParseLastEntry(std::span(h.journal).last(kLastEntryProbe));
  EXPECT_TRUE(probe.more);
  EXPECT_EQ(probe.size, last_size);
  EXPECT_EQ(ParseLastEntry(h.journal).entry->number, 3u);
  // Cuts at the very end, where the length that leads back to the start of the entry is stored. A
  // shortened end must give no entry and not one found at a wrong offset.
  for (std::size_t cut : {1u, 5u, 9u}) {
    Bytes torn(h.journal.begin(), h.journal.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(ParseLastEntry(torn).entry) << cut;
  }
  // The last entry starts at size - last_size, so this is 20 bytes into it. The end of the entry
  // is left untouched: its length still leads to the right start, and the changed content has to
  // be what refuses it.
  const std::size_t inside = h.journal.size() - last_size + 20;
  EXPECT_FALSE(ParseLastEntry(With(h.journal, inside, static_cast<std::uint8_t>(h.journal[inside] ^ 1))).entry);
}

TEST(JournalRead, DamageWithAnythingAfterItIsNoTornTail) {
  History h = ThreeChanges();
  const JournalRead whole = ParseJournal(h.journal);
  const std::size_t first_end = whole.ends[0];
  Bytes zeros_after = h.journal;
  zeros_after.resize(h.journal.size() + 4096, 0);
  // Going by its length alone, the second entry would look like one cut off by the end of the
  // file. The whole third entry still behind it makes this damage in the middle, which must not be
  // cut away as a tail.
  Bytes length_flipped = h.journal;
  length_flipped[first_end + 6] = 0x7F;  // the second entry now claims more than the file holds
  // Joins entry 1, the first 11 bytes of entry 2 and the whole of entry 3, as if an append had
  // gone on after a torn entry without cutting it.
  Bytes cut_then_whole(h.journal.begin(), h.journal.begin() + static_cast<std::ptrdiff_t>(first_end + 11));
  cut_then_whole.insert(cut_then_whole.end(), h.journal.begin() + static_cast<std::ptrdiff_t>(whole.ends[1]),
                        h.journal.end());
  // The entries field is how many are read before the first damage, since ParseJournal stops
  // there. The last two cases both give 0 entries and differ only in the kind of damage: a short
  // start of an entry is a torn tail, zeros are not.
  struct Case {
    const char* name;
    Bytes journal;
    std::size_t entries;
    JournalDamage damage;
  } cases[] = {
      {"a byte flipped inside the second of three", With(h.journal, first_end + 30, 0xA5), 1, JournalDamage::kMiddle},
      {"a length grown past the end", length_flipped, 1, JournalDamage::kMiddle},
      {"an entry cut short with a whole one after it", cut_then_whole, 1, JournalDamage::kMiddle},
      {"zeros after the last entry", zeros_after, 3, JournalDamage::kMiddle},
      {"zeros only", Bytes(1 << 16, 0), 0, JournalDamage::kMiddle},
      {"the start of an entry only", Bytes(h.journal.begin(), h.journal.begin() + 6), 0, JournalDamage::kTornTail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JournalRead read = ParseJournal(c.journal);
    EXPECT_EQ(read.entries.size(), c.entries);
    EXPECT_EQ(read.damage, c.damage);
  }
  // What a damaged journal still holds is read around the damage.
  SalvagedJournal salvaged = SalvageJournal(With(h.journal, first_end + 30, 0xA5));
  // Unlike ParseJournal, the salvage looks on past the damage, so entry 3 is found again and only
  // the broken entry 2 is lost.
  ASSERT_EQ(salvaged.entries.size(), 2u);
  EXPECT_EQ(salvaged.entries[0].number, 1u);
  EXPECT_EQ(salvaged.entries[1].number, 3u);
  ASSERT_EQ(salvaged.notes.size(), 1u);
  // The note places the gap by the last sound entry before it, here entry 1.
  EXPECT_NE(salvaged.notes[0].find("после записи 1"), std::string::npos);
}

TEST(JournalRead, FilesAnEntryNamesComeBackAsWritten) {
  JournalEntry e = DiffImages(Image(19, 0), Image(19, 1));
  // The second file has size and checksum 0, the checksum being what the note of a set-aside
  // journal carries. Zeros must come back as values and not as a missing file.
  e.files = {{"Results.001", 4711, 0xDEADBEEF}, {"journal.001.damaged", 0, 0}};
  const Bytes encoded = EncodeEntry(e);
  JournalRead read = ParseJournal(encoded);
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0], e);
}

// The session's bytes decide what the last entry is worth. When they are the image it starts from,
// it never took effect and is left out; when they are neither of its images, the file was changed
// otherwise and the entries still count.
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
    // An entry that did not count gives its number back. In the pending case 2 entries count, so
    // the next is 3 again, the number of the one to be cut.
    EXPECT_EQ(view.NextNumber(), c.counted + 1);
  }
}

// The three changes of ThreeChanges appended by one step (one time) after
// a first entry of another time.
Bytes OneStepAfterAnother(const History& h, std::int64_t step_time, std::int64_t first_time) {
  Bytes journal;
  for (std::size_t n = 1; n < h.images.size(); ++n) {
    // The entries are made afresh because the time is part of the encoded bytes and has to be set
    // before EncodeEntry.
    JournalEntry e = DiffImages(h.images[n - 1], h.images[n]);
    e.number = static_cast<std::uint32_t>(n);
    // Equal times on neighbouring entries are what marks them as one step, so a first_time equal
    // to step_time joins all three into a single step.
    e.time = n == 1 ? first_time : step_time;
    Bytes encoded = EncodeEntry(e);
    journal.insert(journal.end(), encoded.begin(), encoded.end());
  }
  return journal;
}

TEST(JournalRead, TheEntriesOfOneStepCountOnlyWhenTheStepReachedTheFile) {
  History h = ThreeChanges();
  // The image before entry 1 appears twice. With times 50, 100, 100 the last step starts from
  // images[1], so images[0] belongs to an older step and diverges; with 100 throughout, the step
  // starts from images[0] and all three entries are pending.
  struct Case {
    const char* name;
    std::int64_t first_time;  // of entry 1; entries 2 and 3 are one step of time 100
    Bytes session;
    JournalAgreement agreement;
    std::size_t counted;
  } cases[] = {
      {"the step reached the file", 50, h.images[3], JournalAgreement::kAgrees, 3},
      {"killed before the step's rename", 50, h.images[1], JournalAgreement::kPending, 1},
      {"killed before the rename of a step of all three", 100, h.images[0], JournalAgreement::kPending, 0},
      {"the file an image of an earlier step", 50, h.images[0], JournalAgreement::kDiverged, 3},
      {"changed without the journal", 50, Image(19 * 6, 99), JournalAgreement::kDiverged, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalView view = ViewJournal(OneStepAfterAnother(h, 100, c.first_time), c.session);
    EXPECT_EQ(view.agreement, c.agreement);
    EXPECT_EQ(view.counted, c.counted);
  }
}

TEST(JournalUndo, EveryEntryLeadsBackToItsImageByteForByte) {
  History h = ThreeChanges();
  JournalView view = ViewJournal(h.journal, h.images[3]);
  // Number 0 stands for the image before the first entry and 3 for the session as it is, where
  // nothing is undone.
  for (std::uint32_t n = 0; n <= 3; ++n) {
    UndoTarget target = ImageAfterEntry(view, h.images[3], n);
    ASSERT_TRUE(target.image) << n << ": " << target.refusal;
    EXPECT_EQ(*target.image, h.images[n]) << n;
  }
  // There is no entry 4, so there is nothing to go back to and the target stays empty.
  EXPECT_FALSE(ImageAfterEntry(view, h.images[3], 4).image);
  // Undoing starts from the session's bytes. When they are no image of the last entry, the walk
  // back has no starting point and is refused, though entry 1 itself is sound.
  JournalView diverged = ViewJournal(h.journal, Image(19 * 6, 99));
  EXPECT_FALSE(ImageAfterEntry(diverged, Image(19 * 6, 99), 1).image);
}

TEST(JournalRotation, TheNewestEntriesStayAfterANoteOfTheCut) {
  // Twenty changes of a whole traveller's records against a small limit.
  std::vector<Bytes> images = {Image(19 * 40, 0)};
  Bytes journal;
  for (std::uint32_t n = 1; n <= 20; ++n) {
    Bytes next = images.back();
    // Adds n to each byte of records 1 to 20. As n is between 1 and 20, no byte wraps round to its
    // old value, and all twenty records change each time.
    for (std::size_t k = 19; k < 19 * 21; ++k) next[k] = static_cast<std::uint8_t>(next[k] + n);
    JournalEntry e = DiffImages(images.back(), next);
    e.number = n;
    Bytes encoded = EncodeEntry(e);
    journal.insert(journal.end(), encoded.begin(), encoded.end());
    images.push_back(next);
  }
  // Taken from the first entry as the measure for the limits below, so that they follow the
  // encoding and need no fixed byte counts.
  const std::size_t entry_size = ParseJournal(journal).ends[0];
  const std::size_t limit = entry_size * 8;
  Bytes rotated = RotatedJournal(ViewJournal(journal, images.back()), journal, limit, 0);
  // Rotation cuts down to about half the limit, not just below it, so that the appends that follow
  // have room and do not each rewrite the journal. One entry is allowed on top of the half.
  EXPECT_LE(rotated.size(), limit / 2 + entry_size);
  JournalView view = ViewJournal(rotated, images.back());
  ASSERT_GE(view.counted, 2u);
  const JournalEntry& cut = view.read.entries.front();
  EXPECT_EQ(cut.operation, JournalOperation::kCut);
  // Numbering began at 1, so the number of the last entry removed is also how many were removed;
  // the note takes that number, and the oldest entry kept follows it.
  EXPECT_EQ(cut.detail, cut.number) << "all entries up to the note are counted as removed";
  EXPECT_EQ(view.read.entries[1].number, cut.number + 1);
  EXPECT_EQ(view.read.entries.back().number, 20u);
  // The oldest entry kept still holds the way back to the image it started from, so the number of
  // the note itself can be reached; one below it cannot.
  EXPECT_EQ(*ImageAfterEntry(view, images.back(), cut.number).image, images[cut.number]);
  UndoTarget refused = ImageAfterEntry(view, images.back(), cut.number - 1);
  EXPECT_FALSE(refused.image);
  EXPECT_NE(refused.refusal.find("удалены"), std::string::npos);
  // A second rotation keeps the count of everything removed so far.
  Bytes again = RotatedJournal(view, rotated, entry_size * 3, 0);
  JournalView twice = ViewJournal(again, images.back());
  // The first note is itself among what the second rotation removes. Had it been counted as one
  // entry and not as all those it stands for, the detail would fall below the number.
  EXPECT_EQ(twice.read.entries.front().detail, twice.read.entries.front().number);
}

// --- The step on the disk ------------------------------------------------

TEST(JournalFile, NamedAfterTheSessionFileInItsFolder) {
  EXPECT_EQ(JournalPathOf("/d/boards.001"), std::filesystem::path("/d/journal.001"));
  // The name is compared without regard to case, but the ending is kept as written. Without a
  // folder in the path, the journal has none either.
  EXPECT_EQ(JournalPathOf("BOARDS.ABC"), std::filesystem::path("journal.ABC"));
  // The part before the first dot is not "boards", so the whole name is kept and the ending is
  // added to it.
  EXPECT_EQ(JournalPathOf("/d/copy.bin"), std::filesystem::path("/d/copy.bin.jnl"));
}

TEST(JournalFile, ALinkedSessionKeepsItsJournalBesideTheFileItself) {
  archive::TempDir dir;
  std::filesystem::create_directory(dir / "store");
  archive::RewriteFile(dir / "store" / "boards.004", Image(19 * 3, 0));
  // The target is relative to the folder of the link, so it leads to the file in "store".
  std::filesystem::create_symlink("store/boards.004", dir / "boards.004");
  EXPECT_EQ(CommitSession(dir / "boards.004", Image(19 * 3, 9), {JournalOperation::kEntry}), 1u);
  // Renaming onto the link's own name would have replaced the link by a plain file and left the
  // stored one old; the commit has to work on the file behind it.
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
  // The image equals the file, so no entry is made and no number is used up: the next change gets
  // 2, not 3.
  EXPECT_EQ(CommitSession(session, With(old_install, 30, 0), {JournalOperation::kEntry}), 0u) << "no change";
  // Built from the first image, so byte 30 also returns to its old value. Entry 2 therefore
  // changes two records, 1 and 2.
  EXPECT_EQ(CommitSession(session, With(old_install, 50, 0), {JournalOperation::kCorrection, 4}), 2u);
  Bytes now = archive::ReadWholeFile(session);
  EXPECT_EQ(now, With(old_install, 50, 0));
  JournalView view = ReadJournalOf(session, now);
  ASSERT_EQ(view.counted, 2u);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(view.read.entries[1].operation, JournalOperation::kCorrection);
  EXPECT_EQ(view.read.entries[1].detail, 4u);
  // Undoes both entries and reaches the image from before there was a journal.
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
  // The number the entry would have had; the next real change must be given it again.
  pending.number = 2;
  Bytes torn = one;
  for (const Bytes& part : {EncodeEntry(pending), EncodeEntry(pending)})
    torn.insert(torn.end(), part.begin(), part.end());
  // Leaves entry 1, a whole entry 2 that the session never received, and a second copy of it
  // lacking its last 5 bytes.
  torn.resize(torn.size() - 5);
  archive::RewriteFile(journal, torn);
  JournalView before = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(before.counted, 1u);
  EXPECT_EQ(before.agreement, JournalAgreement::kPending);

  // No whole entry ends at the end of the file, so the writer reads the journal from its start and
  // appends where the counted entries end. That cuts both leftovers in one go and frees number 2.
  EXPECT_EQ(CommitSession(session, With(start, 2, 0x66), {JournalOperation::kEntry}), 2u);
  JournalView after = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(after.read.damaged_bytes, 0u);
  ASSERT_EQ(after.counted, 2u);
  EXPECT_EQ(after.agreement, JournalAgreement::kAgrees);
  // The new entry leads back to the file as it really was, with 0x55, and not to the 0x77 of the
  // entry that was cut.
  EXPECT_EQ(*ImageAfterEntry(after, archive::ReadWholeFile(session), 1).image, With(start, 1, 0x55));
}

TEST(JournalFile, AStepOfSeveralChangesJournalsEachAndReplacesTheFileOnce) {
  archive::TempDir dir;
  const auto session = dir / "boards.003", results = dir / "Results.003";
  const Bytes start = Image(19 * 6, 0);
  archive::RewriteFile(session, start);
  EXPECT_EQ(CommitSession(session, With(start, 20, 1), {JournalOperation::kEntry, 1}), 1u);
  // The second image repeats the first, and the last one puts byte 40 back, so it is a change
  // against the image before it.
  const std::vector<Bytes> images = {With(start, 40, 1), With(start, 40, 1), With(With(start, 40, 1), 60, 2),
                                     With(start, 60, 2)};
  // A step only refers to its image and owns no bytes, so the images must outlive the commit.
  const std::vector<SessionStep> steps = {{images[0], {JournalOperation::kEntry, 2}},
                                          {images[1], {JournalOperation::kEntry, 9}},  // changes nothing
                                          {images[2], {JournalOperation::kEntry, 3}},
                                          {images[3], {JournalOperation::kCorrection, 2}}};
  // The image before is passed in and must be what the file holds, since the commit does not read
  // it again. The steps get numbers 2, 3 and 4; the one that changes nothing takes none.
  EXPECT_EQ(CommitSessionSteps(session, With(start, 20, 1), steps,
                               [&](archive::FileSetRewrite& files) { files.Add(results, std::string_view("r")); }),
            4u);
  const Bytes now = archive::ReadWholeFile(session);
  EXPECT_EQ(now, images[3]);
  const JournalView view = ReadJournalOf(session, now);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  ASSERT_EQ(view.counted, 4u);
  const std::vector<std::pair<JournalOperation, std::uint32_t>> expected = {
      {JournalOperation::kEntry, 1}, {JournalOperation::kEntry, 2}, {JournalOperation::kEntry, 3},
      {JournalOperation::kCorrection, 2}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(view.read.entries[i].number, i + 1);
    EXPECT_EQ(std::make_pair(view.read.entries[i].operation, view.read.entries[i].detail), expected[i]) << i;
    EXPECT_EQ(view.read.entries[i].files.empty(), i < 3) << "only the last entry names the companions";
  }
  // Every change of the step can be gone back to.
  EXPECT_EQ(*ImageAfterEntry(view, now, 1).image, With(start, 20, 1));
  // Entry numbers and image indexes drift apart here: images[1] got no entry, so entry 3 leads to
  // images[2].
  EXPECT_EQ(*ImageAfterEntry(view, now, 2).image, images[0]);
  EXPECT_EQ(*ImageAfterEntry(view, now, 3).image, images[2]);
  // A step of nothing new writes no entry.
  EXPECT_EQ(CommitSessionSteps(session, now, std::vector<SessionStep>{{now, {JournalOperation::kEntry, 1}}}), 0u);
  EXPECT_EQ(ReadJournalOf(session, now).counted, 4u);
}

TEST(JournalFile, TheNextChangeCutsTheEntriesOfAStepThatNeverReachedTheFile) {
  archive::TempDir dir;
  const auto session = dir / "boards.004";
  const auto journal = dir / "journal.004";
  const Bytes start = Image(19 * 4, 0);
  archive::RewriteFile(session, start);
  const std::vector<Bytes> images = {With(start, 20, 1), With(With(start, 20, 1), 40, 2)};
  CommitSessionSteps(session, start, std::vector<SessionStep>{{images[0], {JournalOperation::kEntry, 1}},
                                                               {images[1], {JournalOperation::kEntry, 2}}});
  // A kill between the append and the rename: the file is still the first.
  archive::RewriteFile(session, start);
  const JournalView pending = ReadJournalOf(session, start);
  // Both entries carry one time and so stand or fall together. The file is the image the first of
  // them starts from, which leaves none that count.
  EXPECT_EQ(pending.agreement, JournalAgreement::kPending);
  EXPECT_EQ(pending.counted, 0u);
  ASSERT_EQ(pending.notes.size(), 1u);
  EXPECT_NE(pending.notes[0].find("записи 1-2"), std::string::npos) << pending.notes[0];

  // The last entry starts from images[0], which the file is not, so looking at it alone cannot
  // tell a pending step from a diverged file. The writer then reads the whole journal, finds 0
  // counted bytes and writes at the start, as number 1.
  EXPECT_EQ(CommitSession(session, With(start, 60, 3), {JournalOperation::kEntry, 3}), 1u);
  const JournalView after = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(after.agreement, JournalAgreement::kAgrees);
  ASSERT_EQ(after.read.entries.size(), 1u) << "the step's entries are cut";
  EXPECT_EQ(after.read.entries[0].detail, 3u);
  // The file is as long as its counted entries, so nothing of the two old ones is left behind the
  // new one.
  EXPECT_EQ(std::filesystem::file_size(journal), after.counted_bytes);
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
    // Checked after every commit, because the entry that would pass the limit has to cause the
    // rotation itself and not the one after it.
    ASSERT_LE(std::filesystem::file_size(JournalPathOf(session)), small.bytes);
  }
  JournalView view = ReadJournalOf(session, image);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(view.read.entries.front().operation, JournalOperation::kCut);
  // The numbers go on through each rotation; only the old entries go.
  EXPECT_EQ(view.read.entries.back().number, 30u);
}

// Ten changes of one session, each its own entry, as a day of entry leaves them.
struct Journalled {
  // Declared first because the two paths below are built from it, and members are initialised in
  // the order of their declaration.
  archive::TempDir dir;
  std::filesystem::path session = dir / "boards.005";
  std::filesystem::path journal = dir / "journal.005";
  // Kept equal to the session file's bytes; a test that commits a further change and goes on using
  // it must update it too.
  Bytes image = Image(19 * 12, 0);
  Journalled() {
    archive::RewriteFile(session, image);
    for (std::uint8_t n = 1; n <= 10; ++n) {
      // Change n sets byte 3 of record n. That byte held 19n + 3, which never equals n here, so
      // each commit makes an entry.
      image = With(image, 19 * n + 3, n);
      CommitSession(session, image, {JournalOperation::kEntry, n});
    }
  }
};

TEST(JournalFile, DamageInTheMiddleIsSetAsideWholeAndANewJournalBegun) {
  Journalled j;
  // Parsed before the damage is done, for the offsets of the entries.
  const JournalRead sound = ParseJournal(archive::ReadWholeFile(j.journal));
  Bytes damaged = archive::ReadWholeFile(j.journal);
  damaged[sound.ends[3] + 25] ^= 0x10;  // inside entry 5
  archive::RewriteFile(j.journal, damaged);

  // An ordinary change reads only the last entry and appends after it.
  j.image = With(j.image, 5, 0x33);
  // The last entry is sound and agrees with the file, so its number alone gives 11. The damage
  // further up is not looked for on this path.
  EXPECT_EQ(CommitSession(j.session, j.image, {JournalOperation::kEntry}), 11u);
  Bytes with_eleventh = archive::ReadWholeFile(j.journal);
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(), with_eleventh.begin())) << "nothing of it is cut";

  // Opened to be changed, the damaged journal goes aside whole.
  JournalOpening opening = OpenJournalOf(j.session, j.image);
  EXPECT_EQ(opening.set_aside, j.dir / "journal.005.damaged");
  EXPECT_EQ(archive::ReadWholeFile(opening.set_aside), with_eleventh);
  ASSERT_EQ(opening.notes.size(), 1u);
  EXPECT_NE(opening.notes[0].find("journal.005.damaged"), std::string::npos);
  JournalView fresh = ReadJournalOf(j.session, j.image);
  ASSERT_EQ(fresh.counted, 1u);
  const JournalEntry& note = fresh.read.entries[0];
  EXPECT_EQ(note.operation, JournalOperation::kSetAside);
  // Parsing stops before entry 5, so the highest number it sees is 4. HighestNumber also looks at
  // the last entry, 11, and the note takes the one after it; otherwise numbers would be given out
  // twice.
  EXPECT_EQ(note.number, 12u);
  // The note holds the session's checksum as both its before and its after, so the new journal
  // agrees with the file at once without any change in it.
  EXPECT_EQ(note.after_crc, ImageChecksum(j.image));
  EXPECT_EQ(note.files.at(0).name, "journal.005.damaged");
  EXPECT_EQ(fresh.agreement, JournalAgreement::kAgrees);
  EXPECT_EQ(CommitSession(j.session, With(j.image, 6, 1), {JournalOperation::kEntry}), 13u);
  // Entry 10 lies behind the note, in the journal that was moved. The refusal names that file so
  // that the user knows where to look.
  UndoTarget refused = ImageAfterEntry(ReadJournalOf(j.session, With(j.image, 6, 1)), With(j.image, 6, 1), 10);
  EXPECT_NE(refused.refusal.find("journal.005.damaged"), std::string::npos);
  // The set-aside journal still shows what it holds around the damage.
  SalvagedJournal old = SalvageJournal(archive::ReadWholeFile(opening.set_aside));
  // Eleven entries were in it and only the fifth is broken.
  EXPECT_EQ(old.entries.size(), 10u);
}

TEST(JournalFile, AJournalOfTheFirstKindDamagedInsideIsSetAsideByTheChange) {
  archive::TempDir dir;
  const auto session = dir / "boards.006", journal = dir / "journal.006";
  Bytes before(19 * 3);
  std::iota(before.begin(), before.end(), std::uint8_t{0});
  Bytes after = With(before, 19 + 4, 0xEE);
  after.resize(19 * 4, 7);
  archive::RewriteFile(session, after);
  Bytes damaged = kFirstKindEntry;
  damaged[40] ^= 1;
  // The sound copy behind the broken one makes this damage in the middle; alone, the damaged entry
  // would have nothing after it.
  damaged.insert(damaged.end(), kFirstKindEntry.begin(), kFirstKindEntry.end());
  archive::RewriteFile(journal, damaged);
  // No entry can be read before the damage, and the first kind is not found from the end, so the
  // highest number is 0. The note takes 1 and the change 2, both written in one append.
  EXPECT_EQ(CommitSession(session, With(after, 0, 9), {JournalOperation::kEntry}), 2u);
  EXPECT_EQ(archive::ReadWholeFile(dir / "journal.006.damaged"), damaged);
  JournalView view = ReadJournalOf(session, With(after, 0, 9));
  ASSERT_EQ(view.counted, 2u);
  EXPECT_EQ(view.read.entries[0].operation, JournalOperation::kSetAside);
  // The note describes the session before this change, so the entry after it follows on from the
  // note's image.
  EXPECT_EQ(view.read.entries[0].after_crc, ImageChecksum(after));
}

TEST(JournalFile, AJournalLargerThanAnyIsSetAsideUnread) {
  Journalled j;
  const int fd = ::open(j.journal.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  // Sets the length without writing data, so a file far over the largest journal costs neither
  // time nor disk space.
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // 1 GB of zeros, sparse
  ::close(fd);
  EXPECT_THROW(ReadJournalOf(j.session, j.image), archive::RunTimeError) << "a reader refuses it";
  JournalOpening opening = OpenJournalOf(j.session, j.image);
  EXPECT_EQ(std::filesystem::file_size(j.dir / "journal.005.damaged"), std::uintmax_t{1} << 30);
  // The size field has 32 bits and 1 << 30 fits; SetAside caps anything larger at the highest
  // value the field can hold.
  EXPECT_EQ(ReadJournalOf(j.session, j.image).read.entries.at(0).files.at(0).size, 1u << 30);
  // The file is zeros now, so no old number can be found in it: the note is 1 and this change 2,
  // although ten entries were once there.
  EXPECT_EQ(CommitSession(j.session, With(j.image, 1, 0xF1), {JournalOperation::kEntry}), 2u);
}

TEST(JournalFile, AFailedAppendLeavesNoTornTail) {
  Journalled j;
  const auto journal_size = std::filesystem::file_size(j.journal);
  const Bytes journal_before = archive::ReadWholeFile(j.journal);
  // A disk that is full a few bytes into the entry.
  ::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the size limit fails with an error instead of ending the
  // test program.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit tight = old;
  // Only the soft limit is lowered, so it can be raised again afterwards. The limit holds for each
  // file written, so the session's 228 bytes must fit under it for the failure to fall in the
  // journal.
  tight.rlim_cur = journal_size + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  EXPECT_THROW(CommitSession(j.session, With(j.image, 2, 0xF2), {JournalOperation::kEntry}), archive::RunTimeError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The ten bytes that still fitted were cut back off, down to the length before the append.
  EXPECT_EQ(archive::ReadWholeFile(j.journal), journal_before);
  EXPECT_EQ(archive::ReadWholeFile(j.session), j.image);
}

// The entry is written before the files are flushed with it: a step that
// fails after that (here the results' name taken by a folder before the
// renames) cuts it back off, and a journal it began goes with it.
TEST(JournalFile, AStepFailingAfterItsEntryIsWrittenLeavesTheJournalAsItWas) {
  for (const bool journalled : {true, false}) {
    SCOPED_TRACE(journalled ? "journal kept" : "no journal before");
    archive::TempDir dir;
    const auto session = dir / "boards.006", journal = dir / "journal.006", results = dir / "Results.006";
    Bytes image = Image(19 * 4, 0);
    archive::RewriteFile(session, image);
    // The assignment inside the call keeps the local image equal to the file, for the comparison
    // after the failure.
    if (journalled) CommitSession(session, image = With(image, 3, 0xA1), {JournalOperation::kEntry});
    const Bytes journal_before = journalled ? archive::ReadWholeFile(journal) : Bytes{};
    // The commit calls this after adding the session and before it writes the entry. The folder
    // takes the results' name once their new content is already prepared, so the step gets past
    // the append before it fails.
    auto results_taken = [&](archive::FileSetRewrite& files) {
      files.Add(results, std::string_view("results"));
      std::filesystem::create_directory(results);
    };
    EXPECT_THROW(CommitSession(session, With(image, 4, 0xB2), {JournalOperation::kToolScore}, results_taken),
                 archive::RunTimeError);
    // The session is added to the set before the results, yet it must keep its old bytes when the
    // step fails on them.
    EXPECT_EQ(archive::ReadWholeFile(session), image);
    EXPECT_EQ(std::filesystem::exists(journal), journalled);
    if (journalled) EXPECT_EQ(archive::ReadWholeFile(journal), journal_before);
    EXPECT_TRUE(std::filesystem::is_directory(results));
    std::size_t files = 0;
    // Counts whatever is in the folder, so a lock file left behind would show here as well.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, journalled ? 3u : 2u) << "the session, its journal and the folder; no temporary";
  }
}

TEST(JournalFile, AProtectedJournalIsRefusedLikeAProtectedSession) {
  Journalled j;
  const Bytes journal_before = archive::ReadWholeFile(j.journal);
  // A rename needs rights on the folder, not on the file, so the system alone would let a
  // read-only journal be replaced. CheckRewritable refuses it before anything is written.
  std::filesystem::permissions(j.journal, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  EXPECT_THROW(CommitSession(j.session, With(j.image, 2, 0xF2), {JournalOperation::kEntry}), archive::WriteProtected);
  EXPECT_EQ(archive::ReadWholeFile(j.journal), journal_before);
  EXPECT_EQ(archive::ReadWholeFile(j.session), j.image);
}

TEST(JournalFile, ACompanionLeftOlderThanItsEntryIsNoticed) {
  archive::TempDir dir;
  const auto session = dir / "boards.007", results = dir / "Results.007";
  archive::RewriteFile(session, Image(19 * 3, 0));
  // Makes the callback that adds the results file with the given text. The path is captured by
  // reference and has to outlive the callback.
  auto with_results = [&](const char* text) {
    return [&results, text](archive::FileSetRewrite& files) { files.Add(results, std::string_view(text)); };
  };
  CommitSession(session, Image(19 * 3, 1), {JournalOperation::kToolScore}, with_results("first"));
  EXPECT_TRUE(OpenJournalOf(session, Image(19 * 3, 1)).stale_files.empty());
  CommitSession(session, Image(19 * 3, 2), {JournalOperation::kToolScore}, with_results("second"));
  // A kill between the renames: the session is new, its results the old ones.
  archive::RewriteFile(results, Bytes{'f', 'i', 'r', 's', 't'});
  // A companion is stale only when it is older than the session and its bytes are not those the
  // entry names. The old text alone would not do, as a file just written passes by its time.
  std::filesystem::last_write_time(results, std::filesystem::last_write_time(session) - std::chrono::seconds(5));
  JournalOpening opening = OpenJournalOf(session, Image(19 * 3, 2));
  EXPECT_EQ(opening.stale_files, std::vector<std::filesystem::path>{results});
  ASSERT_EQ(opening.notes.size(), 1u);
  EXPECT_NE(opening.notes[0].find("Results.007"), std::string::npos);
  // Written again from the session, they are as the entry says.
  archive::RewriteFile(results, Bytes{'s', 'e', 'c', 'o', 'n', 'd'});
  // Now newer than the session and with the bytes the entry names, so it passes on either ground.
  EXPECT_TRUE(OpenJournalOf(session, Image(19 * 3, 2)).stale_files.empty());
}

// --- One writer at a time --------------------------------------------------

TEST(SessionLock, NestsInOneProcessAndRefusesASecondNamingTheHolder) {
  archive::TempDir dir;
  const auto session = dir / "boards.008";
  archive::RewriteFile(session, Image(19 * 3, 0));
  // A relative target, resolved from the folder of the link, so both names lead to one file.
  std::filesystem::create_symlink("boards.008", dir / "link.008");
  {
    SessionLock outer(session);
    EXPECT_TRUE(std::filesystem::exists(dir / ".boards.008.lock"));
    { SessionLock inner(dir / "link.008"); }  // the same file by a link: nested
    // The commit takes the lock again for itself, at more than one level, and must not be refused
    // by the one its own process holds.
    EXPECT_EQ(CommitSession(session, Image(19 * 3, 1), {JournalOperation::kEntry}), 1u);
    // The lock nests within a process, so only another process can be refused by it. The inner
    // lock has ended by now, and the refusal also shows that its end did not release the outer
    // one.
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        SessionLock second(session, std::chrono::milliseconds(50));
        ::_exit(1);
      } catch (const SessionBusy& busy) {
        // The child's parent is the holder, so its process number has to appear in the text. Exit
        // code 1 means the lock was wrongly granted, 2 that the holder was not named. Leaving by
        // _exit runs no destructors, so the child touches neither the folder nor the outer lock.
        const bool named = busy.holder().find("pid " + std::to_string(::getppid())) != std::string::npos;
        ::_exit(named ? 0 : 2);
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused, naming the holder";
  }
  EXPECT_FALSE(std::filesystem::exists(dir / ".boards.008.lock")) << "the lock file goes with its holder";
  // With no time to wait, this succeeds only if the lock is already free.
  SessionLock again(session, std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace scorer
