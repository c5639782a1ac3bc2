/*
 * Writes start-up requests into the status record at once, while Update refreshes the NPC-action
 * input, the first-update flag and the start-up counter there each frame.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerStartUpRequest.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

void PlayerStartUpRequest::Init(CharacterCtrl* character) {
    m_character = character;
    m_updated = 0;
}

void PlayerStartUpRequest::Request(zk_int32 kind, zk_int32 argument) {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (kind == 0 || status == nullptr) {
        // With nothing to play or nowhere to write it, the request counts as done, so a caller
        // testing IsDone does not wait on it.
        m_done = 1;
        return;
    }
    status->startUpKind = static_cast<zk_uint8>(kind);
    status->SetStatusFlag(ChrStatusFlag::StartUpHold, argument != 0);
    m_done = 0;
}

void PlayerStartUpRequest::Update() {
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    const CharacterOperator* op = m_character->GetOperator();
    const ChrManipulator* manipulator = op != nullptr ? op->GetManipulator() : nullptr;
    if (manipulator != nullptr && manipulator->TestBit0(0)) {
        status->npcActionCategory = manipulator->GetStatusFlag();
        status->SetStatusFlag(ChrStatusFlag::NpcAction, true);
    } else {
        // Only the flag is cleared; the category keeps its last value, so it means something only
        // while the flag is set.
        status->SetStatusFlag(ChrStatusFlag::NpcAction, false);
    }
    status->SetStatusFlag(ChrStatusFlag::FirstUpdate, m_updated == 0);
    // Marked only after the status record was found: an update that returned early does not use up
    // the first-update flag.
    m_updated = 1;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // Counts updates, not seconds, in which the start-up slot is active.
    if (motion != nullptr && (motion->GetNodeState(kNodeSlotStartUp) & kNodeStateActive) != 0) ++status->startUpCounter;
}
