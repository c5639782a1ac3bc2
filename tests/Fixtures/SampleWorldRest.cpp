#include "Fixtures/SampleWorldRest.h"

#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/SampleWorldLadder.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

namespace SampleWorldRestDetail {
// The instance row: its bonfire id, its kind byte (7, a bonfire), the three key guide display
// bytes and its size.
constexpr zk_uint32 kBonfireIdAt = 0;
constexpr zk_uint32 kInstanceKindAt = 24;
constexpr zk_uint8 kBonfireKind = 7;
constexpr zk_uint32 kKeyGuideBytesAt = 26;
constexpr zk_uint32 kInstanceRowSize = 64;
// The prefab's record ids.
constexpr zk_uint32 kUnlitRecord = 1;
constexpr zk_uint32 kLitRecord = 2;
// A state's action event and the key guide item of an action (guide row, action id).
constexpr zk_uint32 kActionEvent = 3005;
constexpr zk_uint32 kKeyGuideItem = 5015;
// The judge event, the accessor of its signal (a float at 0), float equality and the judge's
// answer (the record whose state comes next).
constexpr zk_uint32 kJudgeEvent = 3004;
constexpr zk_uint32 kSignalAccessor = 2205;
constexpr zk_uint32 kFloatEqual = 9;
constexpr zk_uint32 kJudgeAnswer = 5001;
// The key guide row's fields.
constexpr zk_uint32 kTextIdAt = 0;
constexpr zk_uint32 kMeasuresAt = 4;
constexpr zk_uint32 kShapeAt = 20;
constexpr zk_uint32 kFacingModeAt = 21;
constexpr zk_uint32 kFacingLimitAt = 22;
constexpr zk_uint32 kDummyPolyAt = 24;
constexpr zk_uint32 kApproachLimitAt = 27;
constexpr zk_uint8 kCylinder = 1;
// Facing mode 2 (towards the region's origin) with both limits at a half turn: any facing.
constexpr zk_uint8 kTowardsOrigin = 2;
constexpr zk_uint8 kAnyAngle = 180;

// The state's key guide: the bonfire's guide row offering the action.
PfbbProgram GuideAction(zk_int32 actionId) {
    PfbbProgram action;
    action.events = {
        {kActionEvent,
         {PfbbActionNode(kKeyGuideItem, PfbbWords({static_cast<zk_uint32>(kSampleBonfireKeyGuideRow),
                                                   static_cast<zk_uint32>(actionId)}))}}};
    return action;
}
}  // namespace SampleWorldRestDetail

MsbPartSpec SampleBonfirePart(zk_int16 index, zk_int16 model) {
    MsbPartSpec bonfire = MsbPart(std::u16string(kSampleBonfireModel) + u"_0000", 1, index, model);
    for (int i = 0; i < 3; ++i) bonfire.position[i] = kSampleBonfirePosition[i];
    // It shows in the group the floor the player stands on opens, so it streams in.
    bonfire.displayGroups[0] = kSampleFloorGroups;
    bonfire.typeData = MsbObjectData(kSampleBonfireInstanceId, 0);
    return bonfire;
}

MsbModelSpec SampleBonfireModel(zk_int16 index) {
    return MsbModel(kSampleBonfireModel, 1, index);
}

ChrParamRow SampleBonfireInstanceRow() {
    using namespace SampleWorldRestDetail;
    ChrParamRow row(kSampleBonfireInstanceId, kInstanceRowSize);
    // The first value is the bonfire id, which also names its row of the bonfire table.
    row.I32(kBonfireIdAt, kSampleBonfireInstanceId);
    row.U8(kInstanceKindAt, kBonfireKind);
    row.U8(kKeyGuideBytesAt, 0xFF).U8(kKeyGuideBytesAt + 1, 0xFF).U8(kKeyGuideBytesAt + 2, 0x0F);
    return row;
}

Bytes SampleBonfireBinder() {
    const std::u16string wide = kSampleBonfireModel;
    const std::string model(wide.begin(), wide.end());
    Binder4Writer writer;
    writer.AddEntry("N:\\obj\\" + model + "\\" + model + ".flv", WriteFlver(MakeSimpleFlver()));
    return writer.Build().bytes;
}

Bytes SampleBonfireTimeAct() {
    return WriteTimeAct(MakeTimeActSample(0, 1, {{0.0f, 1.0f}}));
}

Bytes SampleBonfirePrefab() {
    using namespace SampleWorldRestDetail;
    // Unlit, the guide offers the kindling, and the signal of the lit state (which the kindling
    // and a lit bonfire's refresh give) goes over to it; lit, the guide offers the rest.
    PfbbProgram kindle = GuideAction(kSampleKindleAction);
    const std::vector<PfbbOperation> lit = {
        {2, kSignalAccessor}, {0, PfbbFloatBits(static_cast<zk_float32>(kSampleBonfireLitState))}, {1, kFloatEqual}};
    kindle.events.insert(kindle.events.begin(),
        {kJudgeEvent, {PfbbConditionNode(lit, {PfbbActionNode(kJudgeAnswer, PfbbWords({kLitRecord}))})}});
    const PfbbProgram rest = GuideAction(kSampleRestAction);
    PfbbPrefab prefab;
    prefab.records = {PfbbStateRecord(kUnlitRecord, u"unlit", kSampleBonfireUnlitState, &kindle),
                      PfbbStateRecord(kLitRecord, u"lit", kSampleBonfireLitState, &rest)};
    return WritePfbb(prefab).bytes;
}

Bytes SampleKeyGuideTable(zk_size_t rowSize) {
    using namespace SampleWorldRestDetail;
    ChrParamRow guide(static_cast<zk_uint32>(kSampleBonfireKeyGuideRow), static_cast<zk_uint32>(rowSize));
    guide.I32(kTextIdAt, kSampleRestGuideText)
        .F32(kMeasuresAt, kSampleBonfireGuideRadius)
        .F32(kMeasuresAt + 4, kSampleBonfireGuideHalfHeight)
        .F32(kMeasuresAt + 8, kSampleBonfireGuideRadius)
        .U8(kShapeAt, kCylinder)
        .U8(kFacingModeAt, kTowardsOrigin)
        .U8(kFacingLimitAt, kAnyAngle)
        .U16(kDummyPolyAt, 0xFFFF)
        .U8(kApproachLimitAt, kAnyAngle);
    return WriteChrParamTable({ChrParamRow(0, static_cast<zk_uint32>(rowSize)), guide, SampleLadderFootGuideRow()});
}

}  // namespace ZKTest
