/*
 * Tests the contract file on two levels: byte buffers with known contents show placement, short
 * files and growth, and a temporary directory shows creation, rewriting and the search across
 * letter case.
 */
#include "common/archive/contract_file.h"

#include <gtest/gtest.h>

#include "common/archive/fields.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Contracts = std::vector<std::string>;

TEST(ContractFile, TravellersTakeTheirRecordsAndAShortFileGivesEmptyOnes) {
  // 3 travellers of 2 records, contracts "t.r"; the last record cut short.
  Bytes file = EmptyContractFile(3, 2);
  ASSERT_EQ(file.size(), 60u);
  // Each contract names its own place: k = 3 gives "2.1", the second record of traveller 2.
  for (int k = 0; k < 6; ++k)
    PutString(file, k * kContractRecordSize, kContractLength, std::to_string(k / 2 + 1) + "." + std::to_string(k % 2));
  // Leaves five whole records and half of the sixth, which is the second of traveller 3.
  file.resize(55);
  struct Case {
    // Travellers 4 and 0 still get two strings, both empty, so callers can index the result
    // without checking its size.
    int traveller;
    Contracts expected;
  } cases[] = {{1, {"1.0", "1.1"}}, {2, {"2.0", "2.1"}}, {3, {"3.0", ""}}, {4, {"", ""}}, {0, {"", ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traveller);
    EXPECT_EQ(ContractsOfTraveller(file, c.traveller, 2), c.expected);
  }
}

TEST(ContractFile, ContractsArePutInPlaceAndAShortFileGrowsToHoldThem) {
  Bytes file = EmptyContractFile(2, 3);
  // The second contract has ten characters and loses its last one. Traveller 1 is checked as well,
  // to show that the neighbouring block is untouched.
  Bytes changed = WithContractsOfTraveller(file, 2, Contracts{"3NT=", "4$X-1 long", ""});
  ASSERT_EQ(changed.size(), file.size());
  EXPECT_EQ(ContractsOfTraveller(changed, 1, 3), (Contracts{"", "", ""}));
  EXPECT_EQ(ContractsOfTraveller(changed, 2, 3), (Contracts{"3NT=", "4$X-1 lon", ""}));
  // Traveller 4 of a file of 2 travellers and a stray byte: records 6..8 of
  // traveller 3 come in empty and traveller 4 lands in 9..11.
  file.push_back(1);
  Bytes grown = WithContractsOfTraveller(file, 4, Contracts{"1@", "2#", "3&"});
  ASSERT_EQ(grown.size(), 12 * kContractRecordSize);
  EXPECT_EQ(ContractsOfTraveller(grown, 3, 3), (Contracts{"", "", ""}));
  EXPECT_EQ(ContractsOfTraveller(grown, 4, 3), (Contracts{"1@", "2#", "3&"}));
}

TEST(ContractFile, AMissingFileIsCreatedWithEveryRecordEmptyAndKeptOtherwise) {
  TempDir dir;
  // This read is what creates the file: 14 * 7 * 10 = 980 zero bytes.
  EXPECT_EQ(ReadContractsOfTraveller(dir.path(), "002", 14, 7, 3), Contracts(7));
  EXPECT_EQ(ReadWholeFile(dir / "contract.002"), Bytes(14 * 7 * kContractRecordSize, 0));
  // Seven contracts are passed so that the block size matches the 7 of the reads; "3NT" lands in
  // record 2 * 7 + 6 = 20.
  WriteContractsOfTraveller(dir.path(), "002", 14, 3, Contracts{"4$", "", "", "", "", "", "3NT"});
  EXPECT_EQ(ReadContractsOfTraveller(dir.path(), "002", 14, 7, 3)[6], "3NT");
  EXPECT_EQ(ReadWholeFile(dir / "contract.002").size(), 14 * 7 * kContractRecordSize);
  // An existing file of another case is the session's; it is not replaced.
  RewriteFile(dir / "CONTRACT.003", Bytes(kContractRecordSize, 0));
  EXPECT_EQ(EnsureContractFile(dir.path(), "003", 14, 7), dir / "CONTRACT.003");
  // Still one record of ten bytes; a newly created file would have 980.
  EXPECT_EQ(ReadWholeFile(dir / "CONTRACT.003").size(), kContractRecordSize);
}

}  // namespace
}  // namespace archive
