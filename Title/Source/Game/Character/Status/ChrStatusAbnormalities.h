// The status abnormalities a character carries: lasting conditions the special-effect engine
// puts on it (Set, Remove), each with a remaining time, a looping visual effect on the model and
// an optional periodic action handed to the character at a fixed interval. Shared by reference
// count: the character holds one, a creation record or an enemy generator's record may hold more.
//
// At most one effect per key, where the key is the abnormality kind's priority byte of the
// engine's category table (two kinds with the same byte are one key); iteration runs from the
// lowest priority to the highest. The keys live in a fixed table inside the container (there are
// at most as many as the category table has entries), so Set allocates only the effect, from the
// character's allocator. Set, Remove and the visual-effect moves are O(keys); Update is O(keys).
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SfxSlotCtrl;
class SpEffectTarget;

// One active abnormality. Counted: the container's table holds one reference; a caller that
// keeps the effect beyond the next Update takes its own.
class ChrStatusAbnormalityEffect : public ZKUT::ZKReferenceCountObject {
public:
    explicit ChrStatusAbnormalityEffect(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void DeleteSelf() override;

    // Seconds left; the effect ends when it is 0 or less.
    zk_float32 remainingTime = 0.0f;
    // Played on the model at the dummy polygon; 0: none.
    zk_int32 visualEffectId = 0;
    zk_uint8 dummyPoly = 0;
    // The playing visual effect's handle; -1: not playing.
    zk_int32 visualHandle = -1;
    // Handed to the owner at each interval; 0: none.
    zk_int32 periodicValue = 0;
    zk_float32 interval = 0.0f;
    // Seconds since the last periodic action.
    zk_float32 intervalClock = 0.0f;

private:
    ZKKR::ZKAllocator* m_allocator;
};

class ChrStatusAbnormalities : public ZKUT::ZKReferenceCountObject {
public:
    // The slot the visual effects play in.
    static constexpr zk_int32 kVisualSlot = -16249;
    // Distinct keys the table holds: one per category-table entry (twelve and the default).
    static constexpr zk_int32 kKeyCapacity = 13;


    explicit ChrStatusAbnormalities(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~ChrStatusAbnormalities() override;
    ChrStatusAbnormalities(const ChrStatusAbnormalities&) = delete;
    ChrStatusAbnormalities& operator=(const ChrStatusAbnormalities&) = delete;
    void DeleteSelf() override;

    // A container on the allocator (which also makes its effects), holding one reference that the
    // caller owns; null when memory runs out.
    static ChrStatusAbnormalities* Create(ZKKR::ZKAllocator* allocator);

    // A new effect of the kind when the visual effect id or the periodic value is non-zero: its
    // visual effect starts when a controller is bound, then it replaces any effect of the same
    // key. Otherwise (or when the effect cannot be made) the kind is removed. Returns the new
    // effect, valid while the container holds it, or null.
    ChrStatusAbnormalityEffect* Set(zk_int32 kind, zk_float32 remainingTime, zk_int32 visualEffectId,
                                    zk_uint8 dummyPoly, zk_int32 periodicValue, zk_float32 interval);
    // Stops the kind's visual effect and erases it; nothing when absent.
    void Remove(zk_int32 kind);
    // Ticks every effect in key order: the interval clock runs, and when it exceeds the interval
    // the periodic value goes to the owner (SpEffectTarget::NotifyChange) and the clock restarts;
    // then the remaining time runs down, and an effect at 0 or less is stopped and erased.
    void Update(SpEffectTarget* owner, zk_float32 dt);

    // Unbinds the old controller (stopping every visual on it), binds the new one and starts
    // every visual on it; nothing when it is already bound.
    void BindEffectController(SfxSlotCtrl* controller);
    // When the controller is the bound one: stops every visual and unbinds.
    void UnbindEffectController(SfxSlotCtrl* controller);
    SfxSlotCtrl* GetEffectController() const { return m_controller; }

    // The effect of the kind's key, or null.
    ChrStatusAbnormalityEffect* Find(zk_int32 kind) const;
    zk_int32 GetCount() const { return m_count; }
    // The effect at position i in key order (0 <= i < GetCount()).
    ChrStatusAbnormalityEffect* GetAt(zk_int32 i) const { return m_entries[i].effect; }
    // The key of a kind: its category entry's priority byte.
    static zk_uint8 KeyOf(zk_int32 kind);

private:
    struct Entry {
        zk_uint8 key = 0;
        ChrStatusAbnormalityEffect* effect = nullptr;
    };
    // The position of the key, or -1.
    zk_int32 IndexOf(zk_uint8 key) const;
    void EraseAt(zk_int32 index);
    void StartVisual(ChrStatusAbnormalityEffect& effect);
    void StopVisual(ChrStatusAbnormalityEffect& effect);

    ZKKR::ZKAllocator* m_allocator;
    SfxSlotCtrl* m_controller = nullptr;
    Entry m_entries[kKeyCapacity];
    zk_int32 m_count = 0;
};
