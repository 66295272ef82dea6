// Control ids of the Data menu's windows, each window's in a namespace of its
// own. A control's object name is its id in decimal.
#pragma once

namespace ScpiTraceWndIds {
constexpr int kLines = 2001;
constexpr int kFilter = 2002;
constexpr int kPause = 2003;
constexpr int kCopy = 2004;
constexpr int kClear = 2005;
constexpr int kSave = 2006;
}  // namespace ScpiTraceWndIds

namespace ReadingsChartWndIds {
constexpr int kChannels = 2101;
constexpr int kPause = 2102;
constexpr int kSaveImage = 2103;
constexpr int kViews = 2104;
constexpr int kChart = 2105;
constexpr int kTable = 2106;
}  // namespace ReadingsChartWndIds
