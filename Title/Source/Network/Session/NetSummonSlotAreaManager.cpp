/*
 * Owns the summon slot control and passes slot requests on to it. A slot set change takes two
 * steps: the watcher's callback stores the requested set, and the next Update makes it current and
 * has the slot control load that set's limits. Between the two, CanReserveSlot and the local
 * handle refuse new slots. Start creates the slot control, the shared state and the handle
 * together or not at all; Stop and the destructor free them.
 */
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

namespace NetSummonSlotAreaManagerDetail {

// Null when no memory is left; the constructor runs only on a block that was obtained.
template <class T, class... Args>
T* Make(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(T)) : ::operator new(sizeof(T), std::nothrow);
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Sets the caller's pointer to null, so a second call does nothing and the null tests in the other
// methods hold after Stop. Pass the same allocator that Make was given.
template <class T>
void Free(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    if (allocator != nullptr)
        allocator->Free(object);
    else
        ::operator delete(object, std::nothrow);
    object = nullptr;
}

}  // namespace NetSummonSlotAreaManagerDetail

NetSummonSlotKey NetSummonSlotHandle::ReserveLocal(zk_int32 type) {
    if (m_slots == nullptr || m_state == nullptr || m_state->IsChangePending()) return NetSummonSlotKey{};
    return m_slots->ReserveLocal(type);
}

void NetSummonSlotHandle::ReleaseLocal(zk_int32 type, NetSummonSlotKey key) {
    if (m_slots != nullptr) m_slots->Release(type, key.a, key.b);
}

NetSummonSlotAreaManager::NetSummonSlotAreaManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

NetSummonSlotAreaManager::~NetSummonSlotAreaManager() {
    using namespace NetSummonSlotAreaManagerDetail;
    // The handle goes first because it points at the other two, then the state, which points at
    // the slot control.
    Free(m_allocator, m_handle);
    Free(m_allocator, m_state);
    Free(m_allocator, m_slots);
}

bool NetSummonSlotAreaManager::Start(NetPlayerWatcher* watcher) {
    using namespace NetSummonSlotAreaManagerDetail;
    if (m_slots != nullptr) return true;
    m_slots = Make<NetSummonSlotCtrl>(m_allocator);
    m_state = Make<SlotSetState>(m_allocator);
    if (m_state != nullptr) m_state->slots = m_slots;
    // A failed allocation above only leaves null pointers in the state and the handle; the test
    // below then frees whatever was made.
    m_handle = Make<NetSummonSlotHandle>(m_allocator, m_slots, m_state);
    if (m_slots == nullptr || m_state == nullptr || m_handle == nullptr) {
        Free(m_allocator, m_handle);
        Free(m_allocator, m_state);
        Free(m_allocator, m_slots);
        return false;
    }
    // Listening starts only once all three objects exist, so a failed Start leaves no listener
    // behind.
    if (watcher != nullptr) watcher->AddAreaListener(this);
    return true;
}

void NetSummonSlotAreaManager::Stop(NetPlayerWatcher* watcher) {
    using namespace NetSummonSlotAreaManagerDetail;
    if (watcher != nullptr) watcher->RemoveAreaListener(this);
    Free(m_allocator, m_handle);
    Free(m_allocator, m_state);
    Free(m_allocator, m_slots);
}

void NetSummonSlotAreaManager::OnSlotSetChanged(zk_int32 oldSet, zk_int32 newSet) {
    (void)oldSet;
    // Of several changes before an Update the last one counts, and a change back to the current
    // set ends the pending state without touching the slots.
    if (m_state != nullptr) m_state->requestedSet = newSet;
}

void NetSummonSlotAreaManager::Update() {
    if (m_state == nullptr || m_slots == nullptr) return;
    // Example: at 14, 14 with 7 requested, this Update gives previous 14, current 7 and loads set
    // 7; the next one gives 7, 7 and loads nothing.
    m_state->previousSet = m_state->currentSet;
    if (m_state->requestedSet != m_state->currentSet) m_state->currentSet = m_state->requestedSet;
    if (m_state->currentSet != m_state->previousSet) m_slots->SetSlotSet(m_state->currentSet);
}

bool NetSummonSlotAreaManager::CanReserveSlot(zk_int32 type) const {
    if (m_slots == nullptr || m_state == nullptr || m_state->IsChangePending()) return false;
    return m_slots->CanReserve(type);
}

bool NetSummonSlotAreaManager::ReserveSlot(zk_int32 type, zk_uint32 keyA) {
    // Key b is 0 here, while ReserveLocal uses 1 to 3, so the two sorts of key never match.
    return m_slots != nullptr && m_slots->Reserve(type, keyA, 0);
}

bool NetSummonSlotAreaManager::ConfirmSlot(zk_int32 type, zk_uint32 keyA) {
    return m_slots != nullptr && m_slots->Confirm(type, keyA, 0);
}

void NetSummonSlotAreaManager::ReleaseSlot(zk_int32 type, zk_uint32 keyA) {
    if (m_slots != nullptr) m_slots->Release(type, keyA, 0);
}

bool NetSummonSlotAreaManager::IsKindInUse(zk_int32 type) const {
    return m_slots != nullptr && m_slots->IsKindInUse(type);
}

bool NetSummonSlotAreaManager::CanTakeSlot(zk_int32 type) const {
    return m_slots != nullptr && m_slots->IsTypeAllowed(type, true) && m_slots->HasRoomTaken(type);
}

bool NetSummonSlotAreaManager::CanReserveForEntity(zk_int32 eventEntityId) const {
    INetPlayerWatcherGame* game = NetGetPlayerWatcherGame();
    if (m_slots == nullptr || game == nullptr) return false;
    const zk_int32 type = game->GetEventEntityMultiplayType(eventEntityId);
    return type >= 0 && m_slots->CanReserve(type);
}
