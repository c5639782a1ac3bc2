// The world's target table: every registered target in one sorted fixed-capacity table, named by
// 32-bit handles (kind | serial << 16) from one serial counter shared by all kinds. Each row holds
// one reference on its target; released targets leave the table at the next Update.
//
// Threads: main thread. The lock-on's worker tasks resolve handles while a task list runs; the
// table must not change meanwhile (SetReadersActive marks such a run; changes then panic).
// Costs: lookups O(log n), registration and erasure O(rows behind), MakeHandle linear; no
// allocation after construction (the table is inline).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Target/TargetCtrl.h"

namespace ZKKR {
class ZKAllocator;
}

class TargetManager {
public:
    static constexpr zk_uint32 kCapacity = 2048;
    // LowerBound/UpperBound of this kind cover every row.
    static constexpr zk_int32 kAllKinds = -1;
    static constexpr zk_uint32 kKindEndKey = kTargetKindEnd;

    struct Row {
        TargetKind kind;
        zk_uint16 serial;
        TargetCtrl* target;
        zk_uint32 Key() const { return static_cast<zk_uint32>(kind) << 16 | serial; }
    };
    using Table = ZKUT::ZKFixedVector<Row, kCapacity>;
    using const_iterator = Table::const_iterator;

    explicit TargetManager(ZKKR::ZKAllocator* allocator = nullptr);
    TargetManager(const TargetManager&) = delete;
    TargetManager& operator=(const TargetManager&) = delete;
    virtual ~TargetManager();

    // Registers the target under a fresh serial of its kind and takes a reference on it. Null, or
    // every serial of the kind in use: 0, nothing taken. A full table panics "out of memory.".
    TargetHandle AddTarget(TargetCtrl* target);
    // The registered target of the handle; null for serial 0 (no search) or no such row.
    TargetCtrl* GetTarget(TargetHandle handle) const;
    // As GetTarget, for callers that know the target lives: a handle that does not resolve panics.
    TargetCtrl* GetTargetStrict(TargetHandle handle) const;
    // The handle of a registered target (linear search); 0 for null or an unregistered one.
    TargetHandle MakeHandle(const TargetCtrl* target) const;
    // The half-open row range of one kind, or of every kind for kAllKinds.
    const_iterator LowerBound(zk_int32 kind) const;
    const_iterator UpperBound(zk_int32 kind) const;
    const_iterator begin() const { return m_rows.begin(); }
    const_iterator end() const { return m_rows.end(); }
    // Drops the rows of released targets (and, with it, the table's reference).
    void Update();
    // Drops every row, released or not.
    void Clear();
    // Marks the target released; the owner calls it when it lets go.
    static void ReleaseTarget(TargetCtrl* target);

    // The heap the manager was created with; owners whose own heaps may go before the table's
    // next update create their targets on it.
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetCount() const { return m_count; }
    zk_uint16 GetSerialCounter() const { return m_serial; }
    // Tests: the counter's next value is serial + 1.
    void SetSerialCounter(zk_uint16 serial) { m_serial = serial; }
    // While set (a task list reading the table runs), changing the table panics.
    void SetReadersActive(bool active) { m_readersActive = active; }

private:
    const_iterator Find(zk_uint32 key) const;
    void CheckWritable() const;

    ZKKR::ZKAllocator* m_allocator;
    Table m_rows;
    zk_uint32 m_count = 0;
    zk_uint16 m_serial = 0;
    bool m_readersActive = false;
};
