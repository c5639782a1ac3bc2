// InventoryCountdown: the inventory's countdown value. Items raise it in steps or by amounts, it
// counts down with the frame time while running, and every value is clamped to ±B, B coming from
// the single PlayerCommonParam row (its u32 at 204, less 2^-23). B is found on the first clamp that
// sees the row and kept for the process; before that every value clamps to 0. The value record is
// one allocation made at construction. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class ItemParamCursor;

struct CountdownValue {
    zk_float32 current = 0.0f;
    zk_float32 previous = 0.0f;
    zk_uint32 word = 0;
    zk_uint16 halfWord = 0;
    zk_uint8 byte = 0;
};

class InventoryCountdown {
public:
    static constexpr zk_uint8 kRunning = 1u << 0;

    InventoryCountdown(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);
    ~InventoryCountdown();
    InventoryCountdown(const InventoryCountdown&) = delete;
    InventoryCountdown& operator=(const InventoryCountdown&) = delete;

    void Reset();
    void SetRunning() { m_flags |= kRunning; }
    void ClearRunning() { m_flags = static_cast<zk_uint8>(m_flags & ~kRunning); }
    bool IsRunning() const { return (m_flags & kRunning) != 0; }
    bool HasValue() const;
    zk_float32 GetValue() const;
    // (current, previous).
    void GetValues(zk_float32& current, zk_float32& previous) const;
    void Add(zk_float32 amount);
    void AddSteps(zk_int32 steps);
    void CountDown(zk_float32 elapsed);

    // The bound in use (0 until a PlayerCommonParam row was seen).
    static zk_float32 GetBound();
    // Forgets the process-wide bound, so a test can present another row.
    static void ResetBoundForTesting();

private:
    static zk_float32 Clamp(zk_float64 value);
    void Set(zk_float64 value);

    ZKKR::ZKAllocator* m_allocator;
    ItemParamCursor* m_cursor;
    CountdownValue* m_value = nullptr;
    zk_uint8 m_flags = 0;
};
