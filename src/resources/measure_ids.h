// Control ids of the main panel (dialog 103), the status panel (dialog 106)
// and the trigger wait window (dialog 128). Each control's object name is its
// id in decimal, so code and tests find it with findChild.
#pragma once

// Main panel.
constexpr int kIdcTitleFrame = 1000;
constexpr int kIdcEmblem = 1001;
constexpr int kIdcLogo = 1002;
constexpr int kIdcActiveLamp = 1004;
constexpr int kIdcInstrFrame = 1006;
constexpr int kIdcSlotLabel = 1007;
constexpr int kIdcInstrLabel = 1009;
constexpr int kIdcSlot = 1010;
constexpr int kIdcAddress = 1011;
constexpr int kIdcBase = 1072;
constexpr int kIdcTakeReading = 1264;
constexpr int kIdcTitle = 1309;
constexpr int kIdcAbort = 1311;
constexpr int kIdcCvtCaption = 1312;
constexpr int kIdcTrigger = 1358;
constexpr int kIdcScanList = 1581;
constexpr int kIdcCommandLabel = 1582;
constexpr int kIdcResponseLabel = 1583;
constexpr int kIdcCommand = 1584;
constexpr int kIdcCommandGroup = 1585;
constexpr int kIdcResponse = 1587;

// Status panel.
constexpr int kIdcReadErrorQueue = 1015;
constexpr int kIdcErrorNumber = 1016;
constexpr int kIdcErrorMessage = 1017;
constexpr int kIdcStatTitle = 1018;
constexpr int kIdcReadStatus = 1020;
constexpr int kIdcClearStatus = 1021;
constexpr int kIdcStatusByte = 1022;
constexpr int kIdcOpc = 1023;
constexpr int kIdcStatusFrame = 1024;
constexpr int kIdcErrorFrame = 1026;
constexpr int kIdcBitsFrame = 1027;
constexpr int kIdcBitTrgFast = 1030;
constexpr int kIdcBitFifoOvl = 1031;
constexpr int kIdcBitOverVolt = 1032;
constexpr int kIdcBitVmeOvl = 1033;
constexpr int kIdcBitSetup = 1034;
constexpr int kIdcBitLostCal = 1037;

// Trigger wait window.
constexpr int kIdcAbortMeasurement = 1073;
