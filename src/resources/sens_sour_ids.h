// Control ids of the sense panel's and the source panel's dialogs (the ids
// all configuration panels share are in config_ids.h). Each control's object
// name is its id in decimal.
#pragma once

namespace SensDlgIds {
// The sense ids run without a gap from 1400 to 1426. Their dialog also holds the shared ids 1200
// to 1202 and the channel selection sub-panel's 1900 to 1927, so a new id must stay out of those
// ranges, or two controls would carry the same object name.
constexpr int kRefGroup = 1400;
constexpr int kTypeGroup = 1401;
constexpr int kTher = 1402;
constexpr int kRtd = 1403;
constexpr int kSubTypeLabel = 1404;
constexpr int kSubType = 1405;
constexpr int kRangeLabel = 1406;
constexpr int kRange = 1407;
constexpr int kRefTempLabel = 1408;
constexpr int kRefTemp = 1409;
constexpr int kRefChanLabel = 1410;
constexpr int kRefChan = 1411;
constexpr int kStrainFrame = 1412;
constexpr int kExcitationLabel = 1413;
constexpr int kExcitation = 1414;
constexpr int kGageFactorLabel = 1415;
constexpr int kGageFactor = 1416;
constexpr int kPoissonLabel = 1417;
constexpr int kPoisson = 1418;
constexpr int kUnstrainedLabel = 1419;
constexpr int kUnstrained = 1420;
constexpr int kTotGroup = 1421;
constexpr int kTotInit = 1422;
constexpr int kTotTrig = 1423;
constexpr int kApertureFrame = 1424;
constexpr int kApertureLabel = 1425;
// The last sense id; 1427 to 1439 are used by neither namespace here.
constexpr int kAperture = 1426;
}  // namespace SensDlgIds

namespace SourDlgIds {
// The source ids run without a gap from 1440 to 1467, and the same shared and sub-panel ranges are
// taken in this dialog too.
constexpr int kFmGroup = 1440;
constexpr int kFmOn = 1441;
constexpr int kFmOff = 1442;
constexpr int kFuncGroup = 1443;
// DownloadDlgIds::kDoUpdate is 1444 as well, so the number alone does not tell which dialog a
// control belongs to.
constexpr int kFuncCondition = 1444;
constexpr int kFuncPulse = 1445;
constexpr int kFuncSquare = 1446;
constexpr int kPulmGroup = 1447;
constexpr int kPulmOn = 1448;
constexpr int kPulmOff = 1449;
constexpr int kTimesFrame = 1450;
constexpr int kPulsePeriodLabel = 1451;
constexpr int kPulsePeriod = 1452;
constexpr int kPulseWidthLabel = 1453;
constexpr int kPulseWidth = 1454;
constexpr int kSampleTimerLabel = 1455;
constexpr int kSampleTimer = 1456;
constexpr int kThresholdGroup = 1457;
constexpr int kThresholdQuery = 1458;
constexpr int kThresholdResult = 1459;
constexpr int kDebounceLabel = 1460;
constexpr int kDebounce = 1461;
constexpr int kCalFrame = 1462;
constexpr int kCalTare = 1463;
constexpr int kCalTareReset = 1464;
constexpr int kCalStoreTare = 1465;
constexpr int kSelfCal = 1466;
constexpr int kCalStoreAdc = 1467;
}  // namespace SourDlgIds
