/*
 * Turns the activity of 49 named network states into the player's node-state bytes.
 * CollectStatePaths hands out the paths in table order, and from then on a state is known by its
 * position in that table. FillNodeStates pairs such entries with query numbers and writes the
 * record, leaving the attack and dodge queries to MoveAttackState and StoreDodgeState. Query
 * numbers and entries are separate numberings: query 4, for instance, reads entry 36.
 */
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeNodeCtrl.h"

#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace PlayerMorphemeNodeCtrlDetail {

// Entries of the path table that a query treats specially.
constexpr zk_uint32 kMoveAttack = 6;
// These and the constants below are positions in kStatePaths, so a path inserted in the middle
// shifts them and the entries in FillNodeStates. Some paths there are two adjacent string literals
// that join into one entry, so lines in the table do not count entries.
constexpr zk_uint32 kMoveAttackSelectors[] = {7, 8, 9, 10};
constexpr zk_uint32 kDodge = 16;
// Order is priority. The dodge state itself, 16, comes last because it is active whenever this
// group is consulted; placed first it would hide the three take-off states inside it.
constexpr zk_uint32 kDodgeGroup[] = {17, 18, 19, 16};
// The table has no entry for the enclosing step state, so unlike the dodge there is no parent to
// fall back on.
constexpr zk_uint32 kStepGroup[] = {20, 21, 22};
constexpr zk_uint32 kJumpTakeOff = 24;
constexpr zk_uint32 kStandJumpTakeOff = 25;
constexpr zk_uint32 kCatchDamageGroup[] = {14, 15};

// The queries read from one path, as (query, entry).
struct SinglePathQuery {
    zk_int32 query;
    zk_uint32 entry;
};

}  // namespace PlayerMorphemeNodeCtrlDetail

// clang-format off
const char* const PlayerMorphemeNodeCtrl::kStatePaths[kPathCount] = {
    "StateMachine_Main|BT_StartUp",
    "StateMachine_Main|BlendTree_BasicMove",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|SM_Idle",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|BlendTree_MoveTurn",
    "SM_MoveGuard|SM_Guard",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Move",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "Selector_In_L",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "Selector_In_R",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "Selector_Out_L",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "Selector_Out_R",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_ItemUse",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Move|SM_ChangeWeapon_L|SM_WeaponChange_L",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Move|SM_ChangeWeapon_R|SM_WeaponChange_R",
    "StateMachine_Main|SM_CatchDamagePC",
    "StateMachine_Main|BT_CatchDamageENE",
    "StateMachine_Main|SM_Dodge",
    "StateMachine_Main|SM_Dodge|BT_DodgeTakeoff",
    "StateMachine_Main|SM_Dodge|BT_DodgeTakeoffStaminaEmpty",
    "StateMachine_Main|SM_Dodge|BT_DodgeTakeoffFailed",
    "StateMachine_Main|SM_Step|BT_Step",
    "StateMachine_Main|SM_Step|BT_StepStaminaEmpty",
    "StateMachine_Main|SM_Step|BT_StepFailed",
    "StateMachine_Main|SM_Jump",
    "StateMachine_Main|SM_Jump|BT_JumpTakeoff",
    "StateMachine_Main|SM_Jump|BT_StandJumpTakeoff",
    "StateMachine_Main|SM_Jump|BT_JumpLoop",
    "StateMachine_Main|SM_Ladder",
    "StateMachine_Main|SM_Ladder|SM_LadderDash",
    "StateMachine_Main|SM_Ladder|SM_LadderFall|BT_FallLoop",
    "StateMachine_Main|SM_Ladder|SM_LadderIdle",
    "StateMachine_Main|SM_Ladder|SM_LadderIdle|BT_LadderIdle_Left",
    "StateMachine_Main|SM_Ladder|SM_LadderIdle|BT_LadderIdle_Right",
    "StateMachine_Main|SM_Ladder|SM_LadderMoveEnd",
    "StateMachine_Main|SM_Fall",
    "StateMachine_Main|SM_Fall|BT_RollLanding",
    "StateMachine_Main|SM_Guard",
    "StateMachine_Main|BT_Damage",
    "StateMachine_Main|BT_Damage|SM_Damage|SM_HitBack",
    "StateMachine_Main|SM_Die",
    "StateMachine_Main|BT_EventAction|SM_EventAction",
    "StateMachine_Main|BT_Bonfire",
    "StateMachine_Main|BT_Gesture",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "SM_Attack_ShortRange|BT_Attack1HandJump_R_Hit",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "SM_Attack_ShortRange|BT_Attack1HandJump_L_Hit",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "SM_Attack_ShortRange|BT_Attack2HandJump_R_Hit",
    "StateMachine_Main|BlendTree_BasicMove|SM_MoveOrAttackGuard|BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack|"
    "SM_Attack_ShortRange|BT_Attack2HandJump_L_Hit",
    "StateMachine_Main|BT_Rope|SM_Rope|SM_RopeMove",
    "StateMachine_Main|BT_Damage|SM_Damage|SM_Down_Tumble_Air",
};
// clang-format on

bool PlayerMorphemeNodeCtrl::CollectStatePaths(ZKUT::PODVector<const char*>* list) {
    // The paths are appended to whatever the list holds, and the room for them is secured first so
    // that a failure adds none.
    if (list == nullptr || !list->TryReserveElements(list->size() + kPathCount)) return false;
    for (const char* path : kStatePaths) list->push_back(path);
    return true;
}

// Combines two sources: whether the move attack is active comes from entry 6, and the node flag
// comes from the selectors below it.
zk_uint8 PlayerMorphemeNodeCtrl::MoveAttackState() const {
    using namespace PlayerMorphemeNodeCtrlDetail;
    // The entry's own flag is dropped first, so that a flag in the result can come from a selector
    // alone.
    zk_uint8 state = GetNodeState(kMoveAttack) & static_cast<zk_uint8>(~kNodeStateFlag);
    // With the attack inactive the selectors are not consulted, and the byte goes back without a
    // flag.
    if ((state & kNodeStateActive) == 0) return state;
    for (zk_uint32 selector : kMoveAttackSelectors) {
        // The search ends at the first active selector, whether or not its flag is set. If 7 is
        // active without a flag and 9 is active with one, the result has no flag.
        if (!m_stateTable.IsActive(selector)) continue;
        if (m_stateTable.GetNodeFlag0(selector)) state |= kNodeStateFlag;
        break;
    }
    return state;
}

void PlayerMorphemeNodeCtrl::StoreDodgeState(ChrMotionStateRecord* record) const {
    using namespace PlayerMorphemeNodeCtrlDetail;
    // The parent state decides whether the group is looked at. With 16 and 18 both active, entry
    // 18 supplies the byte; with 16 alone, entry 16 does.
    if (m_stateTable.IsActive(kDodge)) {
        StoreFirstActiveNodeState(record, kNodeSlotDodge, kDodgeGroup, 4);
        return;
    }
    // Outside a dodge the byte still tells a state the network has, kNodeStateResolved, from one
    // it lacks, 0.
    record->nodeStates[kNodeSlotDodge] = m_stateTable.IsValid(kDodge) ? kNodeStateResolved : 0;
}

// Plain queries go through the small tables and the special ones are written between them. Adding
// a query means adding one pair to a table, and its number must not be one that a special case
// already writes.
void PlayerMorphemeNodeCtrl::FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) {
    using namespace PlayerMorphemeNodeCtrlDetail;
    (void)stepTime;
    if (record == nullptr) return;
    // In the order the queries are refreshed; the special ones are written at their place.
    static constexpr SinglePathQuery kBeforeMoveAttack[] = {{33, 0}, {0, 1}, {5, 5}, {1, 2}, {2, 3}};
    static constexpr SinglePathQuery kBeforeDodge[] = {{3, 4}, {4, 36}, {7, 11}, {8, 12}, {9, 13}};
    static constexpr SinglePathQuery kBeforeTakeOff[] = {{12, 23}, {15, 26}};
    // The entries here rise steadily but the queries do not: query 20 reads entry 33, the end of a
    // ladder move, and so comes after 21 and 22.
    static constexpr SinglePathQuery kBeforeCatch[] = {{16, 27}, {17, 28}, {18, 29}, {19, 30},
                                                       {21, 31}, {22, 32}, {20, 33}, {23, 34},
                                                       {24, 35}, {25, 37}, {27, 38}};
    static constexpr SinglePathQuery kLast[] = {{28, 39}, {30, 40}, {31, 41}, {32, 42}, {35, 43},
                                                {36, 44}, {37, 45}, {38, 46}, {41, 47}, {42, 48}};
    for (const SinglePathQuery& q : kBeforeMoveAttack) StoreNodeState(record, q.query, q.entry);
    // Written straight into the record, because the byte is put together from several entries.
    record->nodeStates[kNodeSlotAttack] = MoveAttackState();
    for (const SinglePathQuery& q : kBeforeDodge) StoreNodeState(record, q.query, q.entry);
    StoreDodgeState(record);
    StoreFirstActiveNodeState(record, kNodeSlotStep, kStepGroup, 3);
    for (const SinglePathQuery& q : kBeforeTakeOff) StoreNodeState(record, q.query, q.entry);
    // With neither take-off active this falls to entry 24, so the query then reports the state of
    // the moving take-off.
    StoreNodeState(record, kNodeSlotJumpTakeOff,
                   m_stateTable.IsActive(kStandJumpTakeOff) ? kStandJumpTakeOff : kJumpTakeOff);
    for (const SinglePathQuery& q : kBeforeCatch) StoreNodeState(record, q.query, q.entry);
    // Entry 14 is tried before 15, so it wins if both are active.
    StoreFirstActiveNodeState(record, kNodeSlotCaught, kCatchDamageGroup, 2);
    for (const SinglePathQuery& q : kLast) StoreNodeState(record, q.query, q.entry);
}
