// Keeps the gate links' crossing costs current: a newly registered part gets its base link costs
// from node searches between its gates, and every profile table with stale link states gets them
// recomputed with the profile's capability bits. It works a little per frame (at most three parts
// and one graph data per pass): one pass issues searches, the next collects them. Main thread only;
// the searches run on the task workers between the two passes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

class NvNaviGraphData;
class NvNaviGraphParts;

class NvNaviGraphCostUpdater : public NvEntity {
public:
    static constexpr zk_int32 kPartsPerPass = 3;
    // Parts with this many gates or more keep the costs stored in the file.
    static constexpr zk_int32 kMaxCostedGates = 8;
    static constexpr zk_int32 kLinksPerJob = 32;

    explicit NvNaviGraphCostUpdater(ZKKR::ZKAllocator* allocator);
    ~NvNaviGraphCostUpdater() override;

    // Phase 0 issues searches (true when it did), phase 1 collects them (false).
    bool Step(NvTaskManager& tasks) override;

    // Each part and graph data is queued at most once, in arrival order.
    void QueuePart(NvNaviGraphParts* part);
    void ForgetPart(NvNaviGraphParts* part);
    void QueueGraphData(NvNaviGraphData* data);
    void ForgetGraphData(NvNaviGraphData* data);

    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetQueuedPartCount() const { return static_cast<zk_int32>(m_parts.size()); }
    zk_int32 GetQueuedGraphDataCount() const { return static_cast<zk_int32>(m_data.size()); }

    // The link-state cost of a search result: 0xFFFF failed, else cost x 100 truncated, at most 0xFFFE.
    static zk_uint16 LinkStateCost(bool succeeded, zk_float32 pathCost);

private:
    // One base-cost search: the part, the gate link whose cost it computes.
    struct BaseItem {
        NvNaviGraphParts* part;
        zk_int32 link;
    };
    // A node pair searched for one profile and the links that share it.
    struct LinkJob {
        zk_int32 profileKey;
        zk_int32 fromId;
        zk_int32 toId;
        const NvNaviGraphParts* part;
        zk_int32 linkCount;
        zk_int32 links[kLinksPerJob];
        NvNaviGraphData* data;
    };
    struct GatePair {
        zk_int32 fromId;
        zk_int32 toId;
        zk_int32 link;
    };

    bool Issue(NvTaskManager& tasks);
    void Collect();
    void IssueBaseCosts(NvTaskManager& tasks, NvNaviGraphParts* part, bool* issued);
    void IssueLinkStates(NvTaskManager& tasks, NvNaviGraphData* data, bool* issued);
    void CollectBaseCosts();
    void CollectLinkStates();
    // The part's gate pairs (for parts with fewer than 8 gates).
    void BuildGatePairs(const NvNaviGraphData& data, const NvNaviGraphParts& part, ZKUT::PODVector<GatePair>& out) const;
    // The link jobs of the data's first stale profile; links without a target gate become impassable.
    void BuildLinkJobs(NvNaviGraphData& data);
    void DropJobs();
    NvNaviNodePathFindingContext* CreateSearch(NvTaskManager& tasks, const NvNaviGraphParts* part, zk_int32 fromId,
                                               zk_int32 toId, zk_uint32 bits);

    ZKUT::PODVector<NvNaviGraphParts*> m_parts;
    ZKUT::PODVector<NvNaviGraphData*> m_data;
    zk_int32 m_phase = 0;
    NvPendingList m_baseContexts;
    ZKUT::PODVector<BaseItem> m_baseItems;
    NvPendingList m_linkContexts;
    ZKUT::PODVector<LinkJob> m_jobs;
    ZKUT::PODVector<NvNaviGraphData*> m_dataInProgress;
};
