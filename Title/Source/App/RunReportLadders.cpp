// The run report's ladder fields, taken after the last frame: the ladders the built areas' object
// builders hold ("laddersListed", objects with a ladder component), and of the local player's
// ladder control whether the player is on a ladder ("playerOnLadder": mounting, waiting for the
// ladder's model or climbing) and whether it reached the top ("playerLadderTop": the climb stands
// at the top rung, or the control has asked for the exit at the top), and whether it has stepped off
// at a top ("playerOffLadderAtTop": off the ladder, standing on a floor no lower than a listed
// ladder's top, dummy polygon 192, less a tenth of a metre).
#include <vector>

#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleLadders(RunReport::Phase phase) {
    if (phase != RunReport::Phase::AfterLastFrame) return;
    zk_int32 ladders = 0;
    std::vector<zk_float32> tops;
    for (MapEntity* entity : BuiltAreaObjects()) {
        if (entity->FindComponent<MapObjLadderComponent>() == nullptr) continue;
        ++ladders;
        Matrix44 top = Matrix44::Identity();
        if (GetMapObjDummyPolyMatrix(entity, ChrLadderCtrl::kDummyTop, &top)) tops.push_back(top.row[3].y);
    }
    RunReport::SetInt("laddersListed", ladders);
    const CharacterCtrl* player = LocalPlayerCharacter();
    const CharacterActionCtrl* action = player != nullptr ? player->GetActionCtrl() : nullptr;
    const ChrLadderCtrl* ladder = action != nullptr ? action->GetLadderCtrl() : nullptr;
    if (ladder == nullptr) return;
    RunReport::SetBool("playerOnLadder", ladder->GetState() != ChrLadderCtrl::kStateOff);
    const ChrStatusRecord* status = player->GetStatusRecord();
    const bool exitAtTop = status != nullptr && status->GetStatusFlag(ChrStatusFlag::LadderEnd) &&
                           status->ladderEnd == ChrLadderCtrl::kExitTop;
    RunReport::SetBool("playerLadderTop", ladder->GetClimbState() == ChrLadderCtrl::kClimbAtTop || exitAtTop);
    // A floor can stand a little below the top it is reached from.
    constexpr zk_float32 kTopTolerance = 0.1f;
    const ChrPhysicalProxy* proxy = player->GetPhysicalProxy();
    Vector4 position{};
    player->GetPosition(&position);
    bool offAtTop = false;
    if (ladder->GetState() == ChrLadderCtrl::kStateOff && proxy != nullptr && proxy->IsGrounded())
        for (const zk_float32 top : tops) offAtTop = offAtTop || position.y >= top - kTopTolerance;
    RunReport::SetBool("playerOffLadderAtTop", offAtTop);
}

}  // namespace RunReportSamplers
