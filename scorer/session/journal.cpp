/*
 * Encodes, reads and replays the journal of a session file. DiffImages turns two images into runs
 * of changed units, and EncodeEntry frames them with lengths and a CRC-32. ParseJournal reads
 * entries from the front up to the first that does not hold together, SalvageJournal goes on past
 * damage, and ParseLastEntry works from the end. ViewJournal compares what was read with the
 * session file and decides how many entries count; ImageAfterEntry and RotatedJournal build on
 * that view. The sizes and checksums of the images on both sides of an entry tie neighbouring
 * entries and the file together.
 */
#include "scorer/session/journal.h"

#include <libdeflate.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace scorer {
namespace {

// The entries of the first journals: no trailing length, runs deflated.
constexpr std::array<std::uint8_t, 4> kMagicV1 = {'J', 'R', 'N', 0x1A};
// Differs from kMagicV1 in the last byte alone; NextSoundEntry relies on the first three being
// common to both.
constexpr std::array<std::uint8_t, 4> kMagic = {'J', 'R', 'N', 0x1B};
constexpr std::uint8_t kVersion = 2;
// 34 bytes: version, operation, number, time, detail, then size and checksum of the image before
// and of the one after.
constexpr std::size_t kHeadFields = 1 + 1 + 4 + 8 + 4 + 4 * 4;  // up to the files (version 2) or the runs' size
// The run's first unit and its count, 4 bytes each.
constexpr std::size_t kRunHead = 8;
// No session file reaches this: 38 x 84 records of 19 bytes, twice, with room.
constexpr std::uint32_t kMaxBody = 1u << 24;
// zstd at its default level: a change of every record of the largest
// session (120 KB of runs) compresses in about 0.2 ms to 12 KB, where zlib's
// best level took 16 ms for 29 KB and its fastest 0.8 ms for 32 KB; zstd's
// fastest level is hardly faster (0.19 ms) and its entries half as large
// again, so that the journal would keep less history under its limit.
constexpr int kZstdLevel = 3;
// Its tables at 2^12 entries instead of the 2^17 it takes for such an
// input: a command of bridgetool compresses one entry in a process started
// for it, where the default tables (768 KB) cost more in fresh pages of
// memory than the compression itself. With these (32 KB) a recount of the
// largest session to IMPs takes some 0.4 ms less and its entry is a little
// smaller (19.9 KB, not 20.5); a program that compresses many such entries
// in one run, reusing the memory, would be quicker with the default ones.
constexpr int kZstdTableLog = 12;

// The two framings: magic, length, body, [length,] CRC-32.
struct Framing {
  std::size_t trailer;  // bytes after the body
};
// The trailer is 8 bytes (length again and CRC) in the current framing and 4 (CRC alone) in the
// first one. EntryAt also tells the two apart by this number.
std::optional<Framing> FramingOf(std::span<const std::uint8_t> start) {
  if (start.size() < 4) return std::nullopt;
  if (std::equal(kMagic.begin(), kMagic.end(), start.begin())) return Framing{8};
  if (std::equal(kMagicV1.begin(), kMagicV1.end(), start.begin())) return Framing{4};
  return std::nullopt;
}
constexpr std::size_t kFrameHead = 8;  // magic and length

// Appends integers with the low byte first whatever the machine's own order; Reader takes them
// back the same way.
class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Goes through the unsigned type, so that a negative time keeps its bit pattern and I64 of
  // Reader restores it.
  void I64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The reading methods do not check the bounds: a caller must ask Has, or know the size, before it
// reads.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Subtracting from the size, instead of adding n to at_, keeps a huge n from wrapping round and
  // passing the test.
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
  std::size_t At() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// zlib's CRC-32 of the bytes.
std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
}

// The runs of an entry are kept compressed: the records before an entry are
// mostly the defaults of a new session, and neighbouring records alike.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> raw) {
  // The bound is the worst case for this input, so the packed bytes fit; out is cut to the real
  // size afterwards.
  std::vector<std::uint8_t> out(ZSTD_compressBound(raw.size()));
  const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), &ZSTD_freeCCtx);
  if (!context) throw std::bad_alloc();
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kZstdLevel);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_hashLog, kZstdTableLog);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_chainLog, kZstdTableLog);
  const std::size_t size = ZSTD_compress2(context.get(), out.data(), out.size(), raw.data(), raw.size());
  if (ZSTD_isError(size)) throw std::bad_alloc();
  out.resize(size);
  return out;
}

std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> packed, std::uint32_t raw_size,
                                                    std::uint8_t version) {
  // raw_size was read from the file, so it is limited before memory is taken for it.
  if (raw_size > kMaxBody) return std::nullopt;
  std::vector<std::uint8_t> out(raw_size);
  if (version == 1) {
    uLongf size = raw_size;
    // Version 1 was packed with zlib, later entries with zstd. Both must yield exactly raw_size
    // bytes; fewer count as a failure too.
    if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw_size)
      return std::nullopt;
    return out;
  }
  const std::size_t size = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
  if (ZSTD_isError(size) || size != raw_size) return std::nullopt;
  return out;
}

// Rounds up, as the last unit may be partial: an image of kJournalUnit + 1 bytes has 2 units.
std::size_t Units(std::size_t size) { return (size + kJournalUnit - 1) / kJournalUnit; }

// The bytes of units [first, first + count) that an image of `size` bytes has.
std::size_t BytesOfUnits(std::size_t size, std::size_t first, std::size_t count) {
  // Both ends are clamped to the image, so units past its end add nothing. With an image of 2
  // units and 5 bytes, units [2, 4) hold 5 bytes.
  std::size_t from = std::min(size, first * kJournalUnit);
  std::size_t to = std::min(size, (first + count) * kJournalUnit);
  return to - from;
}

// Shorter than a unit at the end of the image, and empty for a k beyond it.
std::span<const std::uint8_t> Unit(std::span<const std::uint8_t> image, std::size_t k) {
  std::size_t from = std::min(image.size(), k * kJournalUnit);
  std::size_t to = std::min(image.size(), from + kJournalUnit);
  return image.subspan(from, to - from);
}

// The sizes are compared as well, so a unit that one image lacks or holds in part differs even if
// the bytes present agree.
bool SameUnit(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t k) {
  auto x = Unit(a, k), y = Unit(b, k);
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}

// Units of one run lie all inside or all outside each image, so that the
// bytes a run holds follow from its place and the two sizes.
int Zone(std::size_t k, std::size_t before_units, std::size_t after_units) {
  // 3 for a unit in both images, 1 for the before alone, 2 for the after alone. With 3 units
  // before and 5 after, units 0 to 2 give 3, and units 3 and 4 give 2.
  return (k < before_units ? 1 : 0) + (k < after_units ? 2 : 0);
}

// current comes from the framing, and the version in the body must match it. The fields are read
// in the order in which EncodeEntry writes them, so a change to one needs the same change in the
// other.
std::optional<JournalEntry> DecodeBody(std::span<const std::uint8_t> body, JournalDepth depth, bool current) {
  if (body.size() < kHeadFields) return std::nullopt;
  Reader r(body);
  const std::uint8_t version = r.U8();
  if (version != (current ? kVersion : 1)) return std::nullopt;
  JournalEntry e;
  std::uint8_t op = r.U8();
  // kSetAside is the highest operation accepted; one numbered after it would be refused until this
  // bound moves.
  if (op < 1 || op > static_cast<std::uint8_t>(JournalOperation::kSetAside)) return std::nullopt;
  e.operation = static_cast<JournalOperation>(op);
  e.number = r.U32();
  e.time = r.I64();
  e.detail = r.U32();
  e.before_size = r.U32();
  e.before_crc = r.U32();
  e.after_size = r.U32();
  e.after_crc = r.U32();
  // These sizes later set the length of a rebuilt image in Apply, so they are limited here.
  if (e.before_size > kMaxBody || e.after_size > kMaxBody) return std::nullopt;
  if (version >= 2) {
    if (!r.Has(1)) return std::nullopt;
    for (std::uint8_t files = r.U8(); files > 0; --files) {
      if (!r.Has(1)) return std::nullopt;
      const std::uint8_t length = r.U8();
      // The name is followed by 8 bytes, the companion's size and checksum; all of it is checked
      // at once before anything is read.
      if (!r.Has(std::size_t{length} + 8)) return std::nullopt;
      JournalFile file;
      const std::vector<std::uint8_t> name = r.Bytes(length);
      file.name.assign(name.begin(), name.end());
      file.size = r.U32();
      file.crc = r.U32();
      e.files.push_back(std::move(file));
    }
  }
  if (!r.Has(4)) return std::nullopt;
  const std::uint32_t raw_size = r.U32();
  // Heads are returned without unpacking. Such an entry has no runs, so ImageBefore and ImageAfter
  // cannot rebuild a changed image from it.
  if (depth == JournalDepth::kHeads) return e;
  std::optional<std::vector<std::uint8_t>> raw = Decompress(body.subspan(r.At()), raw_size, version);
  if (!raw || raw->size() < 4) return std::nullopt;
  Reader rr(*raw);
  std::uint32_t runs = rr.U32();
  // The count needs no limit of its own: every pass demands at least a run head, so a count too
  // large ends at Has.
  for (std::uint32_t i = 0; i < runs; ++i) {
    if (!rr.Has(kRunHead)) return std::nullopt;
    JournalRun run;
    run.first = rr.U32();
    run.count = rr.U32();
    if (run.count == 0 || run.first > kMaxBody || run.count > kMaxBody) return std::nullopt;
    // For a run beyond the end of the shorter image one of the two is 0, and that side of the run
    // stays empty.
    std::size_t nb = BytesOfUnits(e.before_size, run.first, run.count);
    std::size_t na = BytesOfUnits(e.after_size, run.first, run.count);
    if (!rr.Has(nb + na)) return std::nullopt;
    run.before = rr.Bytes(nb);
    run.after = rr.Bytes(na);
    e.runs.push_back(std::move(run));
  }
  // Bytes left over after the last run mean that the count and the data disagree.
  if (!rr.AtEnd()) return std::nullopt;
  return e;
}

// `image` of `from_size` bytes becomes the one of `to_size` bytes whose run
// bytes are `pick` of each run.
template <typename Pick>
std::optional<std::vector<std::uint8_t>> Apply(const JournalEntry& e, std::span<const std::uint8_t> image,
                                               std::uint32_t from_size, std::uint32_t from_crc, std::uint32_t to_size,
                                               std::uint32_t to_crc, Pick pick) {
  // Runs make sense only on the image they were taken from, so size and checksum of the start are
  // tested before a byte is changed.
  if (image.size() != from_size || ImageChecksum(image) != from_crc) return std::nullopt;
  std::vector<std::uint8_t> out(image.begin(), image.end());
  // Cuts the image or extends it with zeros. The zeros are provisional: units that the other image
  // lacks differ by size, so DiffImages put them into runs.
  out.resize(to_size, 0);
  for (const JournalRun& run : e.runs) {
    const std::vector<std::uint8_t>& bytes = pick(run);
    std::size_t at = static_cast<std::size_t>(run.first) * kJournalUnit;
    // A run outside the target image has no bytes for it, and its place may lie past the end of
    // out. It must be skipped before the bounds test, which would refuse it.
    if (bytes.empty()) continue;
    if (at + bytes.size() > out.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The result is tested like the start, so a run with wrong bytes gives nothing rather than a
  // wrong image.
  if (ImageChecksum(out) != to_crc) return std::nullopt;
  return out;
}

}  // namespace

std::string OperationName(JournalOperation operation) {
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
    case JournalOperation::kSetAside: return "журнал начат заново";
  }
  return "?";
}

// Needs a case for the same operations as OperationName; one missing from either switch comes out
// as "?".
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
    case JournalOperation::kSetAside: return "set-aside";
  }
  return "?";
}

std::uint32_t ImageChecksum(std::span<const std::uint8_t> image) { return Crc(image); }

// Checksums both images; a caller that already knows the checksums passes them to the other
// overload, which takes them as given.
JournalEntry DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  return DiffImages(before, after, ImageChecksum(before), ImageChecksum(after));
}

// A run is a longest stretch of differing units within one zone. With 3 whole units before and 5
// after, where unit 2 has changed too, the runs are unit 2 alone and then units 3 and 4 with an
// empty before. Equal images give no runs.
JournalEntry DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                        std::uint32_t before_crc, std::uint32_t after_crc) {
  JournalEntry e;
  e.before_size = static_cast<std::uint32_t>(before.size());
  e.after_size = static_cast<std::uint32_t>(after.size());
  e.before_crc = before_crc;
  e.after_crc = after_crc;
  const std::size_t bu = Units(before.size()), au = Units(after.size());
  const std::size_t units = std::max(bu, au);
  // Most of two images of one session are alike: stretches of whole units
  // alike are passed over in one comparison each.
  constexpr std::size_t kStretch = 64;
  // Counts the units whole in both images, so the memcmp below stays inside the shorter one.
  const std::size_t common = std::min(before.size(), after.size()) / kJournalUnit;
  std::size_t k = 0;
  while (k < units) {
    // k need not be a multiple of 64 here: after a difference the next stretch starts wherever k
    // stands. A stretch with any difference is gone through unit by unit.
    if (k + kStretch <= common &&
        std::memcmp(before.data() + k * kJournalUnit, after.data() + k * kJournalUnit, kStretch * kJournalUnit) == 0) {
      k += kStretch;
      continue;
    }
    if (SameUnit(before, after, k)) {
      ++k;
      continue;
    }
    const int zone = Zone(k, bu, au);
    JournalRun run;
    run.first = static_cast<std::uint32_t>(k);
    // The run ends where the zone changes, even if the units go on differing; DecodeBody could not
    // derive its byte counts otherwise.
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

// Writes the current version whatever framing the entry was read from.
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
  // The number of files and the length of a name are one byte each. The loop stops at the same 255
  // as the count, or the reader would take a surplus file for the size of the runs.
  body.U8(static_cast<std::uint8_t>(std::min<std::size_t>(e.files.size(), 255)));
  for (std::size_t i = 0; i < e.files.size() && i < 255; ++i) {
    const JournalFile& file = e.files[i];
    const std::size_t length = std::min<std::size_t>(file.name.size(), 255);
    body.U8(static_cast<std::uint8_t>(length));
    body.Bytes({reinterpret_cast<const std::uint8_t*>(file.name.data()), length});
    body.U32(file.size);
    body.U32(file.crc);
  }
  Writer runs;
  runs.U32(static_cast<std::uint32_t>(e.runs.size()));
  for (const JournalRun& run : e.runs) {
    runs.U32(run.first);
    runs.U32(run.count);
    runs.Bytes(run.before);
    runs.Bytes(run.after);
  }
  // The unpacked size goes in front; the packed size is not stored, since the packed bytes reach
  // to the end of the body.
  body.U32(static_cast<std::uint32_t>(runs.bytes().size()));
  body.Bytes(Compress(runs.bytes()));
  Writer out;
  out.Bytes(kMagic);
  out.U32(static_cast<std::uint32_t>(body.bytes().size()));
  out.Bytes(body.bytes());
  // The length stands behind the body as well, so that ParseLastEntry can find the start of the
  // entry from the end of the file.
  out.U32(static_cast<std::uint32_t>(body.bytes().size()));
  // Covers the magic, both lengths and the body, and so has to be written last.
  out.U32(Crc(out.bytes()));
  return std::move(out.bytes());
}

namespace {

// The entry at the start of `rest`, and its size on the disk; nothing when
// none holds together there.
std::optional<std::pair<JournalEntry, std::size_t>> EntryAt(std::span<const std::uint8_t> rest, JournalDepth depth) {
  std::optional<Framing> framing = FramingOf(rest);
  if (!framing || rest.size() < kFrameHead) return std::nullopt;
  const std::uint32_t length = Reader(rest.subspan(4, 4)).U32();
  const std::size_t whole = kFrameHead + std::size_t{length} + framing->trailer;
  // Refuses a length that is too large or runs past the data before the trailer is read at a place
  // that depends on it.
  if (length > kMaxBody || rest.size() < whole) return std::nullopt;
  const bool current = framing->trailer == 8;
  if (current && Reader(rest.subspan(whole - 8, 4)).U32() != length) return std::nullopt;
  // The CRC is tested before the body is decoded, so DecodeBody sees the bytes as they were
  // written.
  if (Reader(rest.subspan(whole - 4, 4)).U32() != Crc(rest.first(whole - 4))) return std::nullopt;
  std::optional<JournalEntry> entry = DecodeBody(rest.subspan(kFrameHead, length), depth, current);
  if (!entry) return std::nullopt;
  return std::make_pair(std::move(*entry), whole);
}

// Where the next entry that holds together starts in `bytes`, from `from` on.
std::optional<std::size_t> NextSoundEntry(std::span<const std::uint8_t> bytes, std::size_t from) {
  // The three letters may occur by chance inside packed data, so a match counts only when a whole
  // entry with a right CRC starts there.
  for (std::size_t at = from; at + kFrameHead <= bytes.size(); ++at) {
    if (bytes[at] != 'J' || bytes[at + 1] != 'R' || bytes[at + 2] != 'N') continue;
    if (EntryAt(bytes.subspan(at), JournalDepth::kHeads)) return at;
  }
  return std::nullopt;
}

// The start of an entry cut short, and nothing else: what an append that did
// not end leaves behind.
bool IsTornTail(std::span<const std::uint8_t> rest) {
  // With fewer than 4 bytes left, as many of the magic as there are get compared.
  const std::size_t head = std::min<std::size_t>(rest.size(), 4);
  const bool magic_start = std::equal(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(head), kMagic.begin()) ||
                           std::equal(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(head), kMagicV1.begin());
  if (!magic_start) return false;
  if (rest.size() < kFrameHead) return true;
  const std::uint32_t length = Reader(rest.subspan(4, 4)).U32();
  const std::size_t trailer = rest[3] == kMagic[3] ? 8 : 4;
  // A whole entry that does not hold together was damaged, not cut short.
  if (length > kMaxBody || rest.size() >= kFrameHead + std::size_t{length} + trailer) return false;
  // A damaged length can look like a cut: if 100 has become 60000 and 5000 bytes remain, the entry
  // seems unfinished. A sound entry found further on shows that the damage lies in the middle.
  return !NextSoundEntry(rest, 1);
}

}  // namespace

// ends[i] is the offset just past entry i. Entries of 100 and 150 bytes followed by 7 torn bytes
// give ends 100 and 250, good_bytes 250 and damaged_bytes 7.
JournalRead ParseJournal(std::span<const std::uint8_t> bytes, JournalDepth depth) {
  JournalRead read;
  std::size_t at = 0;
  while (std::optional<std::pair<JournalEntry, std::size_t>> entry = EntryAt(bytes.subspan(at), depth)) {
    read.entries.push_back(std::move(entry->first));
    at += entry->second;
    read.ends.push_back(at);
  }
  read.good_bytes = at;
  read.damaged_bytes = bytes.size() - at;
  if (read.damaged_bytes > 0)
    read.damage = IsTornTail(bytes.subspan(at)) ? JournalDamage::kTornTail : JournalDamage::kMiddle;
  return read;
}

SalvagedJournal SalvageJournal(std::span<const std::uint8_t> bytes) {
  SalvagedJournal out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (std::optional<std::pair<JournalEntry, std::size_t>> entry = EntryAt(bytes.subspan(at), JournalDepth::kWhole)) {
      out.entries.push_back(std::move(entry->first));
      at += entry->second;
      continue;
    }
    // Starts one byte on, so the loop advances even when the entry at this place has a sound head
    // but runs that do not unpack.
    const std::optional<std::size_t> next = NextSoundEntry(bytes, at + 1);
    const std::size_t end = next.value_or(bytes.size());
    out.notes.push_back("поврежденная часть журнала (" + std::to_string(end - at) + " байт после записи " +
                        std::to_string(out.entries.empty() ? 0 : out.entries.back().number) + ") пропущена");
    at = end;
  }
  return out;
}

// Reads the newest entry without the rest of the journal. When the tail is too short, more is set
// and size tells how much is needed: a length of 500 gives 516 bytes, so a tail of 400 asks for
// more.
LastEntry ParseLastEntry(std::span<const std::uint8_t> tail) {
  LastEntry last;
  if (tail.size() < kLastEntryProbe) return last;
  const std::uint32_t length = Reader(tail.subspan(tail.size() - 8, 4)).U32();
  if (length > kMaxBody) return last;
  last.size = kFrameHead + std::size_t{length} + 8;
  if (tail.size() < last.size) {
    last.more = true;
    return last;
  }
  std::span<const std::uint8_t> bytes = tail.subspan(tail.size() - last.size);
  // An entry of the first framing has no length before its CRC, so the number read above was part
  // of its body; the magic rules that out.
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return last;
  if (std::optional<std::pair<JournalEntry, std::size_t>> entry = EntryAt(bytes, JournalDepth::kHeads))
    last.entry = std::move(entry->first);
  return last;
}

// Counts on from the last counted entry, so the number of an entry that did not reach the file is
// given out again.
std::uint32_t JournalView::NextNumber() const { return counted == 0 ? 1 : read.entries[counted - 1].number + 1; }

JournalAgreement AgreementOf(const JournalEntry& last, std::span<const std::uint8_t> session) {
  const auto size = static_cast<std::uint32_t>(session.size());
  const std::uint32_t crc = ImageChecksum(session);
  // Tested before the pending case: a cut note has the same image on both sides, and a file equal
  // to it must count as agreeing.
  if (last.after_size == size && last.after_crc == crc) return JournalAgreement::kAgrees;
  if (last.before_size == size && last.before_crc == crc) return JournalAgreement::kPending;
  return JournalAgreement::kDiverged;
}

namespace {

bool LeadsTo(const JournalEntry& earlier, const JournalEntry& later) {
  return earlier.after_size == later.before_size && earlier.after_crc == later.before_crc;
}

// The entries one step appends together (CommitSessionSteps) follow one
// another image by image and carry the step's one time: when the file is
// the image the first of the last such entries starts from, none of them
// reached it.
std::optional<std::size_t> FirstOfPendingStep(std::span<const JournalEntry> entries,
                                              std::span<const std::uint8_t> session) {
  const JournalEntry& last = entries.back();
  // Starts at the last entry but one, as the caller has already tested the last. If entries 5 to 7
  // share one time and the file is the image before 5, the loop passes 6 and returns the index of
  // 5.
  for (std::size_t j = entries.size() - 1; j-- > 0;) {
    // Another time or a gap between the images ends the step, and the file then counts as
    // diverged.
    if (entries[j].time != last.time || !LeadsTo(entries[j], entries[j + 1])) return std::nullopt;
    if (AgreementOf(entries[j], session) == JournalAgreement::kPending) return j;
  }
  return std::nullopt;
}

}  // namespace

JournalView ViewJournal(std::span<const std::uint8_t> journal, std::span<const std::uint8_t> session,
                        JournalDepth depth) {
  JournalView view;
  view.read = ParseJournal(journal, depth);
  const std::string after_entry = std::to_string(view.read.entries.empty() ? 0 : view.read.entries.back().number);
  if (view.read.damage == JournalDamage::kTornTail)
    view.notes.push_back("оборванный конец журнала (" + std::to_string(view.read.damaged_bytes) +
                         " байт после записи " + after_entry + ") не учтен");
  else if (view.read.damage == JournalDamage::kMiddle)
    view.notes.push_back("журнал поврежден после записи " + after_entry + " (" +
                         std::to_string(view.read.damaged_bytes) + " байт за ней не прочитаны)");
  view.counted = view.read.entries.size();
  if (view.counted > 0) {
    const JournalEntry& last = view.read.entries.back();
    view.agreement = AgreementOf(last, session);
    // For a single pending entry this is the last one; a step of several moves it back to the
    // step's first.
    std::size_t first_pending = view.counted - 1;
    if (view.agreement == JournalAgreement::kDiverged) {
      if (std::optional<std::size_t> first = FirstOfPendingStep(view.read.entries, session)) {
        view.agreement = JournalAgreement::kPending;
        first_pending = *first;
      }
    }
    if (view.agreement == JournalAgreement::kPending) {
      // With entries 1 to 5 of which 4 and 5 are pending, first_pending is index 3, so 3 entries
      // count and the note names 4-5.
      view.counted = first_pending;
      view.notes.push_back(first_pending + 1 == view.read.entries.size()
                               ? "запись " + std::to_string(last.number) +
                                     " не дошла до файла сессии (прервана до его замены) и не учтена"
                               : "записи " + std::to_string(view.read.entries[first_pending].number) + "-" +
                                     std::to_string(last.number) +
                                     " не дошли до файла сессии (прерваны до его замены) и не учтены");
    } else if (view.agreement == JournalAgreement::kDiverged) {
      view.notes.push_back("файл сессии изменен помимо журнала после записи " + std::to_string(last.number));
    }
  }
  // The end of the last counted entry; pending entries and damaged bytes lie behind it.
  view.counted_bytes = view.counted == 0 ? 0 : view.read.ends[view.counted - 1];
  return view;
}

std::optional<std::vector<std::uint8_t>> ImageBefore(const JournalEntry& e, std::span<const std::uint8_t> after) {
  return Apply(e, after, e.after_size, e.after_crc, e.before_size, e.before_crc,
               [](const JournalRun& run) -> const std::vector<std::uint8_t>& { return run.before; });
}

std::optional<std::vector<std::uint8_t>> ImageAfter(const JournalEntry& e, std::span<const std::uint8_t> before) {
  return Apply(e, before, e.before_size, e.before_crc, e.after_size, e.after_crc,
               [](const JournalRun& run) -> const std::vector<std::uint8_t>& { return run.after; });
}

// Walks back from the session file, undoing entries with a number above n. With entries 1 to 5 and
// n = 3 it undoes 5, then 4; n equal to the last number gives the session unchanged.
UndoTarget ImageAfterEntry(const JournalView& view, std::span<const std::uint8_t> session, std::uint32_t n) {
  std::span<const JournalEntry> counted = view.Counted();
  if (counted.empty()) return {std::nullopt, "в журнале нет записей"};
  if (view.agreement == JournalAgreement::kDiverged)
    return {std::nullopt, "файл сессии изменен помимо журнала: вернуться по журналу нельзя"};
  if (n > counted.back().number)
    return {std::nullopt, "записи " + std::to_string(n) + " нет: последняя " + std::to_string(counted.back().number)};
  std::vector<std::uint8_t> image(session.begin(), session.end());
  for (auto e = counted.rbegin(); e != counted.rend() && e->number > n; ++e) {
    // A cut note bears the number of the last entry removed. For a note numbered 40, n = 40 stops
    // before reaching it and succeeds, while n = 39 needs an entry that is gone.
    if (e->operation == JournalOperation::kCut)
      return {std::nullopt, "записи по " + std::to_string(e->number) + " удалены при сокращении журнала"};
    if (e->operation == JournalOperation::kSetAside)
      return {std::nullopt, "записи до " + std::to_string(e->number) + " в отложенном поврежденном журнале " +
                                (e->files.empty() ? std::string("?") : e->files.front().name)};
    std::optional<std::vector<std::uint8_t>> earlier = ImageBefore(*e, image);
    if (!earlier) return {std::nullopt, "запись " + std::to_string(e->number) + " не сходится с файлом сессии"};
    image = std::move(*earlier);
  }
  return {std::move(image), {}};
}

// Returns the bytes of a shorter journal: a cut note in place of the oldest entries, then the
// newest ones unchanged. The view must have been made from this same journal, because its offsets
// are used to slice it.
std::vector<std::uint8_t> RotatedJournal(const JournalView& view, std::span<const std::uint8_t> journal,
                                         std::size_t limit, std::int64_t time) {
  std::span<const JournalEntry> counted = view.Counted();
  const std::size_t keep_bytes = limit / 2;
  // The newest entries that fit into half the limit stay.
  std::size_t first_kept = counted.size();
  while (first_kept > 0) {
    // The start of the entry under test. With a limit of 1000 and ends at 300, 600 and 900, the
    // last entry takes 300 bytes and stays; the one before would make 600, over 500, so two
    // entries go.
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
  // Numbering goes on from here even if no entry is kept, which happens when the newest alone
  // exceeds half the limit.
  cut.number = last_removed.number;
  // The first removed entry may be an earlier cut note: the count adds up.
  std::uint32_t removed = 0;
  // An earlier note counts with its own total: a note for 30 entries and 5 ordinary ones make 35.
  for (std::size_t i = 0; i < first_kept; ++i)
    removed += counted[i].operation == JournalOperation::kCut ? counted[i].detail : 1;
  cut.detail = removed;
  // Both sides are the image the last removed entry led to. The first kept entry starts from it,
  // and if none is kept it is what the file is compared with.
  cut.before_size = cut.after_size = last_removed.after_size;
  cut.before_crc = cut.after_crc = last_removed.after_crc;
  std::vector<std::uint8_t> out = EncodeEntry(cut);
  const std::size_t from = view.read.ends[first_kept - 1];
  // The kept entries are copied byte for byte, so they keep the framing they had; anything behind
  // the counted ones is dropped.
  out.insert(out.end(), journal.begin() + static_cast<std::ptrdiff_t>(from),
             journal.begin() + static_cast<std::ptrdiff_t>(view.counted_bytes));
  return out;
}

}  // namespace scorer
