// The jump member of an enemy's (or boss's) motion sub-components: the character core's jump
// driver over the enemy network's jump states (the moving and the standing jump, their take-offs
// and loops, all under "SM_Main|SubAct"). Runs where its base does.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"

class EnemyJumpMotionCtrl : public ChrJumpMotionCtrl {
public:
    // In the base's state order.
    static const char* const kEnemyStatePaths[kStateCount];

    using ChrJumpMotionCtrl::ChrJumpMotionCtrl;
    bool BindStatePaths(MorphemeMotionCtrl* network) override;
};
