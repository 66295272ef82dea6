// Control ids of the main panel (dialog 103), the status panel (dialog 106),
// the SCP map (dialog 111), the FIFO panel (dialog 123) and the trigger wait
// window (dialog 128), each dialog's in a namespace of its own. Each control's object name is its
// id in decimal, so code and tests find it with findChild.
#pragma once

namespace Pan1DlgIds {
constexpr int kTitleFrame = 1000;
constexpr int kEmblem = 1001;
constexpr int kLogo = 1002;
constexpr int kActiveLamp = 1004;
constexpr int kInstrFrame = 1006;
constexpr int kSlotLabel = 1007;
constexpr int kInstrLabel = 1009;
constexpr int kSlot = 1010;
constexpr int kAddress = 1011;
constexpr int kBase = 1072;
constexpr int kTakeReading = 1264;
constexpr int kTitle = 1309;
constexpr int kAbort = 1311;
constexpr int kCvtCaption = 1312;
constexpr int kTrigger = 1358;
constexpr int kScanList = 1581;
constexpr int kCommandLabel = 1582;
constexpr int kResponseLabel = 1583;
constexpr int kCommand = 1584;
constexpr int kCommandGroup = 1585;
constexpr int kResponse = 1587;
}  // namespace Pan1DlgIds

namespace StatDlgIds {
constexpr int kReadErrorQueue = 1015;
constexpr int kErrorNumber = 1016;
constexpr int kErrorMessage = 1017;
constexpr int kTitle = 1018;
constexpr int kReadStatus = 1020;
constexpr int kClearStatus = 1021;
constexpr int kStatusByte = 1022;
constexpr int kOpc = 1023;
constexpr int kStatusFrame = 1024;
constexpr int kErrorFrame = 1026;
constexpr int kBitsFrame = 1027;
constexpr int kBitTrgFast = 1030;
constexpr int kBitFifoOvl = 1031;
constexpr int kBitOverVolt = 1032;
constexpr int kBitVmeOvl = 1033;
constexpr int kBitSetup = 1034;
constexpr int kBitLostCal = 1037;
}  // namespace StatDlgIds

namespace ConfDlgIds {
constexpr int kTitle = 1086;
constexpr int kFrame = 1306;
constexpr int kHeading = 1356;
constexpr int kFirstRow = 1560;  // the rows of positions 0 .. 7 are 1560 .. 1567
}  // namespace ConfDlgIds

namespace FifoDlgIds {
constexpr int kFirstShown = 1552;
constexpr int kReadFifo = 1574;
constexpr int kCaption = 1576;
constexpr int kTitle = 1577;
constexpr int kReadCount = 1578;
constexpr int kRemainingCount = 1579;
}  // namespace FifoDlgIds

namespace TrigWaitDlgIds {
constexpr int kAbortMeasurement = 1073;
}  // namespace TrigWaitDlgIds
