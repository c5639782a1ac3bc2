#include "Fixtures/SampleWorldFootEffect.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"

namespace ZKTest {

namespace SampleWorldFootEffectDetail {
// The FootEffect track's step event; its one argument byte is the dummy polygon (none of the
// model's: the step stands at the character).
constexpr zk_int32 kStepEvent = 2401;
constexpr zk_uint8 kNoDummyPoly = 0xFF;
}  // namespace SampleWorldFootEffectDetail

void SetSampleFootEffectRow(ChrParamRow& commonRow) {
    commonRow.I32(ChrMorphemeTimeActTrackFootEffectCtrl::kCommonFootEffectOffset, kSampleFootEffectRowId);
}

bool SampleFootEffectCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    if (image == nullptr || slot != static_cast<zk_int32>(ChrParamSlot::FootEffectSfxParam)) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, 4 * FootEffectSfxParamRow::kMaterialCount));
    ChrParamRow row(static_cast<zk_uint32>(kSampleFootEffectRowId), size);
    for (zk_int32 material = 0; material < FootEffectSfxParamRow::kMaterialCount; ++material)
        row.I32(FootEffectSfxParamRow::kEffectByMaterial.At(static_cast<zk_uint32>(material)).offset,
                kSampleFootEffectId);
    *image = WriteChrParamTable({ChrParamRow(0, size), row});
    return true;
}

TimeActTrackPlan SamplePlayerFootEffectTrack(const std::vector<float>& stepTimes) {
    using namespace SampleWorldFootEffectDetail;
    TimeActTrackPlan track;
    track.type = ChrMorphemeTimeActEventHandler::kFootEffectTrack;
    for (float at : stepTimes) {
        TimeActEventDescription step;
        step.start = at;
        step.end = at + 1.0f / 30.0f;
        step.type = kStepEvent;
        step.parameters = Bytes(4, 0);
        step.parameters[0] = kNoDummyPoly;
        track.events.push_back(step);
    }
    return track;
}

}  // namespace ZKTest
