/*
 * Points the inherited jump driver at the enemy network: the BindStatePaths override passes this
 * class's own paths to BindStateTable, and the rest of the behaviour stays with the base.
 */
#include "Title/Source/Game/Character/Motion/EnemyJumpMotionCtrl.h"

const char* const EnemyJumpMotionCtrl::kEnemyStatePaths[kStateCount] = {
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump",
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump|BT_JumpTakeoff",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump|BT_StandJumpTakeoff",
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump|SM_JumpLoop",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump|SM_StandJumpLoop",
};

bool EnemyJumpMotionCtrl::BindStatePaths(MorphemeMotionCtrl* network) {
    return BindStateTable(network, kEnemyStatePaths);
}
