// The enemy's dodge control: the character's dodge control, plus a turn towards the locked target
// character while a dodge or step state plays its turn window (hold counter 25 or 26). The turn is
// the shared facing step, at the fixed turn speed while the fixed-turn frame flag is raised, else
// at the EnemyCommonParam dodge-turn rate (the second one while hold counter 26 is set), full speed
// from the row's full-speed angle.
//
// Holds its character without owning it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"

class EnemyDodgeCtrl : public ChrDodgeCtrl {
public:
    // The action flag bytes of the dodge and step nodes.
    static constexpr zk_int32 kDodgeNodeByte = 46;
    static constexpr zk_int32 kStepNodeByte = 47;
    // The hold counters of the two turn windows.
    static constexpr zk_int32 kTurnWindowCounter = 25;
    static constexpr zk_int32 kSecondTurnWindowCounter = 26;

    EnemyDodgeCtrl() = default;
    ~EnemyDodgeCtrl() override;

    // The turn, then the base's update.
    void Update(zk_float32 frameTime) override;

    // ---- The turn, also callable on its own (tests).
    // Whether a node byte counts as a playing dodge node.
    static bool IsNodeActive(zk_uint8 node);
    void StepTurn(zk_float32 frameTime);
};
