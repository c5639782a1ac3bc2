// Keeps the special effects that animation events switch on alive exactly while their events run.
// Each frame the animation side calls Watch (or Touch on the entry Watch gave) for every event
// still running; Update then adds the effects of new entries, marks the untouched ones ending and
// removes the effects of entries that were ending. One watcher belongs to every character, bound
// to its special-effect controller; the character's update calls Update once a frame.
//
// Memory: Bind makes two pooled entries, which stay in the list for the watcher's life and are
// reused; while at most two events are watched at once nothing is allocated. Each event beyond
// those two (the documented overflow) takes one 16-byte entry from the character's allocator in
// Watch, given back in the Update that removes its effect, so a frame allocates at most one entry
// per event beyond the second running in it. An allocator that refuses yields a shared dummy
// entry: that event is not watched.
//
// Watch and Touch are O(entries); Update is O(entries) plus one controller call per entry.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrSpEffectCtrl;

struct SpEffectWatchEntry {
    static constexpr zk_uint8 kPooled = 0x01;
    static constexpr zk_uint8 kInUse = 0x02;
    static constexpr zk_uint8 kTouched = 0x04;
    static constexpr zk_uint8 kAdded = 0x08;
    static constexpr zk_uint8 kEnding = 0x10;
    static constexpr zk_uint8 kPersistent = 0x20;

    SpEffectWatchEntry* next = nullptr;
    zk_int32 effectId = 0;
    zk_uint16 key = 0;
    zk_uint8 trackKind = 0;
    // Raw; mapped by SpEffect::GetStateTypeIndex when the effect is added.
    zk_int8 stateType = 0;
    zk_uint8 sourceKind = 0;
    zk_uint8 flags = 0;

    bool Has(zk_uint8 bits) const { return (flags & bits) != 0; }
};

class ChrSpEffectSlotWatcher {
public:
    // The pooled entries Bind makes.
    static constexpr zk_int32 kPooledCount = 2;

    ChrSpEffectSlotWatcher() = default;
    // Removes every effect an entry added and frees every entry.
    virtual ~ChrSpEffectSlotWatcher();
    ChrSpEffectSlotWatcher(const ChrSpEffectSlotWatcher&) = delete;
    ChrSpEffectSlotWatcher& operator=(const ChrSpEffectSlotWatcher&) = delete;

    // Keeps both and makes the two pooled entries (one the allocator cannot supply is skipped).
    // Always true.
    bool Bind(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* effects);
    // The entry of the event (track kind, key): the running one, touched, when it watches the same
    // effect with the same persistence, else a fresh one (a running one that differs is marked
    // ending).
    SpEffectWatchEntry* Watch(zk_uint8 trackKind, zk_uint16 key, zk_int32 effectId, zk_int8 stateType,
                              zk_uint8 sourceKind, bool persistent);
    // Marks the entry touched when it is in the list and not ending; false when it was not.
    bool Touch(SpEffectWatchEntry* entry);
    // Whether the entry is no request: null, or the dummy Watch answers when no entry can be had.
    bool IsNull(const SpEffectWatchEntry* entry) const { return entry == nullptr || entry == &m_dummy; }
    // The frame's pass: removals of ending entries, ends of untouched ones, additions of new ones.
    void Update();
    // Removes every added effect and frees every entry (what the destructor does); the watcher is
    // unbound after it.
    void Shutdown();

    // The list, newest first (for tests and the benchmark).
    const SpEffectWatchEntry* GetFirst() const { return m_first; }
    zk_int32 CountEntries() const;

private:
    SpEffectWatchEntry* NewEntry();
    void FreeEntry(SpEffectWatchEntry* entry);
    bool Contains(const SpEffectWatchEntry* entry) const;

    ZKKR::ZKAllocator* m_allocator = nullptr;
    ChrSpEffectCtrl* m_effects = nullptr;
    SpEffectWatchEntry* m_first = nullptr;
    // What Watch answers when no entry can be had: in no list, so touching it does nothing.
    SpEffectWatchEntry m_dummy;
};
