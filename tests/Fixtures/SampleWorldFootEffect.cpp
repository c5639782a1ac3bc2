/*
 * Builds the data that makes a character's footstep show an effect, as a chain of ids. The common
 * row names foot-effect row 20, that row names effect 2000 for each ground material, and the
 * effect's definition is saved under the same 2000. The track supplies the step events that start
 * the chain. The functions share no state and can be called in any order, but the ids must agree
 * across them or a link leads nowhere.
 */
#include "Fixtures/SampleWorldFootEffect.h"

#include <algorithm>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/FXEffectArchive.h"
#include "Fixtures/SfxBinderWriter.h"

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
// The effect library's action that deletes the effect running it.
constexpr zk_uint32 kDeleteAction = 5;
}  // namespace SampleWorldFootEffectDetail

Bytes SampleFootEffectFile() {
    return WithEffectLibrary([] {
        using namespace SampleWorldFootEffectDetail;
        Bytes bytes;
        FFX::FXObjectType parts(kSampleFootEffectId);
        FFX::FXStateTable& states = parts.GetStates();
        // The checks run left to right because the states exist only once the table is created.
        // The last two arguments are the numbers of actions and transitions, so state 0 gets one
        // transition and state 1 one action. If a creation fails, the bytes stay empty.
        if (states.Create(nullptr, 2) && states.GetState(0)->Create(nullptr, 0, 1) &&
            states.GetState(1)->Create(nullptr, 1, 0)) {
            // State 0 waits for the effect's tick to reach the life, then state 1 deletes it.
            auto* reached = new FFX::FXEvaluatableOperatorGE<zk_float32>();
            // Operand order matters: tick >= 0.5 first holds when the life is over, while the
            // reverse would hold from the start.
            reached->left = new FFX::FXEvaluatableCurrentTick<zk_float32>();
            auto* life = new FFX::FXEvaluatableConstant<zk_float32>();
            life->value = kSampleFootEffectLife;
            reached->right = life;
            states.GetState(0)->transitions[0].target = states.GetState(1);
            states.GetState(0)->transitions[0].trigger = reached;
            states.GetState(1)->actions[0].id = kDeleteAction;
            bytes = SaveEffectDefinition(kSampleFootEffectId, &parts);
        }
        return bytes;
    });
}

void SetSampleFootEffectRow(ChrParamRow& commonRow) {
    commonRow.I32(ChrMorphemeTimeActTrackFootEffectCtrl::kCommonFootEffectOffset, kSampleFootEffectRowId);
}

bool SampleFootEffectCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    // A refused call leaves the image untouched.
    if (image == nullptr || slot != static_cast<zk_int32>(ChrParamSlot::FootEffectSfxParam)) return false;
    // Room for one 32-bit effect id per material, even when the caller passes a rowSize of 0.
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
    // Events keep the order of the given times; an empty list gives a track without events.
    for (float at : stepTimes) {
        TimeActEventDescription step;
        step.start = at;
        // A step lasts a thirtieth of a second: one at 0.4 ends at about 0.433.
        step.end = at + 1.0f / 30.0f;
        step.type = kStepEvent;
        step.parameters = Bytes(4, 0);
        // The other three parameter bytes stay 0.
        step.parameters[0] = kNoDummyPoly;
        track.events.push_back(step);
    }
    return track;
}

}  // namespace ZKTest
