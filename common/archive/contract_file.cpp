/*
 * Keeps the contracts of a session as one flat run of ten-byte strings, found by traveller and
 * record. Two functions work on bytes in memory; those that take a directory read the whole file
 * and pass it through them. Both reading and writing go through EnsureContractFile, so even a read
 * creates a missing file. The number of records per traveller must be the same in every call for a
 * file, since it decides where each traveller's block starts.
 */
#include "common/archive/contract_file.h"

#include <algorithm>

#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

std::size_t FirstRecordOf(int traveller, std::size_t records) {
  // With 7 records each, traveller 2 starts at record 7. The clamp to 1 keeps the difference from
  // going negative and wrapping in the unsigned type.
  return static_cast<std::size_t>(std::max(traveller, 1) - 1) * records;
}

}  // namespace

std::string ContractFileName(std::string_view extension) { return "contract." + std::string(extension); }

std::vector<std::uint8_t> EmptyContractFile(int travellers, int records) {
  // Zero bytes serve as empty records because a length byte of 0 is an empty string. Negative
  // counts are taken as 0.
  return std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(travellers, 0)) *
                                       static_cast<std::size_t>(std::max(records, 0)) * kContractRecordSize,
                                   0);
}

std::vector<std::string> ContractsOfTraveller(std::span<const std::uint8_t> file, int traveller, int records) {
  std::vector<std::string> contracts(static_cast<std::size_t>(std::max(records, 0)));
  // Must come before FirstRecordOf, whose clamp would give traveller 0 the contracts of traveller
  // 1.
  if (traveller < 1) return contracts;
  const std::size_t first = FirstRecordOf(traveller, contracts.size());
  const std::size_t whole = file.size() / kContractRecordSize;
  // Only whole records are read: a file of 55 bytes holds 5, and later entries keep their empty
  // strings.
  for (std::size_t r = 0; r < contracts.size() && first + r < whole; ++r)
    contracts[r] = GetString(file, (first + r) * kContractRecordSize, kContractLength);
  return contracts;
}

std::vector<std::uint8_t> WithContractsOfTraveller(std::span<const std::uint8_t> file, int traveller,
                                                   std::span<const std::string> contracts) {
  const std::size_t first = FirstRecordOf(traveller, contracts.size());
  std::vector<std::uint8_t> out(file.begin(), file.end());
  // A partial record at the end is dropped before the file grows, so that
  // every record stays in its place.
  const std::size_t whole = out.size() / kContractRecordSize;
  out.resize(whole * kContractRecordSize);
  // The maximum keeps later travellers when the block lies inside the file. With 6 whole records
  // and 3 contracts for traveller 4, first is 9 and the file grows to 12 records.
  out.resize(std::max(whole, first + contracts.size()) * kContractRecordSize, 0);
  for (std::size_t r = 0; r < contracts.size(); ++r)
    PutString(out, (first + r) * kContractRecordSize, kContractLength, contracts[r]);
  return out;
}

std::filesystem::path EnsureContractFile(const std::filesystem::path& dir, std::string_view extension, int travellers,
                                         int records) {
  // A file that exists is returned as it is, even when its size does not fit travellers and
  // records.
  if (auto found = FindFile(dir, ContractFileName(extension))) return *found;
  std::filesystem::path path = ResolveFile(dir, ContractFileName(extension));
  RewriteFile(path, EmptyContractFile(travellers, records));
  return path;
}

std::vector<std::string> ReadContractsOfTraveller(const std::filesystem::path& dir, std::string_view extension,
                                                  int travellers, int records, int traveller) {
  return ContractsOfTraveller(ReadWholeFile(EnsureContractFile(dir, extension, travellers, records)), traveller,
                              records);
}

void WriteContractsOfTraveller(const std::filesystem::path& dir, std::string_view extension, int travellers,
                               int traveller, std::span<const std::string> contracts) {
  // The caller must pass a full set of contracts, empty ones included, as their number also serves
  // as the records per traveller.
  const int records = static_cast<int>(contracts.size());
  std::filesystem::path path = EnsureContractFile(dir, extension, travellers, records);
  RewriteFile(path, WithContractsOfTraveller(ReadWholeFile(path), traveller, contracts));
}

}  // namespace archive
