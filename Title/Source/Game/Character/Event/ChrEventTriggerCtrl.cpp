/*
 * Keeps a character's triggers packed at the front of a fixed array, so the count alone tells
 * which entries are live.
 */
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"

ChrEventTriggerCtrl::~ChrEventTriggerCtrl() {
    // A virtual call in a destructor runs this class's Reset, not a derived one.
    Reset();
}

bool ChrEventTriggerCtrl::Attach(CharacterCtrl* character) {
    if (!character) return false;
    m_owner = character;
    return true;
}

void ChrEventTriggerCtrl::Reset() {
    m_owner = nullptr;
    for (Trigger& trigger : m_triggers) trigger = Trigger{};
    m_count = 0;
}

void ChrEventTriggerCtrl::AddTrigger(zk_int32 eventId, const GameEntity* entity) {
    if (m_count >= kCapacity) return;
    m_triggers[m_count].eventId = eventId;
    m_triggers[m_count].entity = GameEntityHandle::FromEntity(entity);
    ++m_count;
}

void ChrEventTriggerCtrl::RemoveTrigger(zk_int32 eventId, const GameEntity* entity) {
    zk_int32 kept = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const Trigger& trigger = m_triggers[i];
        // An entry whose entity is gone resolves to nothing and so is never taken out here.
        const GameEntity* resolved = trigger.entity.GetEntity();
        if (trigger.eventId == eventId && resolved != nullptr && resolved == entity) continue;
        // kept never passes i, so this overwrites only entries already examined.
        m_triggers[kept++] = trigger;
    }
    // Clears the freed tail so no old handles stay behind.
    for (zk_int32 i = kept; i < m_count; ++i) m_triggers[i] = Trigger{};
    m_count = kept;
}
