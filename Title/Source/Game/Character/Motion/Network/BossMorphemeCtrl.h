// The animation control of bosses: binds a boss to its animation network, makes the enemy's
// node-state controller and the boss's motion sub-components in the boss's order (walk, partial
// IK, passive action, jump, dodge, attack, the boss's damage, condition, grab) on the control's
// allocator, bound in parallel on the task workers. A boss has no ladder, guard, event-action or
// hit-back member, and plays its damage through BossDamageMotionCtrl. Initialise and Finalise run
// on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Motion/Network/ChrKindMorphemeCtrl.h"

class BossMorphemeCtrl : public ChrKindMorphemeCtrl {
public:
    // How many members the boss's order holds.
    static constexpr zk_uint32 kMemberCount = 9;

    explicit BossMorphemeCtrl(ZKKR::ZKAllocator* allocator);

    // An EnemyMorphemeNodeCtrl on the allocator, as the enemy's.
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;
};
