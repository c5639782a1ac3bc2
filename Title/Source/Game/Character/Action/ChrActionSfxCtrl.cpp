/*
 * Collects effect slot ids and later ends them in one pass on the body's and the equipment's slot
 * controllers, whichever of them exist. The queue is emptied only by a completed pass, by Clear or
 * by destruction.
 */
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

ChrActionSfxCtrl::~ChrActionSfxCtrl() {
    m_queue.clear();
}

bool ChrActionSfxCtrl::Initialise(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

void ChrActionSfxCtrl::Clear() {
    m_queue.clear();
}

bool ChrActionSfxCtrl::Add(zk_int16 slotId) {
    if (m_queue.size() >= kCapacity) return false;
    m_queue.push_back(slotId);
    return true;
}

void ChrActionSfxCtrl::Flush() {
    if (!m_character || m_queue.empty()) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // Returning here keeps the queue, so the same ids are tried again at the next Flush and still
    // count towards the capacity until then.
    if (status && status->statusByteE120 != 0) return;
    SfxSlotCtrl* body = m_character->GetSfxSlotCtrl();
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    // Without installed services only the body's slots are ended.
    SfxSlotCtrl* equipment = services ? services->GetEquipSfxSlotCtrl(m_character) : nullptr;
    for (const zk_int16 id : m_queue) {
        if (body) body->EndSlotSfx(id, m_endValue);
        if (equipment) equipment->EndSlotSfx(id, m_endValue);
    }
    m_queue.clear();
}
