// Feeds arbitrary bytes as a classification file, a penalty file, a contract
// file and a deal file to their readers: whatever the bytes, every entry
// read codes back to a file that reads the same, the stable sorts keep
// every entry, a penalty read is a finite number, and a board or traveller
// the file does not hold whole reads as empty.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/archive/contract_file.h"
#include "common/archive/deal_file.h"
#include "common/archive/penalty_file.h"
#include "registry/classification/classification.h"

namespace {

void ClassificationFile(std::span<const std::uint8_t> bytes) {
  std::vector<archive::ClassRecord> entries = registry::DecodeClassFile(bytes);
  const std::vector<std::uint8_t> coded = registry::EncodeClassFile(entries);
  if (registry::EncodeClassFile(registry::DecodeClassFile(coded)) != coded) __builtin_trap();
  for (int kind = 1; kind <= 7; ++kind) {
    std::vector<archive::ClassRecord> sorted = entries;
    registry::SortClassification(sorted, kind);
    if (sorted.size() != entries.size()) __builtin_trap();
  }
  if (registry::RankedCount(entries) > static_cast<int>(entries.size())) __builtin_trap();
}

void PenaltyFile(std::span<const std::uint8_t> bytes, int pairs) {
  for (long double penalty : archive::DecodePenalties(bytes, pairs))
    if (!std::isfinite(penalty)) __builtin_trap();
}

void ContractAndDealFiles(std::span<const std::uint8_t> bytes, int traveller, int records) {
  for (const std::string& contract : archive::ContractsOfTraveller(bytes, traveller, records))
    if (contract.size() > 9) __builtin_trap();
  for (const std::string& line : archive::DealOfBoard(bytes, traveller))
    if (line.size() > 36) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int traveller = data[0] % 40;
  const int records = data[1] % 86;
  const std::span<const std::uint8_t> bytes(data + 2, size - 2);
  ClassificationFile(bytes);
  PenaltyFile(bytes, records * 2);
  ContractAndDealFiles(bytes, traveller, records);
  return 0;
}
