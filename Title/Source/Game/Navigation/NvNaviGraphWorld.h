// The graph world: every loaded area graph (at most 8 at once), its parts and gates by key, and the
// agent profiles whose link costs the graphs keep. Main thread only; searches read it from the
// task workers while nobody writes it. Look-ups are one hash of 31 buckets.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKKR {
class ZKAllocator;
}

class NvNaviGraphCostEstimator;
class NvNaviGraphCostUpdater;
class NvNaviGraphData;
class NvNaviGraphGate;
class NvNaviGraphParts;

// Entries {key, record, next} in buckets chosen by (key x 137) mod the bucket count (unsigned 32-bit);
// new entries go to the front of their bucket.
class NvNaviGraphHashTableImpl {
public:
    struct Entry {
        zk_uint32 key;
        void* record;
        Entry* next;
    };

    static zk_uint32 BucketOf(zk_uint32 key, zk_uint32 bucketCount) { return (key * 137u) % bucketCount; }

    NvNaviGraphHashTableImpl() = default;
    ~NvNaviGraphHashTableImpl() { Destroy(); }
    NvNaviGraphHashTableImpl(const NvNaviGraphHashTableImpl&) = delete;
    NvNaviGraphHashTableImpl& operator=(const NvNaviGraphHashTableImpl&) = delete;

    bool Create(ZKKR::ZKAllocator* allocator, zk_uint32 bucketCount);
    void Destroy();
    bool Insert(zk_uint32 key, void* record);
    // Removes the entry of the key that holds the record; false when there is none.
    bool Remove(zk_uint32 key, const void* record);
    void* Find(zk_uint32 key) const;
    zk_int32 GetCount() const { return m_count; }
    bool IsCreated() const { return m_buckets != nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint32 m_bucketCount = 0;
    Entry** m_buckets = nullptr;
    zk_int32 m_count = 0;
};

template <class Record>
class NvNaviGraphHashTable : public NvNaviGraphHashTableImpl {
public:
    bool Insert(zk_uint32 key, Record* record) { return NvNaviGraphHashTableImpl::Insert(key, record); }
    Record* Find(zk_uint32 key) const { return static_cast<Record*>(NvNaviGraphHashTableImpl::Find(key)); }
};

// Whether a gate index read from a link or a part names a gate of the data (1023 names none).
bool NvIsGateIndex(const NvNaviGraphData& data, zk_int32 index);

class NvNaviGraphWorld {
public:
    static constexpr zk_int32 kMaxGraphData = 8;
    static constexpr zk_uint32 kBucketCount = 31;

    explicit NvNaviGraphWorld(ZKKR::ZKAllocator* allocator);
    virtual ~NvNaviGraphWorld();
    NvNaviGraphWorld(const NvNaviGraphWorld&) = delete;
    NvNaviGraphWorld& operator=(const NvNaviGraphWorld&) = delete;

    // Keeps the updater (not counted) and the estimator (an owned one was made on this world's
    // allocator; Shutdown destroys and frees it) and makes both tables.
    virtual bool Init(NvNaviGraphCostUpdater* updater, NvNaviGraphCostEstimator* estimator, bool ownsEstimator);
    // Removes every graph data, deletes the tables, destroys an owned estimator, forgets the updater.
    virtual void Shutdown();
    // Queues every graph data whose changed flag is set with the cost updater.
    virtual void Step(zk_float32 frame);

    // Registers the data's parts, gates and profiles. False (nothing changed) when the 8 slots are
    // full, when a graph of its area is registered, when a part key is not one of its area's, or
    // when a part key or gate id is in the tables already (its own repeats included); true,
    // changing nothing, when it is registered already.
    bool AddGraphData(NvNaviGraphData* data);
    void RemoveGraphData(NvNaviGraphData* data);
    // The registered data of the area of any element id or area key, or null.
    NvNaviGraphData* FindGraphData(zk_int32 id) const;
    // What the character code calls the area graph it searches: the same look-up as FindGraphData.
    NvNaviGraphData* FindCostUpdater(zk_int32 id) const { return FindGraphData(id); }
    zk_int32 GetGraphDataCount() const { return m_dataCount; }
    NvNaviGraphData* GetGraphData(zk_int32 slot) const;

    // Triangle centroid or node position (w = 1), gate position (w = 0); (0, 0, 0, 1) otherwise.
    Vector4 GetElementPosition(zk_int32 id) const;
    // The triangle of a registered triangle id; else vertex (0, 0, 0, 1) and zero edges.
    Triangle3 GetTriangle(zk_int32 id) const;
    NvNaviGraphParts* FindPart(zk_int32 partKey) const;
    NvNaviGraphGate* FindGate(zk_int32 gateId) const;

    // Counted registration of the profile key bits & 0x7F7 in every graph data.
    void RegisterProfile(zk_uint32 bits);
    void ReleaseProfile(zk_uint32 bits);
    // The registration count of a profile key (0 when absent).
    zk_int32 GetProfileRegistrations(zk_int32 key) const;

    NvNaviGraphCostEstimator* GetEstimator() const { return m_estimator; }
    NvNaviGraphCostUpdater* GetCostUpdater() const { return m_updater; }
    zk_int32 GetPartEntryCount() const { return m_parts.GetCount(); }
    zk_int32 GetGateEntryCount() const { return m_gates.GetCount(); }

private:
    // Enters the data's part keys and gate ids in the tables; on the first refused one takes back
    // what it entered and returns false.
    bool InsertKeys(NvNaviGraphData& data);
    // Takes the first parts part keys and the first gates gate ids of the data out of the tables.
    void RemoveKeys(NvNaviGraphData& data, zk_int32 parts, zk_int32 gates);

    ZKKR::ZKAllocator* m_allocator;
    NvNaviGraphCostEstimator* m_estimator = nullptr;
    bool m_ownsEstimator = false;
    NvNaviGraphCostUpdater* m_updater = nullptr;
    NvNaviGraphData* m_data[kMaxGraphData] = {};
    zk_int32 m_dataCount = 0;
    ZKMap<zk_int32, zk_int32> m_profiles;
    NvNaviGraphHashTable<NvNaviGraphParts> m_parts;
    NvNaviGraphHashTable<NvNaviGraphGate> m_gates;
};
