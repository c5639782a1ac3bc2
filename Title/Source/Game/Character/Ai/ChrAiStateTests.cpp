/*
 * Answers yes-or-no questions about a character by reading its status, motion and action records
 * afresh on each call, with nothing cached between calls. Movement and the attack id are reached
 * through the enemy action control, so a character without one never counts as moving. The tests
 * that take an AI add its request flags or accepted request to the character's status. IsFreeToAct
 * builds on IsActionHeld, so a change to what counts as held also changes who is free.
 */
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"

const CharacterMovementCtrl* ChrAiStateTests::GetMovementCtrl(const CharacterCtrl* character) {
    const EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(character);
    return action != nullptr ? action->GetMovementCtrl() : nullptr;
}

bool ChrAiStateTests::IsMoving(const CharacterCtrl* character) {
    const CharacterMovementCtrl* movement = GetMovementCtrl(character);
    if (movement == nullptr) return false;
    const Vector4& move = movement->GetMoveVector();
    // Comparing squares avoids a root: the limit of 0.0001 is a length of 0.01. A move of (0.008,
    // 0, 0.008) gives 0.000128 and counts, while (0.006, 0, 0.006) gives 0.000072 and does not.
    // The w part is left out.
    return move.x * move.x + move.y * move.y + move.z * move.z > kMovingLengthSquared;
}

bool ChrAiStateTests::TestState(const CharacterCtrl* character, zk_int32 kind) {
    if (character == nullptr || kind < 0 || kind > kLastKind) return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const CharacterActionCtrl* action = character->GetActionCtrl();
    // All the records are required up front, so a kind that reads only the status record also
    // fails when, say, the model is absent. The cases below can then use the pointers freely.
    if (status == nullptr || motion == nullptr || action == nullptr || character->GetModelCtrl() == nullptr)
        return false;
    switch (kind) {
        case 0:
            return status->statusByteE120 != 0;
        case 1:
            return status->requestCounters[kCounterKind1] != 0;
        case 2:
            return ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotDodge)) ||
                   ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotStep));
        case 3:
            return status->damageLatchByte != 0;
        case 4:
            return IsMoving(character) && status->IsState4Or5();
        // The second and third of the three bytes before the dodge kind.
        case 5:
            return (status->bytesA[1] != 0 || status->bytesA[2] != 0) && motion->attackActiveWord != 0;
        // The first flag after the controller's character pointer: its camera request.
        case 6:
            return action->IsCameraRequestActive();
        case 7:
            return status->statusByteF270 != 0;
        case 9:
            // Kinds 9 and 10 split movement by the sync state; a moving character whose state is
            // neither 0 nor 1 matches neither.
            return IsMoving(character) && status->playerSyncState == 0;
        case 10:
            return IsMoving(character) && status->playerSyncState == 1;
        case 13:
            return status->throwHeld != 0;
        case 14:
            return status->byteF170 != 0;
        case 15:
            return status->requestCounters[kCounterKind15] != 0;
        case 16:
            return status->damageLatchByte != 0 && status->reactionByte == kReactionKind16;
        case 17:
            return ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotHitBack));
        case 19:
            return status->requestCounters[kCounterKind19] != 0;
        // The word after the float that follows the controller orientation: its low byte.
        case 20:
            // Only the low byte counts: 0x0100 is false and 0x0101 is true.
            return (static_cast<zk_uint16>(status->word16E) & 0xFFu) != 0;
        default:
            return false;
    }
}

bool ChrAiStateTests::IsActionHeld(const ChrAi& ai) {
    // The request is looked at first, so it holds the action even when the AI has no character or
    // status record.
    if ((ai.GetRequestFlags() & ChrAiRequestFlags::kFirstAction) != 0) return true;
    const CharacterCtrl* character = ai.GetCharacter();
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    return status->statusByteE120 != 0 || (static_cast<zk_uint16>(status->word16B) & 0xFFu) != 0;
}

bool ChrAiStateTests::IsFreeToAct(const ChrAi& ai) {
    const CharacterCtrl* character = ai.GetCharacter();
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status != nullptr && status->requestCounters[kCounterBusy] != 0) return false;
    if (IsActionHeld(ai)) return false;
    // A missing status record does not block: such an AI is free unless its request flag is set,
    // whereas TestState answers false in that case.
    return status == nullptr || (status->throwHeld == 0 && status->damageLatchByte == 0);
}

bool ChrAiStateTests::IsActionAccepted(const ChrAi& ai) {
    const CharacterCtrl* character = ai.GetCharacter();
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // An accepted request alone is not enough; the status byte must show it on the character too.
    return ai.GetAcceptedRequest() != 0 && status != nullptr && status->statusByteE120 != 0;
}

zk_uint8 ChrAiStateTests::LightLevel(const CharacterCtrl* character) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr ? status->lightLevel : 0;
}

zk_int32 ChrAiStateTests::CurrentAttackId(const CharacterCtrl* character) {
    const EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(character);
    return action != nullptr ? action->GetAttackId() : -1;
}
