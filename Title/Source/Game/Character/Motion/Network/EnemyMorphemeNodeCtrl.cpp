/*
 * Maps twenty named states of the enemy network onto node codes in the motion state record. The
 * two tables run in parallel: the paths go out in entry order through CollectStatePaths, and
 * FillNodeStates later uses the same entry number to read a state and to look up its code.
 * Inserting or moving a path therefore means changing both tables and the jump range 6 to 11
 * together.
 */
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"

#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

// clang-format off
const char* const EnemyMorphemeNodeCtrl::kStatePaths[kPathCount] = {
    "SM_Main|SM_StartUp",
    "SM_Main|BT_BaseAct|SM_BasicMove|BT_Idle",
    "SM_Main|BT_BaseAct|SM_BasicMove",
    "SM_Main|SM_Attack",
    "SM_Main|BT_Damage|DamageFullBody",
    "SM_Main|SubAct|Event",
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump",
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump|BT_JumpTakeoff",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump|BT_StandJumpTakeoff",
    "SM_Main|SubAct|BT_MoveJump|SM_MoveJump|SM_JumpLoop",
    "SM_Main|SubAct|BT_StandJump|SM_StandJump|SM_StandJumpLoop",
    "SM_Main|BT_BaseAct|SM_BasicMove|BT_WalkStayTurn",
    "SM_Main|BT_BaseAct|SM_BasicMove|BT_MoveTurn",
    "SM_Main|SubAct|Ladder",
    "SM_Main|SubAct|Ladder|BT_Ladder|SM_Ladder|SM_LadderIdle",
    "SM_Main|SubAct|Ladder|BT_Ladder|SM_Ladder|SM_LadderFall",
    "SM_Main|SubAct|Ladder|BT_Ladder|SM_Ladder|SM_LadderMoveEnd",
    "SM_Main|SM_Avoid|Dodge_act",
    "SM_Main|SM_Avoid|Step_act",
};
// clang-format on

// Entries 6 to 11 come in pairs (moving jump, standing jump) that share a code.
const zk_int32 EnemyMorphemeNodeCtrl::kNodeCodes[kPathCount] = {33, 1,  0,  6,  25, 30, 12, 12, 13, 13,
                                                                15, 15, 39, 40, 16, 19, 18, 20, 10, 11};

bool EnemyMorphemeNodeCtrl::CollectStatePaths(ZKUT::PODVector<const char*>* list) {
    // Room for the whole set is reserved on top of what the list already holds, so a failure
    // returns before any path is added.
    if (list == nullptr || !list->TryReserveElements(list->size() + kPathCount)) return false;
    for (const char* path : kStatePaths) list->push_back(path);
    return true;
}

void EnemyMorphemeNodeCtrl::FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) {
    (void)stepTime;
    if (record == nullptr) return;
    for (zk_uint32 entry = 0; entry < kPathCount; ++entry) {
        // A jump pair writes once: the standing jump's entry while it is active, else the moving one's.
        if (entry >= 6 && entry <= 11) {
            // Entries 7, 9 and 11 are the standing halves, already dealt with at the even entry
            // before them.
            if ((entry & 1u) != 0) continue;
            // At entry 8, code 13 takes entry 9 if that is active; otherwise it takes entry 8,
            // even when neither is active.
            StoreNodeState(record, kNodeCodes[entry], m_stateTable.IsActive(entry + 1) ? entry + 1 : entry);
            continue;
        }
        StoreNodeState(record, kNodeCodes[entry], entry);
    }
}
