// Resource numbers and control ids of the algorithm panel (dialog 144) and of
// its download (145), scalar (146) and array (147) variable dialogs, each
// dialog's ids in a namespace of its own. Each control's object name is its id
// in decimal, so code and tests find it with findChild.
#pragma once

constexpr int kIddAlg = 144;
constexpr int kIddDownload = 145;
constexpr int kIddScalarVar = 146;
constexpr int kIddArrayVar = 147;

namespace AlgDlgIds {
constexpr int kEnter = 1;  // the hidden default button
constexpr int kEditor = 1072;
constexpr int kDownLoadFile = 1073;
constexpr int kTitle = 1533;
constexpr int kOpen = 1548;
constexpr int kDownLoad = 1549;
constexpr int kSave = 1550;
constexpr int kScalarVars = 1553;
constexpr int kArrayVars = 1557;
}  // namespace AlgDlgIds

namespace DownloadDlgIds {
constexpr int kOk = 1;
constexpr int kAlgName = 1072;
constexpr int kDoUpdate = 1444;
constexpr int kSwapSize = 1552;
}  // namespace DownloadDlgIds

namespace ScalarVarDlgIds {
constexpr int kOk = 1;
constexpr int kAlgName = 1072;
constexpr int kVarName = 1552;
constexpr int kValue = 1554;
constexpr int kSetVar = 1555;
}  // namespace ScalarVarDlgIds

namespace ArrayVarDlgIds {
constexpr int kOk = 1;
constexpr int kAlgName = 1072;
constexpr int kSetVar = 1073;
constexpr int kArrayName = 1552;
constexpr int kValues = 1554;
}  // namespace ArrayVarDlgIds
