#pragma once
// The scorer's printer: the ESC/P state, commands and destination shared by
// both programs (common/archive/printer.h), under the names the scorer uses.

#include "common/archive/printer.h"

namespace scorer {

using archive::InitialiseCommand;
using archive::kCondensed;
using archive::kDefaultPrinterFile;
using archive::kEsc;
using archive::kMaxPageLength;
using archive::kMaxSheetLines;
using archive::kMinSheetLines;
using archive::kPrinterSettingsFile;
using archive::LeftMarginCommand;
using archive::LineSpacingCommand;
using archive::LineSpacingFor;
using archive::MakePrinterPort;
using archive::PageLengthCommand;
using archive::PaperEndOffCommand;
using archive::ParsePrinterDestination;
using archive::PitchCommand;
using archive::Printer;
using archive::PrinterDestination;
using archive::PrinterPort;
using archive::PrinterState;
using archive::ReadPrinterDestination;
using archive::RightMarginCommand;

}  // namespace scorer
