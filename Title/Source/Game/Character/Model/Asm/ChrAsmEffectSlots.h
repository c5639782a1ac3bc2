// The effect slot controllers of an assembled model, one per part slot 0..12; the two hand part
// slots 5 and 6 get an equipment slot controller (ChrEquipSfxSlotCtrl) of capacity 2, the others
// none. The character's controllers create and delete hand effects through it (hand 0 is part
// slot 5, hand 1 part slot 6). It also holds the equipment-effect cache: effects the character's
// animation tracks keep on a hand's weapon while they ask for them every frame. Update is
// O(entries + cache); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrAsmCtrl;
class ChrEquipSfxSlotCtrl;

class ChrAsmEffectSlots {
public:
    static constexpr zk_int32 kEntryCount = 13;
    static constexpr zk_int32 kHandEntries[2] = {5, 6};
    static constexpr zk_int32 kHandCapacity = 2;

    explicit ChrAsmEffectSlots(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~ChrAsmEffectSlots() { Clear(); }
    ChrAsmEffectSlots(const ChrAsmEffectSlots&) = delete;
    ChrAsmEffectSlots& operator=(const ChrAsmEffectSlots&) = delete;

    // Creates the two hand entries on the allocator, attached to the controller; true (an entry
    // that cannot be made or attached stays empty).
    bool Initialize(ChrAsmCtrl* controller);
    // Steps every entry that exists with the frame time.
    void Update(zk_float32 frameTime);
    // Clears, destroys and frees every entry.
    void Clear();

    // -1 for a hand other than 0 and 1 or a missing entry; else the entry's CreateSfx.
    zk_int32 CreateHandSfx(zk_int32 hand, zk_int32 effectId, zk_int32 dummyPoly, zk_int32 slotId, zk_int32 flags);
    // Deletes the slot's effects on the hand's entry: 0; hand - 1 for another hand, the entry
    // number for a missing entry.
    zk_int32 DeleteHandSfx(zk_int32 hand, zk_int32 slotId);
    // The handle of the slot's effect on the hand's entry; -1 for another hand or a missing entry.
    zk_int32 FindHandSfx(zk_int32 hand, zk_int32 slotId) const;

    // ---- The equipment-effect cache. Handles are above 0; 0 means none.
    static constexpr zk_int32 kCacheSize = 8;
    // The effect kept for (slot, effect, dummy polygon) on the weapon whose part model has the
    // dummy polygon (the right hand's before the left's): the one already kept, touched for this
    // frame, or a new one made on that hand's slots. 0, so the caller makes the effect its own
    // way, for a negative dummy polygon, a polygon neither weapon has, a hand whose model has not
    // caught up with its equipment, a full cache or a creation that failed.
    zk_int32 AcquireCachedSfx(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPoly);
    // The handle names a kept effect that still runs.
    bool IsCachedSfxValid(zk_int32 handle) const;
    // The kept effect stays for this frame.
    void RefreshCachedSfx(zk_int32 handle);
    // The kept effects in use.
    zk_int32 GetCachedSfxCount() const;

    bool HasEntry(zk_int32 partSlot) const { return GetEntry(partSlot) != nullptr; }
    ChrEquipSfxSlotCtrl* GetEntry(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kEntryCount ? m_entries[partSlot] : nullptr;
    }
    ChrAsmCtrl* GetController() const { return m_controller; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    struct CachedSfx {
        // 0: the entry is free.
        zk_int32 handle = 0;
        zk_int32 hand = -1;
        zk_int32 slotId = 0;
        zk_int32 effectId = 0;
        zk_int32 dummyPoly = -1;
        // The slot controller's handle id of the effect.
        zk_int32 effectHandle = -1;
        bool touched = false;
    };
    ChrEquipSfxSlotCtrl* HandEntry(zk_int32 hand) const;
    // The hand (0 or 1) whose weapon part model has the dummy polygon, or -1.
    zk_int32 HandWithDummyPoly(zk_int32 dummyPoly) const;
    const CachedSfx* FindCached(zk_int32 handle) const;
    // The cached effect still runs on its hand's slots.
    bool IsRunning(const CachedSfx& cached) const;
    // Ends the kept effect (its own fade-out) and frees the entry; the update does this for every
    // effect nobody asked for since the last update.
    void ReleaseCached(CachedSfx& cached);

    ZKKR::ZKAllocator* m_allocator;
    ChrAsmCtrl* m_controller = nullptr;
    ChrEquipSfxSlotCtrl* m_entries[kEntryCount] = {};
    CachedSfx m_cache[kCacheSize] = {};
    zk_int32 m_lastCacheHandle = 0;
};
