// The animation control of ordinary enemies: binds an enemy to its animation network, makes the
// enemy's node-state controller and the enemy's motion sub-components (in a fixed order, on the
// control's allocator, bound in parallel on the task workers).
//
// The hit-back member, last of the enemy's thirteen, is a stand-in. The enemy has no start-up, rope
// or item-use member.
// Initialise and Finalise run on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeCtrl.h"

class EnemyMorphemeCtrl : public ChrMorphemeCtrl {
public:
    // How many members the enemy's order holds.
    static constexpr zk_uint32 kMemberCount = 13;

    explicit EnemyMorphemeCtrl(ZKKR::ZKAllocator* allocator) : ChrMorphemeCtrl(allocator) {}
    // Destroys the members (last first), then finalises as the base does.
    ~EnemyMorphemeCtrl() override;

    // The base's initialisation (false when it fails), then every member made in order; false,
    // registering none, when one cannot be made (those made go back to the allocator). Otherwise
    // they are bound in parallel and the answer is true only when every one bound.
    bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) override;
    // Destroys the members (last first), then finalises as the base does.
    void Finalise() override;
    // An EnemyMorphemeNodeCtrl on the allocator.
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;
};
