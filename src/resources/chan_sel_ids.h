// Control ids of the channel selection sub-panel. The sub-panel is a child of
// a configuration panel's dialog, so these ids must not be used by any of
// those dialogs. Each control's object name is its id in decimal.
#pragma once

namespace chansel_ids {

constexpr int kIdcSelFrame = 1900;      // "Channel Selection"
constexpr int kIdcBankFrame = 1901;     // "Channel bank"
constexpr int kIdcChannelFrame = 1902;  // "Channel"
constexpr int kIdcModeFrame = 1903;     // "Channel Entry Mode"
constexpr int kIdcMultiple = 1904;
constexpr int kIdcManual = 1905;
constexpr int kIdcAllOn = 1906;
constexpr int kIdcAllOff = 1907;
constexpr int kIdcManualPrompt = 1908;
constexpr int kIdcManualField = 1909;
// Bank buttons 0..7 and check boxes 0..7 take consecutive ids.
constexpr int kIdcBank0 = 1910;
constexpr int kIdcCheck0 = 1920;

constexpr int BankButtonId(int bank) { return kIdcBank0 + bank; }
constexpr int CheckBoxId(int position) { return kIdcCheck0 + position; }

}  // namespace chansel_ids
