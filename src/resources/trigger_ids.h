// Control ids of the trigger panel (dialog 109). Each control's object name is
// its id in decimal, so code and tests find it with findChild.
#pragma once

namespace TrigDlgIds {
constexpr int kTimer = 1063;        // trigger timer interval, milliseconds
constexpr int kTimerArrows = 1064;  // steps the timer field
constexpr int kTitle = 1065;
constexpr int kTrigLineFrame = 1067;    // trigger TTL line switch
constexpr int kTrigSourceFrame = 1068;  // trigger source knob
constexpr int kArmSourceFrame = 1069;   // arm source knob
constexpr int kArmLineFrame = 1070;     // arm TTL line switch
constexpr int kInfinity = 1073;
constexpr int kCountArrows = 1074;  // steps the count field
constexpr int kTimerGroup = 1335;
constexpr int kApplyTimer = 1336;  // hidden
constexpr int kApplyCount = 1338;  // hidden
constexpr int kCount = 1339;       // trigger count
constexpr int kCountGroup = 1340;
constexpr int kAsyn = 1342;  // trigger timer mode
constexpr int kSync = 1343;
constexpr int kQuery = 1345;  // hidden: reads the settings back
}  // namespace TrigDlgIds
