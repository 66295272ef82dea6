// Menu command ids of the main window (menu 102) and control ids of the
// application shell's dialogs. A control's object name is its id in decimal.
#pragma once

// System menu.
constexpr int kIdmSelfTest = 32771;
constexpr int kIdmSyncronize = 32772;
constexpr int kIdmAutoUpdate = 32773;
constexpr int kIdmReset = 32774;
constexpr int kIdmClose = 32788;
// Panels menu.
constexpr int kIdmMainPanel = 32777;
constexpr int kIdmStatus = 32778;
constexpr int kIdmTrigger = 32779;
constexpr int kIdmScpMap = 32780;
constexpr int kIdmInputOutput = 32789;
constexpr int kIdmSenseFunc = 32790;
constexpr int kIdmSense = 32791;
constexpr int kIdmSourceCalMisc = 32792;
constexpr int kIdmAlgorithm = 32793;
constexpr int kIdmFifo = 32786;
// Help menu.
constexpr int kIdmHelpContents = 32775;
constexpr int kIdmAbout = 32776;

// Resource numbers of the shell's dialogs and of the menu.
constexpr int kIddAbout = 100;
constexpr int kIdrMainMenu = 102;
constexpr int kIddSelectInstr = 107;
constexpr int kIddCalWait = 126;
constexpr int kIddSelfTestWait = 148;

// About box.
constexpr int kIdcDriverRevision = 1568;
constexpr int kIdcFirmwareRevision = 1569;
// Progress dialogs.
constexpr int kIdcCalElapsed = 1346;
constexpr int kIdcSelfTestElapsed = 1558;
// Instrument selection.
constexpr int kIdcInstrList = 1000;
constexpr int kIdcOk = 1;
constexpr int kIdcCancel = 2;

// The placeholder panels' title line.
constexpr int kIdcPlaceholderTitle = 1100;
