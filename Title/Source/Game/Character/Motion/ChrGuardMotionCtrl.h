// The guard member of the motion sub-components: on the frame's guard request it sends "Guard",
// or an attack guard with the hand the guard-hand word names, with the guard's category, bottom
// category and duration. Runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrGuardMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 { kGuard, kAttackGuardL, kAttackGuardR, kRequestCount };
    enum Param : zk_uint32 { kGuardCategory, kGuardBottomCategory, kGuardDuration, kParamCount };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    explicit ChrGuardMotionCtrl(ZKKR::ZKAllocator* allocator);

    // False only without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    void Update(zk_float32 stepTime) override;
};
