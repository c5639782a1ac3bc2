// A component the assembly controller creates and steps, until its subsystem lands: the holder of
// the effect slots that follow the part models. It keeps what it is told. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrAsmCtrl;

// Stand-in for: equipment effect slots
// One entry per part slot of the assembled model; Initialize creates the two hand entries (part
// slots 5 and 6). Update hands its value to every entry that exists (counted); Clear releases
// them.
class ChrAsmEffectSlots {
public:
    static constexpr zk_int32 kEntryCount = 13;
    explicit ChrAsmEffectSlots(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~ChrAsmEffectSlots() { Clear(); }
    bool Initialize(ChrAsmCtrl* controller);
    void Update(zk_float32 value);
    void Clear();
    bool HasEntry(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kEntryCount && m_entries[partSlot];
    }
    ChrAsmCtrl* GetController() const { return m_controller; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The value of the last update and how many entries it reached, summed over the updates.
    zk_float32 lastValue = 0.0f;
    zk_int32 entryUpdates = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    ChrAsmCtrl* m_controller = nullptr;
    bool m_entries[kEntryCount] = {};
};
