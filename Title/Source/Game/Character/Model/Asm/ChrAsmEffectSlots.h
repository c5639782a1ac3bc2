// The effect slot controllers of an assembled model, one per part slot 0..12; the two hand part
// slots 5 and 6 get an equipment slot controller (ChrEquipSfxSlotCtrl) of capacity 2, the others
// none. The character's controllers create and delete hand effects through it (hand 0 is part
// slot 5, hand 1 part slot 6). Update is O(entries); main thread only.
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

    bool HasEntry(zk_int32 partSlot) const { return GetEntry(partSlot) != nullptr; }
    ChrEquipSfxSlotCtrl* GetEntry(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kEntryCount ? m_entries[partSlot] : nullptr;
    }
    ChrAsmCtrl* GetController() const { return m_controller; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ChrEquipSfxSlotCtrl* HandEntry(zk_int32 hand) const;

    ZKKR::ZKAllocator* m_allocator;
    ChrAsmCtrl* m_controller = nullptr;
    ChrEquipSfxSlotCtrl* m_entries[kEntryCount] = {};
};
