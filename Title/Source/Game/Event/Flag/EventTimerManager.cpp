/*
 * Carries event stopwatches through the life of a map. OnMapEnter puts the global timer into the
 * list, OnAreaActivated appends area timers behind it, Update advances what is listed, and
 * OnMapLeave empties the list again. Calls by owner and index go through Find, which remembers its
 * last hit in m_cache, so code that deletes a listed timer during play has to clear that cache
 * too. The manager owns the timers: area timers end with their area, the map or the manager, the
 * global one only in the destructor. Saving and loading go past the list straight to the global
 * timer.
 */
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace EventTimerManagerDetail {

// The list's room for the global timer and the timers of the areas a map change activates.
constexpr zk_size_t kReservedTimers = 8;

// Stands before each array access and shift that uses a caller's index; 1u << index would be
// undefined for a negative index or one of 32 and more.
bool IsIndex(zk_int32 index) { return index >= 0 && index < EventAreaTimer::kValueCount; }

}  // namespace EventTimerManagerDetail

zk_float32 EventAreaTimer::GetValue(zk_int32 index) const {
    return EventTimerManagerDetail::IsIndex(index) ? m_values[index] : 0.0f;
}

bool EventAreaTimer::IsStopped(zk_int32 index) const {
    return !EventTimerManagerDetail::IsIndex(index) || (m_stopBits & (1u << index)) != 0;
}

// Counts again from zero: with all bits set, Start(3) clears bit 3 and leaves 0xFFFFFFF7. Resume
// clears the same bit but keeps the value, so the count goes on from where Stop left it.
void EventAreaTimer::Start(zk_int32 index) {
    if (!EventTimerManagerDetail::IsIndex(index)) return;
    m_values[index] = 0.0f;
    m_stopBits &= ~(1u << index);
}

void EventAreaTimer::Stop(zk_int32 index) {
    if (EventTimerManagerDetail::IsIndex(index)) m_stopBits |= 1u << index;
}

void EventAreaTimer::Resume(zk_int32 index) {
    if (EventTimerManagerDetail::IsIndex(index)) m_stopBits &= ~(1u << index);
}

void EventAreaTimer::Reset(zk_int32 index) {
    if (!EventTimerManagerDetail::IsIndex(index)) return;
    m_values[index] = 0.0f;
    m_stopBits |= 1u << index;
}

void EventAreaTimer::ResetAll() {
    for (zk_float32& value : m_values) value = 0.0f;
    m_stopBits = kAllStopped;
}

// The stop bit stays as it is, so a value set on a stopped timer stands still until Resume; Start
// would wipe it to 0.
void EventAreaTimer::SetValue(zk_int32 index, zk_float32 value) {
    if (EventTimerManagerDetail::IsIndex(index)) m_values[index] = value;
}

void EventAreaTimer::Advance(zk_float32 frameTime) {
    for (zk_int32 i = 0; i < kValueCount; ++i)
        if ((m_stopBits & (1u << i)) == 0)
            m_values[i] = static_cast<zk_float32>(static_cast<zk_float64>(m_values[i]) + frameTime);
}

EventTimerManager::EventTimerManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_timers(allocator) {
    m_globalTimer = new (m_allocator) EventAreaTimer(kGlobalOwner);
}

EventTimerManager::~EventTimerManager() {
    // The list may hold the global timer as well; without the test it would be deleted here and
    // again below.
    for (EventAreaTimer* timer : m_timers)
        if (timer != m_globalTimer) ZKKR::DeleteObject(timer, m_allocator);
    m_timers.Destroy();
    ZKKR::DeleteObject(m_globalTimer, m_allocator);
}

void EventTimerManager::OnMapEnter() {
    // The vector's reserve and insert calls count in bytes, hence the factor: eight pointers of 8
    // bytes ask for 64.
    m_timers.TryReserve(EventTimerManagerDetail::kReservedTimers * sizeof(EventAreaTimer*));
    bool listed = false;
    // A second OnMapEnter without a leave in between finds the global timer already listed. Listed
    // twice, it would advance by two frame times per Update.
    for (const EventAreaTimer* timer : m_timers) listed = listed || timer == m_globalTimer;
    if (m_globalTimer != nullptr && !listed) {
        void* room = m_timers.TryInsertBytes(m_timers.GetBegin(), sizeof(EventAreaTimer*));
        if (room != nullptr) std::memcpy(room, &m_globalTimer, sizeof(m_globalTimer));
    }
    m_cache = m_globalTimer;
    m_active = 1;
}

bool EventTimerManager::TryAppend(EventAreaTimer* timer) {
    // The room is raw bytes for one pointer; the copy stores the timer's address, so the list and
    // the caller mean the same object.
    void* room = m_timers.TryInsertBytes(m_timers.GetEnd(), sizeof(EventAreaTimer*));
    if (room == nullptr) return false;
    std::memcpy(room, &timer, sizeof(timer));
    return true;
}

void EventTimerManager::OnAreaActivated(zk_int32 mapId) {
    EventAreaTimer* timer = new (m_allocator) EventAreaTimer(mapId);
    if (timer == nullptr) return;
    // A timer that did not get into the list has no other holder, so it is deleted at once.
    if (!TryAppend(timer)) ZKKR::DeleteObject(timer, m_allocator);
}

void EventTimerManager::Update(zk_float32 frameTime) {
    for (EventAreaTimer* timer : m_timers) timer->Advance(frameTime);
}

void EventTimerManager::OnAreaDeactivated(zk_int32 mapId) {
    // Must come before the deletion, or Find would compare and return a timer that is gone.
    if (m_cache != nullptr && m_cache->GetOwner() == mapId) m_cache = nullptr;
    for (EventAreaTimer*& timer : m_timers) {
        if (timer->GetOwner() != mapId || timer == m_globalTimer) continue;
        // The loop variable refers to a place inside the list, which no longer holds this timer
        // after the erase, so the pointer is copied first. The erase also disturbs the running
        // loop, hence the return. A map activated twice loses one timer per call.
        EventAreaTimer* gone = timer;
        m_timers.EraseBytes(&timer, &timer + 1);
        ZKKR::DeleteObject(gone, m_allocator);
        return;
    }
}

void EventTimerManager::OnMapLeave() {
    m_active = 0;
    for (EventAreaTimer* timer : m_timers)
        if (timer != m_globalTimer) ZKKR::DeleteObject(timer, m_allocator);
    if (m_globalTimer != nullptr) m_globalTimer->ResetAll();
    m_timers.Resize(0);
    m_cache = nullptr;
}

// A miss leaves the cache on its earlier timer. The cache is also why the read calls GetTimer and
// IsTimerStopped are not const.
EventAreaTimer* EventTimerManager::Find(zk_int32 owner) {
    if (m_cache != nullptr && m_cache->GetOwner() == owner) return m_cache;
    for (EventAreaTimer* timer : m_timers) {
        if (timer->GetOwner() != owner) continue;
        m_cache = timer;
        return timer;
    }
    return nullptr;
}

const EventAreaTimer* EventTimerManager::FindForRead(zk_int32 owner) {
    const EventAreaTimer* timer = Find(owner);
    // The global timer lives as long as the manager, so it answers also while it is out of the
    // list (its values reset, all stopped); only the list's timers can be changed.
    return timer == nullptr && owner == kGlobalOwner ? m_globalTimer : timer;
}

zk_float32 EventTimerManager::GetTimer(zk_int32 owner, zk_int32 index) {
    const EventAreaTimer* timer = FindForRead(owner);
    return timer != nullptr ? timer->GetValue(index) : 0.0f;
}

bool EventTimerManager::IsTimerStopped(zk_int32 owner, zk_int32 index) {
    const EventAreaTimer* timer = FindForRead(owner);
    return timer != nullptr && timer->IsStopped(index);
}

void EventTimerManager::StartTimer(zk_int32 owner, zk_int32 index) {
    if (EventAreaTimer* timer = Find(owner)) timer->Start(index);
}

void EventTimerManager::StopTimer(zk_int32 owner, zk_int32 index) {
    if (EventAreaTimer* timer = Find(owner)) timer->Stop(index);
}

void EventTimerManager::ResumeTimer(zk_int32 owner, zk_int32 index) {
    if (EventAreaTimer* timer = Find(owner)) timer->Resume(index);
}

void EventTimerManager::ResetTimer(zk_int32 owner, zk_int32 index) {
    if (EventAreaTimer* timer = Find(owner)) timer->Reset(index);
}

void EventTimerManager::ResetAllTimers() {
    for (EventAreaTimer* timer : m_timers) timer->ResetAll();
    // Needed while the global timer is out of the list; when listed it is reset twice, which
    // changes nothing.
    if (m_globalTimer != nullptr) m_globalTimer->ResetAll();
}

bool EventTimerManager::SaveTimers(zk_uint8* block, zk_size_t size) const {
    if (block == nullptr || size < kSaveBytes) return false;
    // Value i lies at 8616 + 4 * i, so the last starts at 8644 and ends at 8648, which is
    // kSaveBytes.
    for (zk_int32 i = 0; i < EventAreaTimer::kValueCount; ++i) {
        const zk_float32 value = m_globalTimer != nullptr ? m_globalTimer->GetValue(i) : 0.0f;
        zk_uint32 bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        ZKUT::StoreLittleEndian32(block + kSaveTimerOffset + 4 * i, bits);
    }
    return true;
}

// Stop bits are not touched: a running timer runs on from its loaded value. This works outside a
// map too, as the list is not involved.
bool EventTimerManager::LoadTimers(const zk_uint8* block, zk_size_t size) {
    if (block == nullptr || size < kSaveBytes || m_globalTimer == nullptr) return false;
    for (zk_int32 i = 0; i < EventAreaTimer::kValueCount; ++i) {
        const zk_uint32 bits = ZKUT::LoadLittleEndian32(block + kSaveTimerOffset + 4 * i);
        zk_float32 value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        m_globalTimer->SetValue(i, value);
    }
    return true;
}
