// Control ids of the channel configuration panels' dialogs. The ids that all
// of them share are in ConfigPanelDlgIds; each dialog's own are in a
// namespace named for it. Ids 1900-1927 belong to the channel selection
// sub-panel (chan_sel_ids.h), which sits in each of these dialogs. Each
// control's object name is its id in decimal.
#pragma once

namespace ConfigPanelDlgIds {
constexpr int kTitle = 1200;
constexpr int kSelFrame = 1201;  // marks the sub-panel's place
constexpr int kSendAll = 1202;
}  // namespace ConfigPanelDlgIds

namespace IoDlgIds {
constexpr int kInputGroup = 1210;
constexpr int kOutputGroup = 1211;
constexpr int kFilterFreqLabel = 1212;
constexpr int kFilterFreq = 1213;
constexpr int kGainLabel = 1214;
constexpr int kGain = 1215;
constexpr int kFilterStateGroup = 1216;
constexpr int kFilterOn = 1217;
constexpr int kFilterOff = 1218;
constexpr int kLowGroup = 1219;
constexpr int kLowFloat = 1220;
constexpr int kLowWagner = 1221;
constexpr int kInPolGroup = 1222;
constexpr int kInPolNorm = 1223;
constexpr int kInPolInv = 1224;
constexpr int kCurrAmplGroup = 1225;
constexpr int kCurrAmplMin = 1226;
constexpr int kCurrAmplMax = 1227;
constexpr int kCurrStateGroup = 1228;
constexpr int kCurrOn = 1229;
constexpr int kCurrOff = 1230;
constexpr int kOutPolGroup = 1231;
constexpr int kOutPolNorm = 1232;
constexpr int kOutPolInv = 1233;
constexpr int kVoltAmplLabel = 1234;
constexpr int kVoltAmpl = 1235;
constexpr int kTypeGroup = 1236;
constexpr int kTypePass = 1237;
constexpr int kTypeAct = 1238;
constexpr int kTtlSourceGroup = 1239;
constexpr int kTtlTrig = 1240;
constexpr int kTtlFtr = 1241;
constexpr int kTtlScp = 1242;
constexpr int kTtlAlg = 1243;
constexpr int kTtlStateGroup = 1244;
constexpr int kTtlOn = 1245;
constexpr int kTtlOff = 1246;
constexpr int kLineLabel = 1247;
constexpr int kLine = 1248;
}  // namespace IoDlgIds

namespace SfuncDlgIds {
constexpr int kResGroup = 1260;
constexpr int kExciteGroup = 1261;
constexpr int kExciteMin = 1262;
constexpr int kExciteMax = 1263;
constexpr int kResRangeLabel = 1264;
constexpr int kResRange = 1265;
constexpr int kStrGroup = 1266;
constexpr int kStrRangeLabel = 1267;
constexpr int kStrRange = 1268;
constexpr int kBridgeGroup = 1269;
constexpr int kBridge0 = 1270;  // the nine bridge buttons take 1270-1278
constexpr int kTempGroup = 1280;
constexpr int kTempRangeLabel = 1281;
constexpr int kTempRange = 1282;
constexpr int kTempTypeGroup = 1283;
constexpr int kTempRtd = 1284;
constexpr int kTempTher = 1285;
constexpr int kTempTc = 1286;
constexpr int kSubTypeLabel = 1287;
constexpr int kSubType = 1288;
constexpr int kVoltGroup = 1289;
constexpr int kVoltRangeLabel = 1290;
constexpr int kVoltRange = 1291;
constexpr int kFuncGroup = 1292;
constexpr int kFuncCond = 1293;
constexpr int kFuncFreq = 1294;
constexpr int kFuncTot = 1295;

constexpr int BridgeId(int button) { return kBridge0 + button; }
}  // namespace SfuncDlgIds
