// Feeds arbitrary bytes to the readers of reals, strings and record files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/fields.h"
#include "common/archive/real48.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "fuzz/scratch.h"

namespace {

std::string ScratchFile() { return (fuzzing::ScratchDir::Get() / "records.dat").string(); }

}  // namespace

// Each block needs its own minimum of input and reads from the start of the same bytes. A broken
// rule traps, while a RunTimeError from the record files is an accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace archive;
  if (size >= 6) {
    long double value = DecodeReal48(data);
    // Compares the decoded values, not the bytes, so only the number has to survive the round
    // trip.
    Real48Bytes again = EncodeReal48(value);
    if (DecodeReal48(again) != value) __builtin_trap();
  }
  if (size >= 1) {
    // Gives a capacity of 0 to 80; the field needs one byte more than that.
    std::size_t capacity = data[0] % 81;
    if (size >= capacity + 1) {
      std::string text = GetString(ConstBytes(data, size), 0, capacity);
      if (text.size() > capacity) __builtin_trap();
      (void)ToUtf8(text);
    }
  }
  (void)ToCp866(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)SplitTextLines(std::string_view(reinterpret_cast<const char*>(data), size), 74);

  fuzzing::ScratchDir::Get().Write("records.dat", data, size);
  // The try surrounds the whole loop, so the first error also skips the remaining record sizes.
  try {
    for (std::size_t record_size : {3u, 19u, 28u, 161u, 476u}) {
      TypedFile file = TypedFile::OpenReadOnly(ScratchFile(), record_size);
      std::size_t count = file.Count();
      if (count * record_size > size) __builtin_trap();
      for (std::size_t k = 0; k < count; ++k) (void)file.Read(k);
    }
  } catch (const RunTimeError&) {
  }
  return 0;
}
