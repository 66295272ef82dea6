// Control ids of the channel selection sub-panel. The sub-panel is a child of
// a configuration panel's dialog, so these ids must not be used by any of
// those dialogs. Each control's object name is its id in decimal.
#pragma once

namespace ChanSelDlgIds {

constexpr int kSelFrame = 1900;      // "Channel Selection"
constexpr int kBankFrame = 1901;     // "Channel bank"
constexpr int kChannelFrame = 1902;  // "Channel"
constexpr int kModeFrame = 1903;     // "Channel Entry Mode"
constexpr int kMultiple = 1904;
constexpr int kManual = 1905;
constexpr int kAllOn = 1906;
constexpr int kAllOff = 1907;
constexpr int kManualPrompt = 1908;
constexpr int kManualField = 1909;
// Bank buttons 0..7 and check boxes 0..7 take consecutive ids.
constexpr int kBank0 = 1910;
constexpr int kCheck0 = 1920;

constexpr int BankButtonId(int bank) { return kBank0 + bank; }
constexpr int CheckBoxId(int position) { return kCheck0 + position; }

}  // namespace ChanSelDlgIds
