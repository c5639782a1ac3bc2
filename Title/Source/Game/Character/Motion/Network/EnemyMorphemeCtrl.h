// The animation control of ordinary enemies: binds an enemy to its animation network, makes the
// enemy's node-state controller and the enemy's motion sub-components (in a fixed order, on the
// control's allocator, bound in parallel on the task workers).
//
// The hit-back member, last of the enemy's thirteen, is a stand-in. The enemy has no start-up, rope
// or item-use member.
// Initialise and Finalise run on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Motion/Network/ChrKindMorphemeCtrl.h"

class EnemyMorphemeCtrl : public ChrKindMorphemeCtrl {
public:
    // How many members the enemy's order holds.
    static constexpr zk_uint32 kMemberCount = 13;

    explicit EnemyMorphemeCtrl(ZKKR::ZKAllocator* allocator);

    // An EnemyMorphemeNodeCtrl on the allocator.
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;
};
