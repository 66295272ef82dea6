// Menu command ids of the main window (menu 102), resource numbers and the
// control ids of the application shell's dialogs. A control's object name is
// its id in decimal.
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
// Data menu.
constexpr int kIdmSaveReadings = 32794;
constexpr int kIdmReadingsChart = 32795;
constexpr int kIdmScpiTrace = 32796;
// Help menu.
constexpr int kIdmHelpContents = 32775;
constexpr int kIdmAbout = 32776;

// Resource numbers of the shell's dialogs and of the menu.
constexpr int kIddAbout = 100;
constexpr int kIdrMainMenu = 102;
constexpr int kIddSelectInstr = 107;
constexpr int kIddCalWait = 126;
constexpr int kIddSelfTestWait = 148;

// Control ids of the shell's dialogs, each dialog's in a namespace of its own.
namespace AboutDlgIds {
constexpr int kDriverRevision = 1568;
constexpr int kFirmwareRevision = 1569;
}  // namespace AboutDlgIds

namespace CalWaitDlgIds {
constexpr int kElapsed = 1346;
}  // namespace CalWaitDlgIds

namespace SelfTestWaitDlgIds {
constexpr int kElapsed = 1558;
}  // namespace SelfTestWaitDlgIds

namespace SelectInstrDlgIds {
constexpr int kInstrList = 1000;
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace SelectInstrDlgIds
