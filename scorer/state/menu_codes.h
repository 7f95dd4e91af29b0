#pragma once
// The codes the main menu returns, one name each. The main loop dispatches
// on them and the session work takes its mode from them; they are also the
// values kept as the last menu choice.

#include <string_view>

namespace scorer::menu_code {

// The message of an item whose work the program does not have yet (UTF-8;
// the screens show it in CP866).
inline constexpr std::string_view kNotBuiltUtf8 = " Этот режим в программе еще не сделан ! ";
inline constexpr int kNotBuiltRow = 13;

// The items of the top bar, which open submenus and never return their
// codes. The names bar shares its code with Exit.
inline constexpr int kSessionBar = 1;
inline constexpr int kCongressBar = 2;
inline constexpr int kServiceBar = 3;
inline constexpr int kPrintBar = 4;
inline constexpr int kMiscBar = 5;
inline constexpr int kNamesBar = 6;
inline constexpr int kExit = 6;
inline constexpr int kInstructions = 9;

// Session.
inline constexpr int kNewSession = 14;
inline constexpr int kContinueEntry = 15;
inline constexpr int kCorrectTravellers = 16;
inline constexpr int kRecount = 18;
inline constexpr int kPairNumbers = 34;
inline constexpr int kImport = 38;
inline constexpr int kSelectSession = 137;

// Congress.
inline constexpr int kCongressTotals = 19;
inline constexpr int kFullTable = 20;
inline constexpr int kCongressParameters = 26;
inline constexpr int kWeightsMenu = 127;
inline constexpr int kSessionWeight = 27;
inline constexpr int kAllSessionWeights = 28;
inline constexpr int kDispersal = 31;
inline constexpr int kSelectSessionInCongress = 37;

// Service.
inline constexpr int kPairHistory = 17;
inline constexpr int kContracts = 33;
inline constexpr int kProtocols = 25;
inline constexpr int kSelectSessionInService = 237;

// Print.
inline constexpr int kSessionResultFiles = 13;
inline constexpr int kDealFiles = 125;
inline constexpr int kAlphabeticalList = 126;
inline constexpr int kLineList = 127;

// Miscellaneous.
inline constexpr int kOutputSettings = 10;
inline constexpr int kMenuDelay = 35;
inline constexpr int kTournamentRank = 24;

// Printer. The printer item itself does nothing; it is also what a printer
// item becomes when the printer is not ready.
inline constexpr int kPrinter = 44;
inline constexpr int kPageLength = 50;
inline constexpr int kMargins = 51;
inline constexpr int kPrinterText = 70;
inline constexpr int kPitch10 = 71;
inline constexpr int kPitch12 = 72;
inline constexpr int kPitch15 = 73;
inline constexpr int kPitch17 = 74;
inline constexpr int kResetPrinter = 49;
inline constexpr int kLineSpacing = 80;

// Names.
inline constexpr int kEditPairArchive = 29;
inline constexpr int kUpdatePairArchive = 30;
inline constexpr int kClearSessionData = 32;
inline constexpr int kCreateArchive = 42;
inline constexpr int kReorganiseArchive = 36;
inline constexpr int kNamesFromFile = 39;
inline constexpr int kPairList = 21;

}  // namespace scorer::menu_code
