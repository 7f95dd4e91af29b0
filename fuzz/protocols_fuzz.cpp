// Feeds arbitrary bytes as a deal file, a contract file and a copy of a
// session file to their readers and to the protocol text: nothing may be
// read outside the bytes, and a traveller of contracts written reads back
// as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/archive/contract_file.h"
#include "common/archive/deal_file.h"
#include "scorer/scoring/protocols.h"
#include "scorer/session/import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scorer;
  if (size < 3) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int board = data[0] % 40 - 1;
  const int records = data[1] % (kMaxRecordsPerTraveller + 1);
  const archive::DealLines deal = archive::DealOfBoard(bytes, board);
  const std::vector<std::string> contracts = archive::ContractsOfTraveller(bytes, board, records);
  if (contracts.size() != static_cast<std::size_t>(records)) __builtin_trap();
  if (board >= 1 && archive::ContractsOfTraveller(archive::WithContractsOfTraveller(bytes, board, contracts), board,
                                                  records) != contracts)
    __builtin_trap();
  (void)CheckImportSource(size, records, "x");
  (void)WithImportedTraveller(bytes, bytes.subspan(size / 2), board, records);

  std::vector<TravellerRecord> row_records;
  for (std::size_t at = 3; at + kTravellerRecordSize <= size && row_records.size() < kMaxRecordsPerTraveller;
       at += kTravellerRecordSize)
    row_records.push_back(DecodeTravellerRecord(bytes.subspan(at, kTravellerRecordSize)));
  ProtocolSession session{.method = data[2] & 1 ? ScoringMethod::kImps : ScoringMethod::kMatchpoints,
                          .top = data[2] >> 4,
                          .travellers = std::max(board, 1),
                          .section_records = {static_cast<int>(row_records.size()), 1},
                          .title = "T",
                          .congress_numbers = {0, 1, 2, 3}};
  std::vector<ProtocolBoard> row = {{std::max(board, 1), row_records, contracts, deal}};
  const ProtocolOptions options{.form = data[2] & 2 ? ProtocolForm::kFrequency : ProtocolForm::kFull,
                                .deals = (data[2] & 4) != 0,
                                .contracts = (data[2] & 8) != 0};
  (void)ProtocolRowLines(session, row, options);
  return 0;
}
