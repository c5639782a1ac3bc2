/*
 * Owns the resident actions and drives them: CreateActions fills the slots, Step polls them and
 * removes the finished ones, and DestroyActions empties what is left. Whatever sits in a slot is
 * deleted through the one allocator chosen at construction, so that allocator must outlive the
 * set.
 */
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Event/Result/EventResidentActions.h"

EventResidentActionSet::EventResidentActionSet(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {}

EventResidentActionSet::~EventResidentActionSet() { DestroyActions(); }

void EventResidentActionSet::CreateActions() {
    DestroyActions();
    m_actions[kInvaderKills] = new (m_allocator) EventResidentAction_GetItem_BlackPhantomKillCount();
    m_actions[kHostKills] = new (m_allocator) EventResidentAction_GetItem_HostKillCount();
    m_actions[kContentItems] = new (m_allocator) EventResidentAction_DlcEnable();
    m_actions[kSeedChance] = new (m_allocator) EventResidentAction_CheckGiantsSeed();
    SetActive(false);
}

void EventResidentActionSet::DestroyActions() {
    for (zk_int32 slot = kSlotCount - 1; slot >= 0; --slot) DeleteAction(slot);
    SetActive(false);
}

void EventResidentActionSet::Step() {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        EventResidentActionBase* action = m_actions[slot];
        // Run is called only after ShouldRun agrees in the same step, and the deletion waits until
        // Run has returned, so an action is not destroyed while it executes.
        if (action != nullptr && action->ShouldRun() && action->Run()) DeleteAction(slot);
    }
}

zk_int32 EventResidentActionSet::GetActionCount() const {
    zk_int32 count = 0;
    for (const EventResidentActionBase* action : m_actions) count += action != nullptr ? 1 : 0;
    return count;
}

EventResidentActionBase* EventResidentActionSet::GetAction(zk_int32 slot) const {
    return slot >= 0 && slot < kSlotCount ? m_actions[slot] : nullptr;
}

// The set takes ownership in either case: with a slot outside 0-3 the action is deleted at once,
// so the caller must not touch it afterwards.
void EventResidentActionSet::ReplaceAction(zk_int32 slot, EventResidentActionBase* action) {
    if (slot < 0 || slot >= kSlotCount) {
        ZKKR::DeleteObject(action, m_allocator);
        return;
    }
    DeleteAction(slot);
    m_actions[slot] = action;
}

void EventResidentActionSet::DeleteAction(zk_int32 slot) {
    ZKKR::DeleteObject(m_actions[slot], m_allocator);
    m_actions[slot] = nullptr;
}
