#include "Title/Source/Game/Character/Damage/ChrDamageTurnRule.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

ChrDamageTurnRule::Gate ChrDamageTurnRule::Check(const CharacterCtrl* character, zk_uint8* inReaction) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr || inReaction == nullptr) return Gate::Hold;
    // 1. The turn lasts as long as the damage motion that came with it.
    if (status->GetStatusFlag(ChrStatusFlag::DamageMotion))
        *inReaction = 1;
    else if (*inReaction != 0)
        return Gate::Ended;
    // 2. A grab, a hold or a physics state of its own ends it.
    if (status->throwHeld != 0 || status->GetStatusFlag(ChrStatusFlag::HeldByThrow)) return Gate::Ended;
    if (const ChrPhysicsCtrl* physics = character->GetPhysicsCtrl()) {
        const zk_int32 state = physics->GetPhysicsState();
        if (state != 0 && state != -1) return Gate::Ended;
    }
    // 3. It steps while the damage state plays and is not blending out.
    if (*inReaction == 0) return Gate::Hold;
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const zk_uint8 node = motion != nullptr ? motion->GetNodeState(kNodeSlotDamage) : 0;
    if ((node & kNodeStateActive) == 0 || (node & kNodeStateInTransition) != 0) return Gate::Hold;
    if (status->reactionKindWord == kHeldReactionKind) return Gate::Hold;
    return Gate::Step;
}
