#pragma once
// The contract file "contract." + session number text: a string of 9 per
// record; record (t - 1) * R + r (from 0) holds the contract of record r of
// traveller t, R being the records per traveller of the session. A session
// that has none gets one of N * R empty records on the first use.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kContractRecordSize = 10;
inline constexpr std::size_t kContractLength = 9;
inline constexpr FieldSpec kContractFields[] = {{"contract", 0, FieldKind::kString, 1, kContractLength}};
inline constexpr RecordLayout kContractLayout{"contracts", kContractRecordSize, kContractFields};

std::string ContractFileName(std::string_view extension);  // "contract." + extension

// The bytes of a contract file of travellers x records empty records.
std::vector<std::uint8_t> EmptyContractFile(int travellers, int records);

// The records contracts of traveller t in the bytes of a contract file. A
// record the file does not hold whole reads as an empty contract.
std::vector<std::string> ContractsOfTraveller(std::span<const std::uint8_t> file, int traveller, int records);
// The file with the contracts of traveller t put in its place (cut to 9
// characters); a file too short for them is first filled up with empty records.
std::vector<std::uint8_t> WithContractsOfTraveller(std::span<const std::uint8_t> file, int traveller,
                                                   std::span<const std::string> contracts);

// The contract file of the session in dir: created with travellers x records
// empty records when missing. Returns its path.
std::filesystem::path EnsureContractFile(const std::filesystem::path& dir, std::string_view extension, int travellers,
                                         int records);
std::vector<std::string> ReadContractsOfTraveller(const std::filesystem::path& dir, std::string_view extension,
                                                  int travellers, int records, int traveller);
// Rewrites the file whole, so that a failed write leaves the old contracts.
void WriteContractsOfTraveller(const std::filesystem::path& dir, std::string_view extension, int travellers,
                               int traveller, std::span<const std::string> contracts);

}  // namespace archive
