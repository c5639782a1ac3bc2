#include "Fixtures/SampleWorldLadder.h"

#include <cstdint>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/SampleWorldPlayerMotion.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace ZKTest {

static_assert(kSampleTopPlatformTop == kSampleLadderPosition[1] + kSampleLadderHeight &&
                  kSampleTopPlatformMin[1] > kSampleLadderPosition[2],
              "the top platform lies behind the ladder, level with its top");

namespace SampleWorldLadderDetail {
// The instance kind byte of a MapObjectInstanceParam row, and the row's size.
constexpr zk_uint32 kInstanceKindAt = 24;
constexpr zk_uint32 kInstanceRowSize = 64;
// The ends the ladder control climbs between.
constexpr std::int16_t kFootDummy = 191;
constexpr std::int16_t kTopDummy = 192;
// The prefab's record, its action event and the key-guide action item (row id, prompt kind).
constexpr zk_uint32 kStateRecord = 1;
constexpr zk_uint32 kActionEvent = 3005;
constexpr zk_uint32 kKeyGuideItem = 5015;
// The KeyGuideParam row: 28 bytes read; measures at 4 (radius, half height), the forward offset at
// 16, shape at 20 (1: an upright cylinder), facing limit at 22, follow at 23, the dummy polygon at
// 24 and the approach limit at 27 (degrees).
constexpr zk_uint32 kGuideRowSize = 28;
constexpr zk_float32 kGuideRadius = 1.0f;
constexpr zk_float32 kGuideHalfHeight = 2.0f;
// Back from the foot as far as the ladder control's entry pose stands.
constexpr zk_float32 kGuideBack = -0.7f;
constexpr zk_uint8 kCylinderShape = 1;
constexpr zk_uint8 kFacingLimit = 60;
// The player comes from behind the foot's facing: every approach angle is accepted.
constexpr zk_uint8 kApproachLimit = 180;
}  // namespace SampleWorldLadderDetail

MsbPartSpec SampleLadderPart(zk_int16 index, zk_int16 model) {
    MsbPartSpec ladder = MsbPart(std::u16string(kSampleLadderModel) + u"_0000", 1, index, model);
    for (int i = 0; i < 3; ++i) ladder.position[i] = kSampleLadderPosition[i];
    ladder.typeData = MsbObjectData(kSampleLadderInstanceId, 0);
    // Shown in the floor's groups, so that its model streams in while the player walks the floor.
    ladder.displayGroups[0] = kSampleFloorGroups;
    return ladder;
}

MsbModelSpec SampleLadderModel(zk_int16 index) {
    return MsbModel(kSampleLadderModel, 1, index);
}

ChrParamRow SampleLadderInstanceRow() {
    using namespace SampleWorldLadderDetail;
    ChrParamRow row(kSampleLadderInstanceId, kInstanceRowSize);
    row.U8(kInstanceKindAt, kSampleLadderKind);
    return row;
}

FlverDescription SampleLadderFlver() {
    using namespace SampleWorldLadderDetail;
    FlverDescription flver = MakeSimpleFlver();
    for (const std::int16_t id : {kFootDummy, kTopDummy}) {
        FlverDummyDesc dummy;
        dummy.referenceId = id;
        dummy.position[1] = id == kTopDummy ? kSampleLadderHeight : 0.0f;
        dummy.useUpward = 1;
        flver.dummies.push_back(dummy);
    }
    flver.boundsMin[1] = 0.0f;
    flver.boundsMax[1] = kSampleLadderHeight;
    return flver;
}

Bytes SampleLadderBinder() {
    const std::u16string wide = kSampleLadderModel;
    const std::string model(wide.begin(), wide.end());
    Binder4Writer writer;
    writer.AddEntry("N:\\obj\\" + model + "\\" + model + ".flv", WriteFlver(SampleLadderFlver()));
    return writer.Build().bytes;
}

Bytes SampleLadderPrefab() {
    using namespace SampleWorldLadderDetail;
    PfbbProgram program;
    const Bytes guide = PfbbWords({static_cast<zk_uint32>(kSampleLadderFootGuideRow),
                                   static_cast<zk_uint32>(kSampleLadderFootGuideKind)});
    program.events = {{kActionEvent, {PfbbActionNode(kKeyGuideItem, guide)}}};
    PfbbPrefab prefab;
    prefab.records = {PfbbStateRecord(kStateRecord, u"idle", kSampleLadderState, &program)};
    return WritePfbb(prefab).bytes;
}

ChrParamRow SampleLadderFootGuideRow() {
    using namespace SampleWorldLadderDetail;
    ChrParamRow row(static_cast<zk_uint32>(kSampleLadderFootGuideRow), kGuideRowSize);
    row.F32(4, kGuideRadius).F32(8, kGuideHalfHeight).F32(16, kGuideBack);
    row.U8(20, kCylinderShape).U8(22, kFacingLimit).U8(23, 1).U16(24, static_cast<zk_uint16>(kFootDummy));
    row.U8(27, kApproachLimit);
    return row;
}

void SetSampleLadderMoveRow(ChrParamRow& row) {
    using namespace ChrMoveParamRow;
    row.Set(kLadderRungSpan, 4).Set(kLadderMoveSpeed, kSamplePlayerClimbSpeed);
    row.Set(kLadderDashSpeed, 2.0f * kSamplePlayerClimbSpeed)
        .Set(kLadderSlideSpeed, 3.0f * kSamplePlayerClimbSpeed);
}

Bytes SampleLadderTimeAct() {
    return WriteTimeAct(MakeTimeActTracks(0, {{}}));
}

}  // namespace ZKTest
