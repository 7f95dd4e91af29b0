/*
 * Turns a pair of session images into a checksummed journal entry and back, and uses the entries
 * to step an image from one state to another. DiffImages finds the changed runs and EncodeEntry
 * frames them; ParseJournal walks the frames and DecodeBody opens each one. ViewJournal then
 * decides how many entries count for the session at hand, and ImageAfterEntry and RotatedJournal
 * work on those alone. Stepping goes through Apply, which checks the image on the way in and on
 * the way out. State lives in the values passed between the functions.
 */
#include "scorer/session/journal.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace scorer {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'J', 'R', 'N', 0x1A};
constexpr std::uint8_t kVersion = 1;
// The sum is 38: version, operation, number, time, detail, the two size and checksum pairs, and
// the raw size of the runs. It has to follow what EncodeEntry writes, since DecodeBody checks this
// length once and then reads the fields unchecked.
constexpr std::size_t kFixedBody = 1 + 1 + 4 + 8 + 4 + 4 * 4 + 4;  // up to the deflated runs
constexpr std::size_t kRunHead = 8;
// No session file reaches this: 38 x 84 records of 19 bytes, twice, with room.
constexpr std::uint32_t kMaxBody = 1u << 24;

// Appends integers low byte first by shifting, so the format does not depend on the byte order of
// the machine: 0x01020304 becomes 04 03 02 01.
class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Mirror of Writer over borrowed bytes, which must outlive it. Reads do not check bounds: the
// caller establishes the length beforehand, by Has or by the size of the span. As long as that
// holds, at_ never passes the end and the subtraction in Has cannot wrap.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  std::uint8_t U8() { return bytes_[at_++]; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
    return v;
  }
  std::int64_t I64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
    return static_cast<std::int64_t>(v);
  }
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return out;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  // Called with a null buffer, zlib's crc32 returns its starting value, which is also the result
  // for an empty image.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes the length as uInt; a journal entry stays far below 4 GB.
  return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The runs of an entry are kept deflated: the records before an entry are
// mostly the defaults of a new session, and neighbouring records alike.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> raw) {
  // size goes in as the capacity, the worst case from compressBound, and comes back as the length
  // really used; the resize then drops the unused end.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::bad_alloc();
  out.resize(size);
  return out;
}

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> deflated, std::uint32_t raw_size) {
  // Tested before the buffer is allocated, so a senseless stored size cannot ask for more than 16
  // MiB.
  if (raw_size > kMaxBody) return std::nullopt;
  std::vector<std::uint8_t> out(raw_size);
  uLongf size = raw_size;
  // Data that inflates to fewer bytes than announced is refused too, as the buffer would otherwise
  // end in zeros read as runs.
  if (uncompress(out.data(), &size, deflated.data(), static_cast<uLong>(deflated.size())) != Z_OK || size != raw_size)
    return std::nullopt;
  return out;
}

// Rounds up so that a short last unit counts: 39 bytes are 3 units, the third holding 1 byte.
std::size_t Units(std::size_t size) { return (size + kJournalUnit - 1) / kJournalUnit; }

// The bytes of units [first, first + count) that an image of `size` bytes has.
std::size_t BytesOfUnits(std::size_t size, std::size_t first, std::size_t count) {
  // Both ends are clamped to the image. For size 40, units 1 to 3 give 19 to 40, that is 21 bytes;
  // units wholly past the end give 0.
  std::size_t from = std::min(size, first * kJournalUnit);
  std::size_t to = std::min(size, (first + count) * kJournalUnit);
  return to - from;
}

std::span<const std::uint8_t> Unit(std::span<const std::uint8_t> image, std::size_t k) {
  // A unit past the end is an empty span, which lets two images of different length be walked with
  // one index.
  std::size_t from = std::min(image.size(), k * kJournalUnit);
  std::size_t to = std::min(image.size(), from + kJournalUnit);
  return image.subspan(from, to - from);
}

bool SameUnit(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t k) {
  auto x = Unit(a, k), y = Unit(b, k);
  // Sizes come first because std::equal takes its length from x alone. A unit that one image lacks
  // therefore always differs from the other's.
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}

// Units of one run lie all inside or all outside each image, so that the
// bytes a run holds follow from its place and the two sizes.
int Zone(std::size_t k, std::size_t before_units, std::size_t after_units) {
  // The result is 3 inside both images, 1 only in the one before, 2 only in the one after.
  // Shrinking from 5 units to 3 gives 3 for unit 2 and 1 for unit 3.
  return (k < before_units ? 1 : 0) + (k < after_units ? 2 : 0);
}

// Rebuilds an entry from a body whose frame checksum already held; a body that still makes no
// sense gives nothing, and ParseJournal then stops there.
std::optional<JournalEntry> DecodeBody(std::span<const std::uint8_t> body, JournalDepth depth) {
  if (body.size() < kFixedBody) return std::nullopt;
  Reader r(body);
  if (r.U8() != kVersion) return std::nullopt;
  JournalEntry e;
  std::uint8_t op = r.U8();
  // kCut is the upper bound, so an operation numbered above it would make its entry, and the rest
  // of the journal, count as damaged unless this test moves along.
  if (op < 1 || op > static_cast<std::uint8_t>(JournalOperation::kCut)) return std::nullopt;
  e.operation = static_cast<JournalOperation>(op);
  e.number = r.U32();
  e.time = r.I64();
  e.detail = r.U32();
  e.before_size = r.U32();
  e.before_crc = r.U32();
  e.after_size = r.U32();
  e.after_crc = r.U32();
  if (e.before_size > kMaxBody || e.after_size > kMaxBody) return std::nullopt;
  const std::uint32_t raw_size = r.U32();
  // Heads come back with runs empty, and a fault inside the deflated part goes unnoticed at this
  // depth.
  if (depth == JournalDepth::kHeads) return e;
  std::optional<std::vector<std::uint8_t>> raw = Inflate(body.subspan(kFixedBody), raw_size);
  if (!raw || raw->size() < 4) return std::nullopt;
  Reader rr(*raw);
  std::uint32_t runs = rr.U32();
  for (std::uint32_t i = 0; i < runs; ++i) {
    if (!rr.Has(kRunHead)) return std::nullopt;
    JournalRun run;
    run.first = rr.U32();
    run.count = rr.U32();
    // An empty run is never produced by DiffImages. The upper bounds keep (first + count) * 19
    // below 2^32, so the offsets in BytesOfUnits cannot wrap even where size_t has 32 bits.
    if (run.count == 0 || run.first > kMaxBody || run.count > kMaxBody) return std::nullopt;
    // The byte lengths are not stored: they follow from the place of the run and the image sizes.
    // A run of 2 units past a shorter old image has nb = 0 and, with whole units, na = 38.
    std::size_t nb = BytesOfUnits(e.before_size, run.first, run.count);
    std::size_t na = BytesOfUnits(e.after_size, run.first, run.count);
    if (!rr.Has(nb + na)) return std::nullopt;
    run.before = rr.Bytes(nb);
    run.after = rr.Bytes(na);
    e.runs.push_back(std::move(run));
  }
  // Bytes left over mean that the count of runs and their contents disagree.
  if (!rr.AtEnd()) return std::nullopt;
  return e;
}

// `image` of `from_size` bytes becomes the one of `to_size` bytes whose run
// bytes are `pick` of each run.
template <typename Pick>
std::optional<std::vector<std::uint8_t>> Apply(const JournalEntry& e, std::span<const std::uint8_t> image,
                                               std::uint32_t from_size, std::uint32_t from_crc, std::uint32_t to_size,
                                               std::uint32_t to_crc, Pick pick) {
  // The runs hold only what changed, so on any other image they would produce a mixture of two
  // states.
  if (image.size() != from_size || ImageChecksum(image) != from_crc) return std::nullopt;
  std::vector<std::uint8_t> out(image.begin(), image.end());
  // Cuts the image or extends it with zeros. The zeros are provisional: units that the starting
  // image lacked always differ, so a run from DiffImages fills them.
  out.resize(to_size, 0);
  for (const JournalRun& run : e.runs) {
    const std::vector<std::uint8_t>& bytes = pick(run);
    std::size_t at = static_cast<std::size_t>(run.first) * kJournalUnit;
    // A run outside the target image has no bytes and must be skipped before the bounds test.
    // Shrinking to 50 bytes leaves a run at unit 3, offset 57, which would otherwise be refused.
    if (bytes.empty()) continue;
    if (at + bytes.size() > out.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Proves that the runs really lead to the recorded image. It also stops an entry read with
  // kHeads from passing as applied when its bytes had changed.
  if (ImageChecksum(out) != to_crc) return std::nullopt;
  return out;
}

}  // namespace

std::string OperationName(JournalOperation operation) {
  // There is no default label, so compilers that warn about unhandled enumerators point here when
  // an operation is added; OperationKey has the same form and needs the same addition.
  switch (operation) {
    case JournalOperation::kNewSession: return "новая сессия";
    case JournalOperation::kEntry: return "ввод бланка";
    case JournalOperation::kCorrection: return "корректировка бланка";
    case JournalOperation::kRecount: return "пересчет сессии";
    case JournalOperation::kCompensation: return "компенсация";
    case JournalOperation::kPairNumbers: return "номера пар";
    case JournalOperation::kSeatingCopy: return "копия рассадки";
    case JournalOperation::kImport: return "импорт бланка";
    case JournalOperation::kToolRecount: return "bridgetool recount";
    case JournalOperation::kToolScore: return "bridgetool score";
    case JournalOperation::kUndo: return "отмена";
    case JournalOperation::kCut: return "журнал сокращен";
  }
  return "?";
}

std::string OperationKey(JournalOperation operation) {
  switch (operation) {
    case JournalOperation::kNewSession: return "new-session";
    case JournalOperation::kEntry: return "entry";
    case JournalOperation::kCorrection: return "correction";
    case JournalOperation::kRecount: return "recount";
    case JournalOperation::kCompensation: return "compensation";
    case JournalOperation::kPairNumbers: return "pair-numbers";
    case JournalOperation::kSeatingCopy: return "seating-copy";
    case JournalOperation::kImport: return "import";
    case JournalOperation::kToolRecount: return "tool-recount";
    case JournalOperation::kToolScore: return "tool-score";
    case JournalOperation::kUndo: return "undo";
    case JournalOperation::kCut: return "cut";
  }
  return "?";
}

std::uint32_t ImageChecksum(std::span<const std::uint8_t> image) { return Crc(image); }

// Walks both images unit by unit up to the longer one. Going from 3 units to 5 with unit 1 changed
// gives two runs: first 1, count 1, and first 3, count 2 with nothing before. Equal images give an
// entry without runs.
JournalEntry DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  JournalEntry e;
  e.before_size = static_cast<std::uint32_t>(before.size());
  e.after_size = static_cast<std::uint32_t>(after.size());
  e.before_crc = ImageChecksum(before);
  e.after_crc = ImageChecksum(after);
  const std::size_t bu = Units(before.size()), au = Units(after.size());
  const std::size_t units = std::max(bu, au);
  std::size_t k = 0;
  while (k < units) {
    if (SameUnit(before, after, k)) {
      ++k;
      continue;
    }
    const int zone = Zone(k, bu, au);
    JournalRun run;
    run.first = static_cast<std::uint32_t>(k);
    // The condition already holds for the starting k, so each run takes at least one unit and the
    // outer loop advances. A change of zone closes the run even if the next unit differs too.
    while (k < units && !SameUnit(before, after, k) && Zone(k, bu, au) == zone) {
      auto b = Unit(before, k), a = Unit(after, k);
      run.before.insert(run.before.end(), b.begin(), b.end());
      run.after.insert(run.after.end(), a.begin(), a.end());
      ++k;
    }
    run.count = static_cast<std::uint32_t>(k - run.first);
    e.runs.push_back(std::move(run));
  }
  return e;
}

// The order of the writes is the format, and DecodeBody reads in the same order. A change to
// either needs the other and kFixedBody changed with it.
std::vector<std::uint8_t> EncodeEntry(const JournalEntry& e) {
  Writer body;
  body.U8(kVersion);
  body.U8(static_cast<std::uint8_t>(e.operation));
  body.U32(e.number);
  body.I64(e.time);
  body.U32(e.detail);
  body.U32(e.before_size);
  body.U32(e.before_crc);
  body.U32(e.after_size);
  body.U32(e.after_crc);
  Writer runs;
  runs.U32(static_cast<std::uint32_t>(e.runs.size()));
  for (const JournalRun& run : e.runs) {
    runs.U32(run.first);
    runs.U32(run.count);
    runs.Bytes(run.before);
    runs.Bytes(run.after);
  }
  // The length before deflating, which Inflate needs to size its buffer; the deflated length
  // follows from the length of the body.
  body.U32(static_cast<std::uint32_t>(runs.bytes().size()));
  body.Bytes(Deflate(runs.bytes()));
  Writer out;
  out.Bytes(kMagic);
  out.U32(static_cast<std::uint32_t>(body.bytes().size()));
  out.Bytes(body.bytes());
  // The checksum is computed before its own bytes are appended, so it covers the magic, the length
  // and the body.
  out.U32(Crc(out.bytes()));
  // bytes() returns a reference to a member, so without the move the whole entry would be copied.
  return std::move(out.bytes());
}

JournalRead ParseJournal(std::span<const std::uint8_t> bytes, JournalDepth depth) {
  JournalRead read;
  std::size_t at = 0;
  // Twelve bytes are the magic, the length and the checksum around an empty body. Anything shorter
  // cannot be an entry and is left to the damaged tail.
  while (bytes.size() - at >= kMagic.size() + 8) {
    auto rest = bytes.subspan(at);
    if (!std::equal(kMagic.begin(), kMagic.end(), rest.begin())) break;
    Reader head(rest.subspan(kMagic.size(), 4));
    const std::uint32_t length = head.U32();
    // Settled before the checksum is computed, since the length itself may be garbage and must not
    // reach past the bytes at hand.
    if (length > kMaxBody || rest.size() < kMagic.size() + 4 + std::size_t{length} + 4) break;
    const std::size_t whole = kMagic.size() + 4 + length;
    Reader tail(rest.subspan(whole, 4));
    if (tail.U32() != Crc(rest.first(whole))) break;
    std::optional<JournalEntry> entry = DecodeBody(rest.subspan(kMagic.size() + 4, length), depth);
    if (!entry) break;
    read.entries.push_back(std::move(*entry));
    // A body of 100 bytes gives whole = 108 and moves at by 112. After a break there is no search
    // for a later magic: sound entries behind a broken one count as damaged with it.
    at += whole + 4;
    read.ends.push_back(at);
  }
  read.good_bytes = at;
  read.damaged_bytes = bytes.size() - at;
  return read;
}

// Counts on from the last counted entry, so a pending entry's number is given out again: with
// entries 1 to 5 and the fifth pending, the next is 5. A cut note carries the last removed number,
// which keeps the sequence going after a rotation.
std::uint32_t JournalView::NextNumber() const { return counted == 0 ? 1 : read.entries[counted - 1].number + 1; }

JournalView ViewJournal(std::span<const std::uint8_t> journal, std::span<const std::uint8_t> session,
                        JournalDepth depth) {
  JournalView view;
  view.read = ParseJournal(journal, depth);
  if (view.read.damaged_bytes > 0)
    view.notes.push_back(
        "поврежденный конец журнала (" + std::to_string(view.read.damaged_bytes) + " байт после записи " +
        std::to_string(view.read.entries.empty() ? 0 : view.read.entries.back().number) + ") не учтен");
  view.counted = view.read.entries.size();
  if (view.counted > 0) {
    const JournalEntry& last = view.read.entries.back();
    const std::uint32_t size = static_cast<std::uint32_t>(session.size());
    const std::uint32_t crc = ImageChecksum(session);
    // The image after is tried first, so an entry that changed nothing, such as a cut note with
    // equal before and after, agrees and is not taken for pending. With no entries at all the
    // agreement stays at its default, kAgrees.
    if (last.after_size == size && last.after_crc == crc) {
      view.agreement = JournalAgreement::kAgrees;
    } else if (last.before_size == size && last.before_crc == crc) {
      view.agreement = JournalAgreement::kPending;
      --view.counted;
      view.notes.push_back("запись " + std::to_string(last.number) +
                           " не дошла до файла сессии (прервана до его замены) и не учтена");
    } else {
      view.agreement = JournalAgreement::kDiverged;
      view.notes.push_back("файл сессии изменен помимо журнала после записи " + std::to_string(last.number));
    }
  }
  // Ends before a pending entry as well as before the damaged tail.
  view.counted_bytes = view.counted == 0 ? 0 : view.read.ends[view.counted - 1];
  return view;
}

std::optional<std::vector<std::uint8_t>> ImageBefore(const JournalEntry& e, std::span<const std::uint8_t> after) {
  // Undoing is Apply with the two ends exchanged. The lambda names a reference as its return type
  // to spare a copy of each run's bytes.
  return Apply(e, after, e.after_size, e.after_crc, e.before_size, e.before_crc,
               [](const JournalRun& run) -> const std::vector<std::uint8_t>& { return run.before; });
}

std::optional<std::vector<std::uint8_t>> ImageAfter(const JournalEntry& e, std::span<const std::uint8_t> before) {
  return Apply(e, before, e.before_size, e.before_crc, e.after_size, e.after_crc,
               [](const JournalRun& run) -> const std::vector<std::uint8_t>& { return run.after; });
}

// Undoes entries from the newest down to n + 1: with 5 entries and n = 3 it undoes 5 and 4, and
// with n equal to the last number it returns the session unchanged. The view has to be read with
// kWhole, as the runs are what gets applied.
UndoTarget ImageAfterEntry(const JournalView& view, std::span<const std::uint8_t> session, std::uint32_t n) {
  std::span<const JournalEntry> counted = view.Counted();
  if (counted.empty()) return {std::nullopt, "в журнале нет записей"};
  if (view.agreement == JournalAgreement::kDiverged)
    return {std::nullopt, "файл сессии изменен помимо журнала: вернуться по журналу нельзя"};
  if (n > counted.back().number)
    return {std::nullopt, "записи " + std::to_string(n) + " нет: последняя " + std::to_string(counted.back().number)};
  std::vector<std::uint8_t> image(session.begin(), session.end());
  for (auto e = counted.rbegin(); e != counted.rend() && e->number > n; ++e) {
    // A note numbered 40 still allows n = 40, where the loop ends before reaching it. For n = 39
    // the bytes needed went with the removed entries.
    if (e->operation == JournalOperation::kCut)
      return {std::nullopt, "записи по " + std::to_string(e->number) + " удалены при сокращении журнала"};
    std::optional<std::vector<std::uint8_t>> earlier = ImageBefore(*e, image);
    if (!earlier) return {std::nullopt, "запись " + std::to_string(e->number) + " не сходится с файлом сессии"};
    image = std::move(*earlier);
  }
  return {std::move(image), {}};
}

// Uses only head fields and offsets, so a view read with kHeads is enough. It does not compare the
// journal with limit itself: whatever exceeds half of it is cut whenever this is called.
std::vector<std::uint8_t> RotatedJournal(const JournalView& view, std::span<const std::uint8_t> journal,
                                         std::size_t limit, std::int64_t time) {
  std::span<const JournalEntry> counted = view.Counted();
  const std::size_t keep_bytes = limit / 2;
  // The newest entries that fit into half the limit stay.
  std::size_t first_kept = counted.size();
  // Moves back while the entries from first_kept - 1 on still fit. With ends 100, 250, 400 and
  // limit 500, the last takes 150 and stays, but the last two take 300 against 250, so two are
  // removed. If even the newest is too large, only the note remains.
  while (first_kept > 0) {
    std::size_t from = first_kept - 1 == 0 ? 0 : view.read.ends[first_kept - 2];
    if (view.counted_bytes - from > keep_bytes) break;
    --first_kept;
  }
  JournalEntry cut;
  cut.operation = JournalOperation::kCut;
  cut.time = time;
  if (first_kept == 0) {
    // Nothing needs to go; the journal stays as it is.
    return {journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(view.counted_bytes)};
  }
  const JournalEntry& last_removed = counted[first_kept - 1];
  cut.number = last_removed.number;
  // The first removed entry may be an earlier cut note: the count adds up.
  std::uint32_t removed = 0;
  for (std::size_t i = 0; i < first_kept; ++i)
    removed += counted[i].operation == JournalOperation::kCut ? counted[i].detail : 1;
  cut.detail = removed;
  // The note changes nothing, so both sides are the image after the last removed entry. That is
  // where the next kept entry starts, and if none is kept ViewJournal can still match the note
  // with the session.
  cut.before_size = cut.after_size = last_removed.after_size;
  cut.before_crc = cut.after_crc = last_removed.after_crc;
  std::vector<std::uint8_t> out = EncodeEntry(cut);
  const std::size_t from = view.read.ends[first_kept - 1];
  // Kept entries are copied as bytes, not encoded anew, so their checksums stay valid and their
  // runs need not have been read.
  out.insert(out.end(), journal.begin() + static_cast<std::ptrdiff_t>(from),
             journal.begin() + static_cast<std::ptrdiff_t>(view.counted_bytes));
  return out;
}

}  // namespace scorer
