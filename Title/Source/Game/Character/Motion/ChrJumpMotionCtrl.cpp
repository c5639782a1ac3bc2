/*
 * Carries a jump from the action side's wish to the node-state slots. Update sends the request
 * while the phase is 0, then moves the phase by what the network's states show, and last writes
 * four slots from both. The phase leaves 0 only once a jump state is active, so the request is
 * repeated until then if the action stays. Bind has to come first, since it resolves the tables
 * and decides whether Update does anything.
 */
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"

namespace ChrJumpMotionCtrlDetail {
constexpr zk_int32 kActionJump = 4;
constexpr zk_int32 kActionStandJump = 5;
}  // namespace ChrJumpMotionCtrlDetail

const char* const ChrJumpMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsJump",
    "ControlParameters|JumpSpeed",
    "ControlParameters|JumpLoadWeight",
};
const char* const ChrJumpMotionCtrl::kRequestNames[kRequestCount] = {"Jump", "StandJump", "JumpAttack"};
const char* const ChrJumpMotionCtrl::kStatePaths[kStateCount] = {
    "StateMachine_Main|SM_Jump",
    "StateMachine_Main|SM_StandJump",
    "StateMachine_Main|SM_Jump|BT_JumpTakeoff",
    "StateMachine_Main|SM_Jump|BT_StandJumpTakeoff",
    "StateMachine_Main|SM_Jump|BT_JumpLoop",
    "StateMachine_Main|SM_Jump|BT_StandJumpLoop",
};

ChrJumpMotionCtrl::ChrJumpMotionCtrl(ZKKR::ZKAllocator* allocator)
    : m_params(allocator), m_requests(allocator), m_states(allocator) {}

ChrJumpMotionCtrl::~ChrJumpMotionCtrl() {
    m_params.Release();
    m_requests.Release();
    m_states.Release();
}

bool ChrJumpMotionCtrl::BindStatePaths(MorphemeMotionCtrl* network) {
    return m_states.BindStatePaths(network, kStatePaths, kStateCount);
}

bool ChrJumpMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    // The three results are kept in locals so that each table gets bound even when an earlier one
    // fails.
    const bool params = m_params.Bind(network, kParamNames, kParamCount);
    const bool requests = m_requests.Bind(network, kRequestNames, kRequestCount);
    const bool states = BindStatePaths(network);
    // Decided apart from the return value, which only reports the binds. The takeoff states,
    // "StandJump" and "JumpAttack" are not required here.
    m_usable = (m_states.IsValid(kStateJump) || m_states.IsValid(kStateStandJump)) &&
               (m_states.IsValid(kStateJumpLoop) || m_states.IsValid(kStateStandJumpLoop)) &&
               m_requests.IsValid(kJump);
    // Unbind leaves the phases alone, so a new binding has to start them from the ground.
    m_phase = 0;
    m_previousPhase = 0;
    return params && requests && states;
}

void ChrJumpMotionCtrl::Unbind() {
    m_params.Clear();
    m_requests.Clear();
    m_states.Clear();
    m_character = nullptr;
    m_usable = false;
}

// The active bit is set without a check, so call this only for a state known to be active. An
// active state in a transition without its node flag gives 2 + 8 = 10.
zk_uint8 ChrJumpMotionCtrl::GetSlotByte(zk_uint32 state) const {
    zk_uint8 byte = kNodeStateActive;
    if (m_states.GetNodeFlag0(state)) byte |= kNodeStateFlag;
    if (m_states.IsParentFlag3(state)) byte |= kNodeStateInTransition;
    return byte;
}

void ChrJumpMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrJumpMotionCtrlDetail;
    (void)stepTime;
    // An unusable member returns before the slots are written, so they keep what they held.
    if (!m_usable || m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (status == nullptr || motion == nullptr) return;
    // In any other phase a jump action is ignored, so a running jump is not requested again.
    if (m_phase == 0 && (status->actionKind == kActionJump || status->actionKind == kActionStandJump)) {
        const bool standing = status->actionKind == kActionStandJump;
        m_requests.Send(standing ? kStandJump : kJump, 1);
        status->jumpKind = status->actionKind;
        const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
        if (calculator != nullptr) {
            m_params.SetFloat(kJumpSpeed, calculator->GetJumpRate());
            m_params.SetFloat(kJumpLoadWeight, calculator->GetJumpControlValue());
        }
    }
    // Taken before the phase can move, so that the slots below can tell the first update of phase
    // 2.
    m_previousPhase = m_phase;
    const bool jumping = m_states.IsActive(kStateJump) || m_states.IsActive(kStateStandJump);
    const bool looping = m_states.IsActive(kStateJumpLoop) || m_states.IsActive(kStateStandJumpLoop);
    if (jumping) {
        // The phase moves at most one step per update. If the loop is already active when the jump
        // is first seen, it still goes 0, 1, 2, 3 over successive updates. Phase 2 needs no
        // condition to move on, so it lasts one update.
        if (m_phase == 0) {
            m_phase = 1;
        } else if (m_phase == 1) {
            if (looping) m_phase = 2;
        } else if (m_phase == 2) {
            m_phase = 3;
        } else if (m_phase == 3) {
            if (!looping) m_phase = 4;
        }
        CharacterActionCtrl* action = m_character->GetActionCtrl();
        ChrJumpAttackCtrl* jumpAttack = action != nullptr ? action->GetJumpAttackCtrl() : nullptr;
        // Passed on only during a jump and then cleared, so one request byte sends one
        // "JumpAttack". Outside a jump the byte is left untouched.
        if (jumpAttack != nullptr && jumpAttack->requestByte != 0) {
            m_requests.Send(kJumpAttack, 1);
            jumpAttack->requestByte = 0;
        }
    } else {
        // This is also the only way out of phase 4 within Update, so a new jump waits until both
        // jump states have ended.
        m_phase = 0;
    }
    zk_uint8* slots = motion->nodeStates;
    // The moving jump wins if both states are active; with neither, the slot is 0.
    slots[kNodeSlotJump] = m_states.IsActive(kStateJump)        ? GetSlotByte(kStateJump)
                           : m_states.IsActive(kStateStandJump) ? GetSlotByte(kStateStandJump)
                                                                : 0;
    const bool takingOff = m_states.IsActive(kStateJumpTakeoff) || m_states.IsActive(kStateStandJumpTakeoff);
    slots[kNodeSlotJumpTakeOff] = takingOff ? kNodeStateActive : 0;
    // The step from 1 to 2 raises this slot for one update; the next update, at phase 3, clears it
    // and raises the loop slot instead.
    slots[kNodeSlotJumpLoopFirstUpdate] = m_phase == 2 && m_previousPhase != 2 ? kNodeStateActive : 0;
    slots[kNodeSlotJumpLoop] = m_phase == 3 ? kNodeStateActive : 0;
}
