/*
 * Answers questions about event timers with fixed, harmless values and changes no timer. The area
 * timer reads its stored values and stop bits behind an index check, while its operations leave
 * both as they are. The manager finds no area timer for an owner, reads each time as zero and
 * reports saving and loading as not done.
 */
#include "Title/Source/Game/Event/EventTimerManager.h"

zk_float32 EventAreaTimer::GetValue(zk_int32 index) const {
    return index >= 0 && index < kValueCount ? m_values[index] : 0.0f;
}
// An index out of range counts as stopped. The range tests come first so that the shift never sees
// a negative index; index 2, for example, tests mask 4.
bool EventAreaTimer::IsStopped(zk_int32 index) const {
    return index < 0 || index >= kValueCount || (m_stopBits & (1u << index)) != 0;
}
void EventAreaTimer::Start(zk_int32 index) { (void)index; }
void EventAreaTimer::Stop(zk_int32 index) { (void)index; }
void EventAreaTimer::Resume(zk_int32 index) { (void)index; }
void EventAreaTimer::Reset(zk_int32 index) { (void)index; }
void EventAreaTimer::ResetAll() {}
void EventAreaTimer::SetValue(zk_int32 index, zk_float32 value) {
    (void)index;
    (void)value;
}
void EventAreaTimer::Advance(zk_float32 frameTime) { (void)frameTime; }

EventTimerManager::EventTimerManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_timers(allocator) {}
EventTimerManager::~EventTimerManager() = default;
void EventTimerManager::OnMapEnter() {}
void EventTimerManager::OnAreaActivated(zk_int32 mapId) { (void)mapId; }
void EventTimerManager::Update(zk_float32 frameTime) { (void)frameTime; }
void EventTimerManager::OnAreaDeactivated(zk_int32 mapId) { (void)mapId; }
void EventTimerManager::OnMapLeave() {}
zk_float32 EventTimerManager::GetTimer(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
    return 0.0f;
}
// Answers false for every owner and index, unlike the area timer, which calls an unknown index
// stopped.
bool EventTimerManager::IsTimerStopped(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
    return false;
}
void EventTimerManager::StartTimer(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
}
void EventTimerManager::StopTimer(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
}
void EventTimerManager::ResumeTimer(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
}
void EventTimerManager::ResetTimer(zk_int32 owner, zk_int32 index) {
    (void)owner;
    (void)index;
}
void EventTimerManager::ResetAllTimers() {}
// The block is left unwritten, so a caller must not use its bytes after false.
bool EventTimerManager::SaveTimers(zk_uint8* block, zk_size_t size) const {
    (void)block;
    (void)size;
    return false;
}
bool EventTimerManager::LoadTimers(const zk_uint8* block, zk_size_t size) {
    (void)block;
    (void)size;
    return false;
}
// Callers must be ready for null.
EventAreaTimer* EventTimerManager::Find(zk_int32 owner) {
    (void)owner;
    return nullptr;
}
