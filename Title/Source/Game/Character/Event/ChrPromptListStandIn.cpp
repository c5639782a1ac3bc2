/*
 * Keeps one process-wide prompt list in a fixed array, comparing entity pointers without following
 * them.
 */
#include "Title/Source/Game/Character/Event/ChrPromptListStandIn.h"

bool ChrPromptList::Add(zk_int32 textId, const GameEntity* entity) {
    if (m_count >= kCapacity) return false;
    m_entries[m_count++] = Entry{textId, entity};
    return true;
}

void ChrPromptList::Remove(zk_int32 textId, const GameEntity* entity) {
    for (zk_int32 i = 0; i < m_count; ++i) {
        if (m_entries[i].textId != textId || m_entries[i].entity != entity) continue;
        // Shifting down keeps the order: removing B from A, B, C leaves A, C.
        for (zk_int32 j = i + 1; j < m_count; ++j) m_entries[j - 1] = m_entries[j];
        --m_count;
        return;
    }
}

ChrPromptList& GetLocalPlayerPromptList() {
    static ChrPromptList list;
    return list;
}
