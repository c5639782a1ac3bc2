/*
 * Turns the event tracks of an animation into changes on one character: request counters, status
 * flags, motion record words and calls to its controllers and the event track services.
 * CreateAction picks an action class by the track's user id; Execute then wraps each call of that
 * action's Run, which chooses the effect by the event id. Many effects are counted holds, so
 * overlapping events on one counter free it only when the last one ends. That needs an end for
 * each begin, which is why DestroyAction closes an action that is still open before deleting it.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackServices.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrEventTrackHandlerDetail {

typedef MorphemeEventTrackExecuteParams Params;

template <typename T>
MorphemeEventTrackAction* Make(CharacterCtrl* character) {
    // The object comes from the character's allocator, and DestroyAction has to give it back to
    // the same one.
    return new (character->GetAllocator()) T(character);
}

// One event id that holds one request counter.
struct CounterHold {
    zk_int32 eventId;
    zk_int32 counter;
};

// The state-control events that each hold one request counter.
constexpr CounterHold kStateControlHolds[] = {
    {30, 35}, {31, 36}, {32, 44}, {33, 38}, {34, 39}, {35, 40}, {36, 41}, {37, 2},  {38, 42},
    {42, 3},  {43, 50}, {45, 89}, {46, 90}, {54, 96}, {60, 55}, {98, 22}, {99, 21},
};

// The attack events that each hold one request counter.
constexpr CounterHold kAttackHolds[] = {
    {109, 67}, {110, 43}, {112, 44}, {125, 13}, {126, 14}, {130, 1}, {155, 7}, {156, 8}, {157, 25}, {158, 26},
};

// The first entry with the id wins, and the counter is written only on a match. The list's length
// comes from its type, so the search cannot run past the end.
template <zk_size_t N>
bool HoldListed(const CounterHold (&list)[N], zk_int32 eventId, zk_int32* counter) {
    for (const CounterHold& hold : list) {
        if (hold.eventId == eventId) {
            *counter = hold.counter;
            return true;
        }
    }
    return false;
}

// The hand the status record's hand byte names: 0 or, for any other value, 1.
zk_int32 HandOf(const ChrStatusRecord* status) {
    // The conditional applies to the whole && expression, so a null status also gives hand 1.
    return status != nullptr && status->handByte == 0 ? 0 : 1;
}

constexpr zk_float32 kNearZero = 1.1920929e-7f;

}  // namespace ChrEventTrackHandlerDetail

// ---- Handler

MorphemeEventTrackAction* ChrEventTrackHandler::CreateAction(MorphemeEventTrackCtrl* control,
                                                             zk_int32 trackUserId, zk_int32 trackId) {
    namespace D = ChrEventTrackHandlerDetail;
    (void)control;
    (void)trackId;
    // The actions use their character pointer without testing it, so none may be created without a
    // character.
    if (m_character == nullptr) return nullptr;
    // These are track user ids, which choose the class; the event ids tested inside the Run
    // methods are a separate set of numbers. A track id that is not listed gets no action.
    switch (trackUserId) {
        case 5:
            return D::Make<ChrEventTrackActionFootEffect>(m_character);
        case 80:
            return D::Make<ChrEventTrackActionStateControl>(m_character);
        case 100:
            return D::Make<ChrEventTrackActionAttack>(m_character);
        case 200:
            return D::Make<ChrEventTrackActionDamage>(m_character);
        case 400:
            return D::Make<ChrEventTrackActionRope>(m_character);
        case 410:
            return D::Make<ChrEventTrackActionDoor>(m_character);
        case 500:
            return D::Make<ChrEventTrackActionGuard>(m_character);
        case 1000:
            return D::Make<ChrEventTrackActionTimeAct>(m_character);
        case 3200:
            return D::Make<ChrEventTrackActionBossDamage>(m_character);
        case 9100:
            return D::Make<ChrEventTrackActionMagic>(m_character);
        case 9300:
            return D::Make<ChrEventTrackActionGuardSequence>(m_character);
        case 9400:
            return D::Make<ChrEventTrackActionFalling>(m_character);
        case 9500:
            return D::Make<ChrEventTrackActionIk>(m_character);
        case 9600:
            return D::Make<ChrEventTrackActionGravity>(m_character);
        case 9700:
            return D::Make<ChrEventTrackActionHit>(m_character);
        case 9800:
            return D::Make<ChrEventTrackActionUpperBody>(m_character);
        case 600:
            return D::Make<ChrEventTrackActionEventAction>(m_character);
        case 800:
            return D::Make<ChrEventTrackActionAttackStagger>(m_character);
        case 900:
            return D::Make<ChrEventTrackActionItem>(m_character);
        case 3300:
            return D::Make<ChrEventTrackActionBossDie>(m_character);
        case 3400:
            return D::Make<ChrEventTrackActionBossExtraMotion>(m_character);
        default:
            return nullptr;
    }
}

void ChrEventTrackHandler::DestroyAction(MorphemeEventTrackAction* action) {
    if (action == nullptr || m_character == nullptr) return;
    // Closing has to happen while the object is still whole. From the base destructor the call to
    // Run would no longer reach the derived class, and its counters would stay held. An action of
    // another class has no open mark and is only deleted.
    if (ChrEventTrackAction* own = dynamic_cast<ChrEventTrackAction*>(action)) own->Close();
    ZKKR::DeleteObject(action, m_character->GetAllocator());
}

// ---- The hold pattern

void ChrEventTrackAction::Execute(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    // The mark goes up before Run and comes down after it, so a call that carries both begin and
    // end leaves the action closed.
    if (params->begin != 0) m_open = 1;
    Run(params);
    if (params->end != 0) m_open = 0;
}

// Sends the action through its normal end path, so whatever Run releases at an end is released
// here too. Execute then clears the mark, which makes a second Close do nothing.
void ChrEventTrackAction::Close() {
    if (m_open == 0) return;
    MorphemeEventTrackExecuteParams end;
    end.end = 1;
    Execute(&end);
}

// Two overlapping events take a counter through 0, 1, 2, 1, 0. The begin has to be handled first:
// when one call carries both, 0 goes to 1 and back to 0, while the reverse order would skip the
// decrement at 0 and leave the counter at 1. The test for more than 0 absorbs an end that had no
// begin.
void ChrEventTrackAction::Hold(zk_int32& counter, const MorphemeEventTrackExecuteParams& p) {
    if (p.begin != 0) ++counter;
    if (p.end != 0 && counter > 0) --counter;
}

void ChrEventTrackAction::HoldRequest(zk_int32 n, const MorphemeEventTrackExecuteParams& p) const {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // A number outside the counter array is ignored, so a wrong entry in the hold lists cannot
    // write past it.
    if (status == nullptr || n < 0 || n >= ChrStatusRecord::kRequestCounterCount) return;
    Hold(status->requestCounters[n], p);
}

// A flag does not count its holders: the first event to end clears it, even while another event
// that raised it is still running. Use HoldRequest where events may overlap.
void ChrEventTrackAction::FollowFlag(ChrStatusFlag n, const MorphemeEventTrackExecuteParams& p) const {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    if (p.begin != 0) status->SetStatusFlag(n, true);
    if (p.end != 0) status->SetStatusFlag(n, false);
}

// Only raises the flag; unlike FollowFlag it does not lower it again when the event ends.
void ChrEventTrackAction::SetFlag(ChrStatusFlag flag) const {
    if (ChrStatusRecord* status = m_character->GetStatusRecord()) status->SetStatusFlag(flag, true);
}

// Works like FollowFlag on a plain byte: there is no count, and a call with both begin and end
// leaves it at 0.
void ChrEventTrackAction::Follow(zk_uint8& byte, const MorphemeEventTrackExecuteParams& p) {
    if (p.begin != 0) byte = 1;
    if (p.end != 0) byte = 0;
}

// ---- State control

void ChrEventTrackActionStateControl::Run(const MorphemeEventTrackExecuteParams* params) {
    namespace D = ChrEventTrackHandlerDetail;
    if (params == nullptr) return;
    const MorphemeEventTrackExecuteParams& p = *params;
    const zk_int32 id = GetUserData();
    zk_int32 counter = 0;
    // Listed events are finished here and never reach the switch. The list and the cases share no
    // id, and an id added to both would leave its case dead.
    if (D::HoldListed(D::kStateControlHolds, id, &counter)) {
        HoldRequest(counter, p);
        return;
    }
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    ChrEventTrackServices& services = GetChrEventTrackServices();
    const bool assembly = services.HasEquipAssembly(m_character);
    CharacterActionCtrl* action = m_character->GetActionCtrl();
    switch (id) {
        case 39:
            // Holds together the four counters that events 33 to 36 hold one by one.
            for (zk_int32 n = 38; n <= 41; ++n) HoldRequest(n, p);
            break;
        case 50: {
            // Acts on the begin only, since a toggle repeated on each call would keep flipping the
            // hold state for as long as the event runs.
            if (p.begin == 0 || status == nullptr || !assembly) break;
            const zk_int32 g = status->gripSideWord;
            // Word 1 toggles hand 0 and word 2 toggles hand 1.
            if (g == 1 || g == 2) {
                const zk_int32 hand = g - 1;
                services.SetHoldState(m_character, hand, !services.GetHoldState(m_character, hand));
            } else if (g == 3) {
                // Both states are read before either is written, so the two hands always end
                // alike. One on and one off gives both on; only both on gives both off.
                const bool bothOn =
                    services.GetHoldState(m_character, 0) && services.GetHoldState(m_character, 1);
                services.SetHoldState(m_character, 0, !bothOn);
                services.SetHoldState(m_character, 1, !bothOn);
            }
            break;
        }
        case 51:
            if (!assembly) break;
            services.SetHoldState(m_character, 0, true);
            services.SetHoldState(m_character, 1, true);
            break;
        case 52:
            if (motion) Hold(motion->wordsB[6], p);
            break;
        case 53:
            if (motion) Hold(motion->wordsB[7], p);
            break;
        case 75:
            if (motion) Hold(motion->wordsB[3], p);
            break;
        case 76:
            if (motion) Hold(motion->wordsB[4], p);
            break;
        case 77:
            if (motion) Hold(motion->wordsB[5], p);
            break;
        case 80:
            if (motion) Hold(motion->wordsC[14], p);
            break;
        case 81:
            if (motion) Hold(motion->wordsC[15], p);
            break;
        case 56:
        case 57: {
            HoldRequest(96, p);
            if (!assembly) break;
            // Event 56 is hand 0 and event 57 is hand 1. The hold state goes off at the begin and
            // on at the end, without regard to what it was before; counter 96 above, which event
            // 54 also uses, is held even without an equipment assembly.
            const zk_int32 hand = id - 56;
            if (p.begin != 0) services.SetHoldState(m_character, hand, false);
            if (p.end != 0) services.SetHoldState(m_character, hand, true);
            break;
        }
        case 58:
        case 59:
        case 84:
            // Events 58, 59 and 84 set bits 0, 1 and 2. The OR keeps bits that other events have
            // put into the same word.
            if (p.begin != 0 && motion != nullptr)
                motion->perFrameWords[0] |= id == 58 ? 1 : id == 59 ? 2 : 4;
            break;
        case 72:
            if (p.begin != 0 && action != nullptr && action->GetLadderCtrl() != nullptr) {
                action->GetLadderCtrl()->RequestDetach();
            }
            break;
        case 89:
        case 90:
        case 91: {
            if (p.begin == 0 || action == nullptr) break;
            const ChrFallCtrl* fall = action->GetFallCtrl();
            // Event 89 starts the ramp with 3, event 90 with 2 and event 91 with 1. Without a fall
            // controller the height passed is 0.
            action->GetActionRamp().Start(92 - id, fall != nullptr ? fall->fallHeight : 0.0f);
            break;
        }
        case 92:
            if (ChrJumpCtrl* jump = action != nullptr ? action->GetJumpCtrl() : nullptr) jump->RequestJump();
            break;
        default:
            break;
    }
}

// ---- Attack

void ChrEventTrackActionAttack::Run(const MorphemeEventTrackExecuteParams* params) {
    namespace D = ChrEventTrackHandlerDetail;
    if (params == nullptr) return;
    const MorphemeEventTrackExecuteParams& p = *params;
    const zk_int32 id = GetUserData();
    zk_int32 counter = 0;
    // Counter 44 is in this list for event 112 and in the state-control list for event 32, so the
    // two kinds of event count on it together. As there, the listed ids and the cases below must
    // stay apart.
    if (D::HoldListed(D::kAttackHolds, id, &counter)) {
        HoldRequest(counter, p);
        return;
    }
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    CharacterActionCtrl* action = m_character->GetActionCtrl();
    switch (id) {
        case 103:
            if (p.begin != 0 && action != nullptr && action->GetJumpAttackCtrl() != nullptr) {
                action->GetJumpAttackCtrl()->requestByte = 1;
            }
            break;
        case 106:
            if (p.begin != 0 && status != nullptr) status->statusByteE106 = 1;
            break;
        case 107:
            // The cost is taken once, at the begin. The hold below does not depend on it and still
            // counts when the status or the stamina controller is absent.
            if (p.begin != 0 && status != nullptr && action != nullptr &&
                action->GetStaminaCtrl() != nullptr) {
                action->GetStaminaCtrl()->Consume(status->pendingStaminaCost, 4);
            }
            if (motion) Hold(motion->wordsA[4], p);
            break;
        case 111:
            HoldRequest(36, p);
            HoldRequest(37, p);
            break;
        case 118:
            if (motion) Hold(motion->wordsC[16], p);
            break;
        case 119:
            if (motion) Hold(motion->wordsC[13], p);
            break;
        case 120:
            // The byte is set on each call of the event, its end included, while the hold below
            // counts only begin and end.
            if (status != nullptr) status->statusByteE120 = 1;
            if (motion) Hold(motion->attackActiveWord, p);
            break;
        case 121:
        case 122:
        case 123:
        case 124:
            // Events 121 to 124 map to words 0 to 3. Word 0, held by event 121, is the one
            // ChrEventTrackActionTimeAct::Run tests before it moves its players.
            if (motion) Hold(motion->wordsA[id - 121], p);
            break;
        case 140:
            SetFlag(ChrStatusFlag::ShotPreparationFinish);
            break;
        case 141:
            SetFlag(ChrStatusFlag::ShotMoveFinish);
            break;
        case 150:
            if (motion) Hold(motion->swingSpeedSourceWords[0], p);
            break;
        case 151:
            if (motion) Hold(motion->swingSpeedSourceWords[1], p);
            break;
        case 170:
            if (status != nullptr) Follow(status->byteF170, p);
            break;
        case 2010:
        case 2020:
        case 2030:
            // Gives 1, 2 or 3 for events 2010, 2020 and 2030. State-control event 50 and item
            // event 900 read this word to choose one hand or both, so it has to be written before
            // they begin.
            if (status != nullptr) status->gripSideWord = (id - 2000) / 10;
            break;
        default:
            break;
    }
}

// ---- Damage

void ChrEventTrackActionDamage::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    const MorphemeEventTrackExecuteParams& p = *params;
    const zk_int32 id = GetUserData();
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    switch (id) {
        case 210: {
            // This case counts by hand instead of through HoldRequest because the ragdoll mode
            // changes only when the first holder arrives and when the last one leaves.
            zk_int32& counter = status->requestCounters[kCounterRagdoll];
            const ChrPhysicsCtrl* physics = m_character->GetPhysicsCtrl();
            ChrRagdollCtrl* ragdoll = physics != nullptr ? physics->GetRagdollCtrl() : nullptr;
            if (p.begin != 0) {
                // The test for 0 must come before the increment, or the first holder would not be
                // recognised. A later overlapping event only raises the count and leaves the mode
                // alone.
                if (counter == 0 && ragdoll != nullptr)
                    ragdoll->SetMode(status->GetStatusFlag(ChrStatusFlag::Dead) ? 6 : 2, 0.0f);
                ++counter;
            }
            // An end without a begin is ignored as a whole, so it neither resets the mode nor
            // raises the PoseHandOver flag.
            if (p.end != 0 && counter > 0) {
                --counter;
                if (counter == 0) {
                    if (ragdoll != nullptr) ragdoll->SetMode(0, 0.3f);
                    // Raised on the last release even when the character has no ragdoll
                    // controller.
                    status->SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
                }
            }
            break;
        }
        case 221:
            // The flag is up only while the event runs. A ragdoll hold from event 210 that starts
            // during that time takes mode 6 instead of 2.
            FollowFlag(ChrStatusFlag::Dead, p);
            break;
        case 250:
            status->statusByteE250 = 1;
            break;
        case 260:
            status->statusByteE260 = 1;
            break;
        case 252:
            HoldRequest(23, p);
            break;
        case 261:
            HoldRequest(11, p);
            break;
        case 262:
            HoldRequest(12, p);
            break;
        case 270:
            Follow(status->statusByteF270, p);
            break;
        default:
            // With hand byte 0 the stored value is 6 higher, so event 283 is stored as 289. It is
            // written on each call and stays after the event ends.
            if (id >= 280 && id <= 291) status->wordW280 = id + (status->handByte == 0 ? 6 : 0);
            break;
    }
}

// ---- The small tracks

void ChrEventTrackActionRope::Run(const MorphemeEventTrackExecuteParams* params) {
    // Acts at the begin only, and the flag stays up when the event ends.
    if (params != nullptr && GetUserData() == 404 && params->begin != 0) SetFlag(ChrStatusFlag::RopeGrab);
}

void ChrEventTrackActionDoor::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    if (GetUserData() == 411) HoldRequest(94, *params);
    if (GetUserData() == 412) HoldRequest(95, *params);
}

void ChrEventTrackActionFalling::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    if (GetUserData() == 9410) HoldRequest(83, *params);
    if (GetUserData() == 9420) HoldRequest(59, *params);
}

void ChrEventTrackActionBossDamage::Run(const MorphemeEventTrackExecuteParams* params) {
    // Follows a flag, not a counter, so the first of two overlapping events to end lowers it.
    if (params != nullptr && GetUserData() == 3200) FollowFlag(ChrStatusFlag::BossDamage, *params);
}

void ChrEventTrackActionGravity::Run(const MorphemeEventTrackExecuteParams* params) {
    ChrPhysicsCtrl* physics = m_character->GetPhysicsCtrl();
    if (params == nullptr || physics == nullptr || GetUserData() != 9610) return;
    // The count lives in the physics controller and is not tested against 0 here as Hold does.
    // Each begin therefore needs exactly one end, which Close supplies when the animation is cut
    // off.
    if (params->begin != 0) physics->AddGravityOffCount();
    if (params->end != 0) physics->RemoveGravityOffCount();
}

void ChrEventTrackActionHit::Run(const MorphemeEventTrackExecuteParams* params) {
    ChrPhysicsCtrl* physics = m_character->GetPhysicsCtrl();
    // Uses the same pairing as the gravity track, on the physics controller's hit-off count.
    if (params == nullptr || physics == nullptr || GetUserData() != 9710) return;
    if (params->begin != 0) physics->AddHitOffCount();
    if (params->end != 0) physics->RemoveHitOffCount();
}

void ChrEventTrackActionGuard::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    const MorphemeEventTrackExecuteParams& p = *params;
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    switch (GetUserData()) {
        // The guard's start window: while it holds the guard-start word the player's hand-weapon
        // controller takes a pending guard into the status record (and drops it once no guard
        // is asked for).
        case ChrEventTrackActionGuard::kGuardStartEvent:
            if (motion) Hold(motion->guardStartWord, p);
            break;
        case 520:
            if (motion) Hold(motion->wordsB[0], p);
            break;
        case 530:
            if (motion) Hold(motion->wordsB[1], p);
            break;
        case 540:
            if (motion) Hold(motion->wordsB[2], p);
            break;
        case 521:
            HoldRequest(32, p);
            break;
        case 560:
            HoldRequest(66, p);
            break;
        case 541:
            // Sets bit 4 on each call of the event, not just at its begin, next to bits 0 to 2
            // that state-control events 58, 59 and 84 set in this word.
            if (motion) motion->perFrameWords[0] |= 0x10;
            break;
        default:
            break;
    }
}

void ChrEventTrackActionIk::Run(const MorphemeEventTrackExecuteParams* params) {
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (params == nullptr || motion == nullptr) return;
    // The -1 never reaches the array, because an id that is not listed returns from the switch.
    // Words 13 to 16 of the same array belong to events 119, 80, 81 and 118, so a new entry here
    // must not reuse them.
    zk_int32 word = -1;
    switch (GetUserData()) {
        case 9510:
            word = 1;
            break;
        case 9520:
            word = 0;
            break;
        case 9530:
            word = 2;
            break;
        case 9531:
            word = 3;
            break;
        case 9540:
            word = 17;
            break;
        case 9550:
            word = 12;
            break;
        default:
            return;
    }
    Hold(motion->wordsC[word], *params);
}

// ---- Staggers, boss motions, event actions and items

zk_int32 ChrEventTrackActionAttackStagger::MirrorHandCode(zk_int32 code) {
    // Swaps 3 and 4 in the ones and tens digits and leaves other digits as they are. For 834 the
    // digits 4 and 3 become 3 and 4, giving 834 - 4 - 30 + 3 + 40 = 843; 813 becomes 814. Applying
    // it twice returns the first code.
    const zk_int32 ones = code % 10;
    const zk_int32 tens = code / 10 % 10;
    const zk_int32 mirroredOnes = ones == 3 ? 4 : ones == 4 ? 3 : ones;
    const zk_int32 mirroredTens = tens == 3 ? 4 : tens == 4 ? 3 : tens;
    return code - ones - 10 * tens + mirroredOnes + 10 * mirroredTens;
}

void ChrEventTrackActionAttackStagger::Run(const MorphemeEventTrackExecuteParams* params) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (params == nullptr || status == nullptr) return;
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const zk_int32 code = GetUserData();
    const bool left = status->handByte == 0;
    if (code >= 890 && code <= 894) {
        // The id is written on each call, so a change of the hand byte during the event changes it
        // too. With hand byte 0, 890 is stored as 892. The end releases only the word below and
        // leaves the id standing.
        status->hipsStaggerId = left ? code + 2 : code;
        if (motion != nullptr) Hold(motion->hipsStaggerWord, *params);
    } else if (code >= 800 && code <= 844) {
        status->handStaggerId = left ? MirrorHandCode(code) : code;
        if (motion != nullptr) {
            // Both words are held for the same span, so neither can outlast the other through this
            // event.
            Hold(motion->handStaggerWord, *params);
            Hold(motion->handTiltWord, *params);
        }
    }
}

void ChrEventTrackActionBossDie::Run(const MorphemeEventTrackExecuteParams* params) {
    CharacterModelCtrl* model = m_character->GetCharacterModelCtrl();
    if (params == nullptr || model == nullptr || GetUserData() != 3300) return;
    // The value is set rather than counted. Since the end puts it back to 0, closing the action in
    // the middle of the event also undoes the fade value.
    if (params->begin != 0) model->GetModel().parameterValue = kDieFadeValue;
    if (params->end != 0) model->GetModel().parameterValue = 0.0f;
}

void ChrEventTrackActionBossExtraMotion::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    switch (GetUserData()) {
        case 3400:
            if (motion != nullptr) Hold(motion->extraMotionWords[0], *params);
            break;
        case 3401:
            if (motion != nullptr) Hold(motion->extraMotionWords[1], *params);
            break;
        case 3410:
            // Goes through the request counters and so does not need the motion record that the
            // two cases above test for.
            HoldRequest(69, *params);
            break;
        default:
            break;
    }
}

void ChrEventTrackActionEventAction::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    // Events 601 and 602 each have their own counter; other ids on this track do nothing.
    if (GetUserData() == 601) HoldRequest(92, *params);
    if (GetUserData() == 602) HoldRequest(93, *params);
}

void ChrEventTrackActionItem::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    const MorphemeEventTrackExecuteParams& p = *params;
    switch (GetUserData()) {
        case 900: {
            ChrEventTrackServices& services = GetChrEventTrackServices();
            if (p.begin != 0) {
                const ChrStatusRecord* status = m_character->GetStatusRecord();
                // A missing status gives mode 0, which hides neither hand.
                const zk_int32 mode = status != nullptr ? status->gripSideWord : 0;
                // Mode 1 is the left hand (0), 2 the right (1), 3 both, left first.
                m_hiddenHands = static_cast<zk_uint8>((mode == 1 || mode == 3 ? 1 : 0) | (mode == 2 || mode == 3 ? 2 : 0));
                for (zk_int32 hand = 0; hand < 2; ++hand)
                    if ((m_hiddenHands >> hand & 1) != 0) services.HideHandWeapon(m_character, hand);
            }
            // Shows the hands remembered at the begin instead of reading the grip word again.
            // Attack events 2010 to 2030 may have changed that word in the meantime, and a hidden
            // weapon would then stay hidden.
            if (p.end != 0) {
                for (zk_int32 hand = 0; hand < 2; ++hand)
                    if ((m_hiddenHands >> hand & 1) != 0) services.ShowHandWeapon(m_character, hand);
                // Cleared so that a further end shows nothing a second time.
                m_hiddenHands = 0;
            }
            break;
        }
        case 910:
            HoldRequest(20, p);
            break;
        case 920:
            HoldRequest(28, p);
            break;
        case 921:
            HoldRequest(29, p);
            break;
        case 930:
            HoldRequest(24, p);
            break;
        case 940:
            if (ChrMotionStateRecord* motion = m_character->GetMotionStateRecord()) {
                // Set at the begin only; the OR keeps the other bits of the word.
                if (p.begin != 0) motion->FrameFlags2() |= ChrMotionStateRecord::kFrameFlag2ItemEvent;
            }
            break;
        case 950:
            HoldRequest(97, p);
            break;
        default:
            break;
    }
}

// ---- Upper body

void ChrEventTrackActionUpperBody::Run(const MorphemeEventTrackExecuteParams* params) {
    if (params == nullptr) return;
    switch (GetUserData()) {
        case 9820:
            HoldRequest(4, *params);
            break;
        case 9810:
        case 9811:
            // Event 9810 is hand 0 and event 9811 is hand 1. The begin test makes the request run
            // once per event; otherwise request 1 would step to the next slot on each call.
            if (params->begin != 0) RunRequest(GetUserData() - 9810);
            break;
        default:
            break;
    }
}

// Carries out the request stored for the hand, and leaves the stored value in place. The hand
// indexes the request array directly, so it must be 0 or 1. Without a status record or an
// equipment assembly nothing happens.
void ChrEventTrackActionUpperBody::RunRequest(zk_int32 hand) const {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrEventTrackServices& services = GetChrEventTrackServices();
    if (status == nullptr || !services.HasEquipAssembly(m_character)) return;
    switch (status->upperBodyRequests[hand]) {
        case 1: {
            // 0, 1, 2 and back to 0; a hand whose slot the equipment data locks keeps it.
            const zk_int32 current = services.GetWeaponSlot(m_character, hand);
            if (!services.IsWeaponSlotLocked(m_character, hand, current)) SelectSlot(hand, (current + 1) % 3);
            break;
        }
        case 2:
            services.ChangeEquipment(m_character, hand);
            services.RefreshAppearance(m_character);
            break;
        case 3:
        case 4:
        case 5:
            // Requests 3, 4 and 5 select slots 0, 1 and 2 directly. The lock test belongs to the
            // stepping request 1 alone.
            SelectSlot(hand, status->upperBodyRequests[hand] - 3);
            break;
        case 6:
            services.SetHoldState(m_character, hand, false);
            break;
        case 9:
            services.SetHoldState(m_character, hand, true);
            break;
        case 7:
        case 8: {
            // Request 7 asks for grip mode 2 and request 8 for mode 3. The comparison below avoids
            // marking the appearance for a rebuild when the mode is already set.
            const zk_int32 mode = status->upperBodyRequests[hand] - 5;
            if (services.GetGripMode(m_character) != mode) {
                services.SetGripMode(m_character, mode);
                services.MarkAppearanceForRebuild(m_character);
            }
            break;
        }
        case 10:
            services.RefreshAppearance(m_character);
            break;
        default:
            break;
    }
}

// Uses the status record without a null test and relies on RunRequest having made it. The change
// reset comes first and applies even if the slot turns out to be the same.
void ChrEventTrackActionUpperBody::SelectSlot(zk_int32 hand, zk_int32 slot) const {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrEventTrackServices& services = GetChrEventTrackServices();
    if (services.WeaponAsksChangeReset(m_character, hand)) {
        status->weaponChangeValue = 0.0f;
        status->weaponChangeByte = 1;
    }
    // Must be read before the new slot is set, as it decides whether there is a change to report.
    const zk_int32 before = services.GetWeaponSlot(m_character, hand);
    services.SetWeaponSlot(m_character, hand, slot);
    if (before == slot) return;
    services.ReportSlotChange(m_character, hand, slot);
    // With frozen equipment the slot is still changed and reported; only the appearance refresh is
    // left out.
    if (!services.IsEquipmentFrozen(m_character)) services.RefreshAppearance(m_character);
}

// ---- TimeAct

ChrEventTrackActionTimeAct::~ChrEventTrackActionTimeAct() {
    // Covers an action that is deleted without its end having run. After a normal end the count is
    // 0 and the handler is null, so this does nothing.
    Release();
}

// Deletes the players before the handler, because each of them was bound to it. The allocator is
// taken from the character, which therefore has to outlive this action.
void ChrEventTrackActionTimeAct::Release() {
    ZKKR::ZKAllocator* allocator = m_character->GetAllocator();
    for (zk_int32 i = 0; i < m_playerCount; ++i) {
        ZKKR::DeleteObject(m_players[i], allocator);
        m_players[i] = nullptr;
    }
    m_playerCount = 0;
    if (m_handler != nullptr) {
        ZKKR::DeleteObject(m_handler, allocator);
        m_handler = nullptr;
    }
}

void ChrEventTrackActionTimeAct::StartPlayers(zk_float32 value1) {
    ChrEventTrackServices& services = GetChrEventTrackServices();
    ZKKR::ZKAllocator* allocator = m_character->GetAllocator();
    // One handler is made on first need and shared by the players of all sets.
    if (m_handler == nullptr) {
        // Characters whose type has no body effects play their entries through the ghost variant.
        if (ChrType::GetTraits(m_character->GetChrType()).bodyEffects != 0) {
            m_handler = new (allocator) ChrMorphemeTimeActEventHandler(allocator, m_character);
        } else {
            m_handler = services.CreateGhostTimeActHandler(m_character);
        }
        // Leaves m_started at 0, so Run tries again on its next call. The same happens when none
        // of the sets yields a player.
        if (m_handler == nullptr) return;
    }
    for (zk_int32 set = 0; set < 3 && m_playerCount < kMaxPlayers; ++set) {
        TimeActData* data = services.GetTimeActData(m_character, set);
        if (data == nullptr) continue;
        MorphemeTimeActPlayer* player = new (allocator) MorphemeTimeActPlayer(allocator);
        if (player == nullptr) continue;
        // A player that cannot be bound is not yet in m_players, so Release would not find it and
        // it has to be deleted here.
        if (!player->Bind(data, m_handler, false)) {
            ZKKR::DeleteObject(player, allocator);
            continue;
        }
        m_players[m_playerCount++] = player;
        m_started = 1;
        player->Start(GetUserData());
        // The value is the share of the event still to come, so 1 starts at time 0. With 0.25 and
        // a length of 2 the player starts at 1.5.
        player->SetTime((1.0f - value1) * player->GetLength());
    }
}

void ChrEventTrackActionTimeAct::Run(const MorphemeEventTrackExecuteParams* params) {
    namespace D = ChrEventTrackHandlerDetail;
    if (params == nullptr) return;
    // Has to run before m_lastValue1 is updated at the end of this method, because it compares the
    // new second value with that of the previous call. It also gets the values as they came,
    // without the first-call correction below.
    PlayWeaponAnimation(*params);
    zk_float32 value1 = params->secondValue;
    const zk_float32 value0 = params->firstValue;
    if (m_firstCall != 0) {
        // A duration event first seen at its very end is played from its start.
        if (std::fabs(value1) <= D::kNearZero) value1 = 1.0f;
        m_firstCall = 0;
    }
    // Tests m_started and not the begin mark, so an event first seen in its middle still starts
    // its players, at the matching time.
    if (m_started == 0) StartPlayers(value1);
    // Release sets the player count to 0, so the time loop below has nothing left to touch on an
    // end call.
    if (params->end != 0) {
        m_started = 0;
        Release();
    }
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // While event 121 holds word 0, the players keep their time on a call where the first value
    // has fallen. The last value is stored even then: for 0.6, 0.4, 0.45 the second call is held
    // and the third moves the players again.
    const bool hold = motion != nullptr && motion->wordsA[0] != 0 && value0 < m_lastValue0;
    if (!hold) {
        for (zk_int32 i = 0; i < m_playerCount; ++i) {
            m_players[i]->SetTimeFromLocalTime((1.0f - value1) * m_players[i]->GetLength());
        }
    }
    m_lastValue1 = value1;
    m_lastValue0 = value0;
}

// Plays the weapon's own animation alongside the character's. m_lastHand, negative until something
// has been started, tells which hand the later calls move and stop.
void ChrEventTrackActionTimeAct::PlayWeaponAnimation(const MorphemeEventTrackExecuteParams& p) {
    namespace D = ChrEventTrackHandlerDetail;
    ChrEventTrackServices& services = GetChrEventTrackServices();
    const zk_int32 id = GetUserData();
    const zk_int32 millions = CharacterManager::IdMillionsDigits(id);
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!services.HasEquipAssembly(m_character) || millions < 20 || millions > 46 || status == nullptr)
        return;
    if (motion != nullptr && id == motion->guardId) return;
    const zk_int32 hand = D::HandOf(status);
    const bool handChanged = m_lastHand >= 0 && hand != m_lastHand;
    // Progress is 1 minus the second value, so a value larger than last time means the event has
    // gone back, for example from 0.2 to 0.9. A change of hand restarts the animation only at such
    // a point, or at a begin.
    if (p.begin != 0 || (handChanged && id == m_lastAnimationId && p.secondValue > m_lastValue1)) {
        services.StopWeaponAnimations(m_character, hand);
        services.StartWeaponAnimation(m_character, hand, id, 0.0f);
        m_otherHand = IsPairedWeaponKind(status->weaponKind) ? 1 : 0;
        // With a paired weapon kind the other hand plays the id 10000 higher. m_otherHand
        // remembers this for the later calls, so they do not depend on the weapon kind staying the
        // same.
        if (m_otherHand != 0) services.StartWeaponAnimation(m_character, 1 - hand, id + 10000, 0.0f);
        if (handChanged) services.StopWeaponAnimations(m_character, m_lastHand);
        m_lastHand = hand;
        m_lastAnimationId = id;
    }
    // Nothing has been started yet, as when the event was first seen after its begin, so there is
    // no animation to stop or move.
    if (m_lastHand < 0) return;
    if (p.end != 0) {
        services.StopWeaponAnimations(m_character, m_lastHand);
        if (m_otherHand != 0) services.StopWeaponAnimations(m_character, 1 - m_lastHand);
    } else if (p.firstValue != 0.0f || p.secondValue != 0.0f) {
        // A second value of 0.25 gives a progress of 0.75. Both hands get the same number, which
        // keeps paired weapons in step.
        const zk_float32 progress = 1.0f - p.secondValue;
        services.SetWeaponAnimationProgress(m_character, m_lastHand, progress);
        if (m_otherHand != 0) services.SetWeaponAnimationProgress(m_character, 1 - m_lastHand, progress);
    }
}
