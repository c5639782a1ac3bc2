// The backread search entity: which parts of the navigation graph lie within a travel cost of a
// triangle, each with the cheapest cost found, so that a map area can prepare what lies within
// reach. Node searches run from the triangle to the gates of its part, then a parts collection
// walks the gate links from the gates reached. One request at a time; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

class NvBackreadSearch : public NvEntity {
public:
    static constexpr zk_uint32 kRequestNew = 1;
    static constexpr zk_uint32 kRequestFinished = 2;
    static constexpr zk_uint32 kRequestFailed = 4;
    static constexpr zk_uint32 kDefaultCapabilityBits = 0x67F8;
    // The start part and every part the collection can hand back.
    static constexpr zk_int32 kMaxResults = NvNaviPartsCollectContext::kMaxResults + 1;

    enum State : zk_int32 { kStart = 0, kGather = 1, kFinish = 2 };

    using PartCost = NvNaviPartsCollectContext::PartCost;

    explicit NvBackreadSearch(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}
    ~NvBackreadSearch() override;
    NvBackreadSearch(const NvBackreadSearch&) = delete;
    NvBackreadSearch& operator=(const NvBackreadSearch&) = delete;

    // Nothing when both equal the current values (even once that search has finished); otherwise
    // stores them and asks for a new search, picked up once the running one has finished.
    void Request(zk_int32 startTriangle, zk_float32 radius);
    void SetCapabilityBits(zk_uint32 bits) { m_capabilityBits = bits; }

    bool IsFinished() const { return (m_requestBits & kRequestFinished) != 0; }
    bool IsFailed() const { return (m_requestBits & kRequestFailed) != 0; }
    zk_uint32 GetRequestBits() const { return m_requestBits; }
    zk_int32 GetState() const { return m_state; }
    // The start part at cost 0 first, then the collected parts by ascending cost.
    zk_int32 GetResultCount() const { return m_resultCount; }
    PartCost GetResult(zk_int32 index) const;

    bool Step(NvTaskManager& tasks) override;

private:
    struct GateStart {
        zk_int32 gateId;
        zk_float32 cost;
    };

    bool Begin(NvTaskManager& tasks);
    bool Gather(NvTaskManager& tasks);
    void Finish();
    // The single result (the start part, 0); finished.
    void FinishWithStartPart();
    void FreeGates();
    // Sets the bits unless a newer request waits.
    void MarkDone(zk_uint32 bits);

    zk_uint32 m_requestBits = 0;
    zk_int32 m_startTriangle = -1;
    zk_uint32 m_capabilityBits = kDefaultCapabilityBits;
    zk_float32 m_radius = 0.0f;
    PartCost m_results[kMaxResults];
    zk_int32 m_resultCount = 0;
    // One entry per gate of the start part, from the entity's allocator.
    GateStart* m_gates = nullptr;
    zk_int32 m_gateCount = 0;
    zk_int32 m_state = kStart;
    NvPendingList m_pending;
};
