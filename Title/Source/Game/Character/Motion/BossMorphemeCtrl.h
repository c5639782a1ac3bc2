// The animation control of bosses: binds a boss to its animation network, makes the enemy's
// node-state controller and the boss's motion sub-components in the boss's order (walk, partial
// IK, passive action, jump, dodge, attack, the boss's damage, condition, grab) on the control's
// allocator, bound in parallel on the task workers. A boss has no ladder, guard, event-action or
// hit-back member, and plays its damage through BossDamageMotionCtrl. Initialise and Finalise run
// on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeCtrl.h"

class BossMorphemeCtrl : public ChrMorphemeCtrl {
public:
    // How many members the boss's order holds.
    static constexpr zk_uint32 kMemberCount = 9;

    explicit BossMorphemeCtrl(ZKKR::ZKAllocator* allocator) : ChrMorphemeCtrl(allocator) {}
    // Destroys the members (last first), then finalises as the base does.
    ~BossMorphemeCtrl() override;

    // The base's initialisation (false when it fails), then every member made in order; false,
    // registering none, when one cannot be made (those made go back to the allocator). Otherwise
    // they are bound in parallel and the answer is true only when every one bound.
    bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) override;
    void Finalise() override;
    // An EnemyMorphemeNodeCtrl on the allocator, as the enemy's.
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;
};
