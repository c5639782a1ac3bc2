/*
 * Turns queued parts and graph data into node searches and writes their results back as link
 * costs. Step alternates between two passes: Issue takes entries from the front of the queues and
 * fills two lists of search contexts, and Collect waits for a list to finish before storing what
 * it found. Base contexts are matched to m_baseItems by position, link contexts to m_jobs by
 * profile key and node pair. A job holds a reference on its graph data from the moment it is
 * stored until it is collected or dropped.
 */
#include "Title/Source/Game/Navigation/NvNaviGraphCostUpdater.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

namespace NvNaviGraphCostUpdaterDetail {
template <class T>
bool Contains(const ZKUT::PODVector<T>& list, T item) {
    for (const T& entry : list)
        if (entry == item) return true;
    return false;
}

template <class T>
void Remove(ZKUT::PODVector<T>& list, T item) {
    // The index moves on only when nothing was erased, because an erase shifts the next entry into
    // the current slot. Duplicates are therefore all removed.
    for (zk_size_t i = 0; i < list.size();) {
        if (list[i] == item)
            list.erase(list.begin() + i);
        else
            ++i;
    }
}

// The gate's side (0 = A, 1 = B) whose part is the part key; -1 when it joins no such part.
zk_int32 SideOfPart(const NvNaviGraphGate& gate, zk_int32 partKey) {
    // Side A is tested first, so a gate with the same part on both sides reports 0.
    if (gate.GetPartKeyA() == partKey) return 0;
    if (gate.GetPartKeyB() == partKey) return 1;
    return -1;
}

// The gate's first candidate node on the part's side: side A when side A's first candidate lies in
// the part, else side B's.
zk_int32 NodeInPart(const NvNaviGraphData& data, const NvNaviGraphGate& gate, zk_int32 partKey) {
    // The node id itself carries its part key, so the node is asked and not the gate. Side B's
    // node comes back without a check that it lies in the part: the gate has to join the part for
    // the answer to mean anything. BuildGatePairs takes its source gates from the part's own list
    // and tests the targets with SideOfPart first.
    const zk_int32 a = data.GetGateNode(gate.GetFirstCandidate(0));
    if (a != kNvNoId && NvPartKeyOf(a) == partKey) return a;
    return data.GetGateNode(gate.GetFirstCandidate(1));
}

// The first candidate on the side whose part key is the given one.
zk_int32 NodeOnSide(const NvNaviGraphData& data, const NvNaviGraphGate& gate, zk_int32 partKey) {
    const zk_int32 side = SideOfPart(gate, partKey);
    return side < 0 ? kNvNoId : data.GetGateNode(gate.GetFirstCandidate(side));
}
}  // namespace NvNaviGraphCostUpdaterDetail

NvNaviGraphCostUpdater::NvNaviGraphCostUpdater(ZKKR::ZKAllocator* allocator)
    : NvEntity(allocator),
      m_parts(allocator),
      m_data(allocator),
      m_baseItems(allocator),
      m_jobs(allocator),
      m_dataInProgress(allocator) {}

// The updater may go away between two passes, while jobs still hold references on their graph
// data.
NvNaviGraphCostUpdater::~NvNaviGraphCostUpdater() { DropJobs(); }

zk_uint16 NvNaviGraphCostUpdater::LinkStateCost(bool succeeded, zk_float32 pathCost) {
    // Costs are stored in hundredths: 12.345 becomes 1234, which a gate search reads back as
    // 12.34. A cost of 700 gives 70000 and is held at 0xFFFE, so a long but open crossing never
    // turns into the impassable value.
    if (!succeeded) return NvLinkState::kImpassable;
    const zk_float32 hundredths = pathCost * 100.0f;
    // Written as a negated comparison so that NaN lands here too and never reaches the integer
    // conversion.
    if (!(hundredths < 65535.0f)) return 0xFFFE;
    return hundredths > 0.0f ? static_cast<zk_uint16>(hundredths) : 0;
}

void NvNaviGraphCostUpdater::QueuePart(NvNaviGraphParts* part) {
    if (part != nullptr && !NvNaviGraphCostUpdaterDetail::Contains(m_parts, part)) m_parts.TryPushBack(part);
}

// Entries of m_baseItems are set to null and not erased, since CollectBaseCosts pairs them with
// the contexts by position and an erase would shift every later result onto the wrong link.
void NvNaviGraphCostUpdater::ForgetPart(NvNaviGraphParts* part) {
    NvNaviGraphCostUpdaterDetail::Remove(m_parts, part);
    // A part whose graph goes away while its searches are out must not get their results.
    for (BaseItem& item : m_baseItems)
        if (item.part == part) item.part = nullptr;
}

void NvNaviGraphCostUpdater::QueueGraphData(NvNaviGraphData* data) {
    if (data != nullptr && !NvNaviGraphCostUpdaterDetail::Contains(m_data, data)) m_data.TryPushBack(data);
}

// Jobs already made for this data stay: they hold their own references, so their results can still
// be written. Only the closing RefreshDirty is skipped.
void NvNaviGraphCostUpdater::ForgetGraphData(NvNaviGraphData* data) {
    NvNaviGraphCostUpdaterDetail::Remove(m_data, data);
    NvNaviGraphCostUpdaterDetail::Remove(m_dataInProgress, data);
}

bool NvNaviGraphCostUpdater::Step(NvTaskManager& tasks) {
    if (m_phase == 0) return Issue(tasks);
    Collect();
    return false;
}

NvNaviNodePathFindingContext* NvNaviGraphCostUpdater::CreateSearch(NvTaskManager& tasks, const NvNaviGraphParts* part,
                                                                   zk_int32 fromId, zk_int32 toId, zk_uint32 bits) {
    NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
    if (search == nullptr) return nullptr;
    search->part = part;
    search->estimator = m_world != nullptr ? m_world->GetEstimator() : nullptr;
    search->SetEnds(fromId, toId);
    // Both ends are gate nodes and not positions inside a triangle. With no origin triangle,
    // ExtractNodePath leaves the start node in the path and the cost covers the whole way from
    // node to node.
    search->originId = -1;
    search->capabilityBits = bits;
    return search;
}

void NvNaviGraphCostUpdater::BuildGatePairs(const NvNaviGraphData& data, const NvNaviGraphParts& part,
                                            ZKUT::PODVector<GatePair>& out) const {
    using namespace NvNaviGraphCostUpdaterDetail;
    const zk_int32 key = part.GetPartKey();
    for (zk_int32 i = 0; i < part.GetGateCount(); ++i) {
        // A part's gates are a contiguous range in a table of the graph data, which holds gate
        // indices.
        const zk_int32 gateIndex = data.GetPartGate(part.GetFirstGate() + i);
        if (!NvIsGateIndex(data, gateIndex)) continue;
        const NvNaviGraphGate& gate = *data.GetGate(gateIndex);
        const zk_int32 from = NodeInPart(data, gate, key);
        const zk_int32 links = gate.GetLinkCount();
        if (links < 1 || links > 31) continue;
        for (zk_int32 l = 0; l < links; ++l) {
            const zk_int32 linkIndex = gate.GetFirstLink() + l;
            const NvNaviGraphGateLink link = data.GetGateLink(linkIndex);
            if (link.gateIndex == kNvNoGate || !NvIsGateIndex(data, link.gateIndex)) continue;
            const NvNaviGraphGate& target = *data.GetGate(link.gateIndex);
            // A search inside this part can only cost links whose target gate also joins it. Links
            // that run through the gate's other part are left to that part's turn.
            if (SideOfPart(target, key) < 0) continue;
            // Each pair belongs to one link and keeps its direction, so the way there and the way
            // back are searched separately.
            out.TryPushBack(GatePair{from, NodeInPart(data, target, key), linkIndex});
        }
    }
}

void NvNaviGraphCostUpdater::IssueBaseCosts(NvTaskManager& tasks, NvNaviGraphParts* part, bool* issued) {
    // Parts with many gates keep the file's precomputed costs instead of costing every pair.
    // Without an estimator every search would fail and the file's costs would all become
    // impassable: they stay as they are.
    if (part->GetGateCount() >= kMaxCostedGates || m_world == nullptr || m_world->GetEstimator() == nullptr)
        return;
    const NvNaviGraphData* data = m_world->FindGraphData(part->GetPartKey());
    if (data == nullptr) return;
    ZKUT::PODVector<GatePair> pairs(m_allocator);
    BuildGatePairs(*data, *part, pairs);
    for (const GatePair& pair : pairs) {
        // No capability bits are passed: base costs belong to no profile.
        NvNaviNodePathFindingContext* search = CreateSearch(tasks, part, pair.fromId, pair.toId, 0);
        // Without a search the link keeps the file's cost.
        if (search == nullptr || !m_baseItems.TryPushBack(BaseItem{part, pair.link})) continue;
        // The item is stored before the context is added, and a failed store skips the context, so
        // that the nth context always belongs to the nth item.
        m_baseContexts.Add(search);
        *issued = true;
    }
}

void NvNaviGraphCostUpdater::BuildLinkJobs(NvNaviGraphData& data) {
    using namespace NvNaviGraphCostUpdaterDetail;
    // One profile is handled per call. Without a dirty one no jobs are made, and IssueLinkStates
    // goes straight to RefreshDirty.
    const zk_int32 key = data.FindDirtyProfile();
    if (key == kNvNoId) return;
    for (zk_int32 b = 0; b < data.GetGateLinkCount(); ++b) {
        NvLinkState* state = data.GetLinkState(key, b);
        if (state == nullptr || (state->flags & NvLinkState::kStale) == 0) continue;
        const NvNaviGraphGateLink link = data.GetGateLink(b);
        // There is nothing to search for, so the state is settled at once. While the stale flag is
        // set, LinkCost ignores the state and uses the file's cost.
        if (!NvIsGateIndex(data, link.gateIndex)) {
            state->cost = NvLinkState::kImpassable;
            state->flags = static_cast<zk_uint16>(state->flags & ~NvLinkState::kStale);
            continue;
        }
        const NvNaviGraphGate& target = *data.GetGate(link.gateIndex);
        // The gate that owns link b is among the gates the target's links lead to.
        const NvNaviGraphGate* owner = nullptr;
        // A link stores only its target, so the owner is looked for among the target's neighbours
        // by link range: a gate with first link 12 and three links owns 12, 13 and 14. This relies
        // on the target linking back; otherwise no owner is found and the link stays stale.
        for (zk_int32 l = 0; l < target.GetLinkCount() && owner == nullptr; ++l) {
            const zk_int32 candidate = data.GetGateLink(target.GetFirstLink() + l).gateIndex;
            if (!NvIsGateIndex(data, candidate)) continue;
            const NvNaviGraphGate& gate = *data.GetGate(candidate);
            if (b >= gate.GetFirstLink() && b < gate.GetFirstLink() + gate.GetLinkCount()) owner = &gate;
        }
        if (owner == nullptr) continue;
        // The crossing runs through the part that both gates join. When they share both parts, the
        // owner's part A is used.
        zk_int32 shared = kNvNoId;
        if (SideOfPart(target, owner->GetPartKeyA()) >= 0)
            shared = owner->GetPartKeyA();
        else if (SideOfPart(target, owner->GetPartKeyB()) >= 0)
            shared = owner->GetPartKeyB();
        if (shared == kNvNoId) continue;
        const zk_int32 targetNode = NodeOnSide(data, target, shared);
        const NvNaviGraphParts* part = targetNode != kNvNoId && m_world != nullptr ? m_world->FindPart(NvPartKeyOf(targetNode)) : nullptr;
        if (part == nullptr) continue;
        zk_int32 from = NodeOnSide(data, *owner, shared);
        zk_int32 to = targetNode;
        // The ends are put in ascending order so that both directions share one job: links from
        // node 9 to 4 and from 4 to 9 both become 4 to 9, and one search settles both.
        if (to < from) {
            const zk_int32 swap = from;
            from = to;
            to = swap;
        }
        LinkJob* job = nullptr;
        for (LinkJob& candidate : m_jobs)
            if (candidate.profileKey == key && candidate.fromId == from && candidate.toId == to) job = &candidate;
        if (job != nullptr) {
            // A full job leaves the link stale for a later pass.
            if (job->linkCount < kLinksPerJob) job->links[job->linkCount++] = b;
            continue;
        }
        LinkJob made{key, from, to, part, 1, {b}, &data};
        // The reference is taken only for a job that was really stored, which matches the single
        // Unref each stored job gets later.
        if (m_jobs.TryPushBack(made)) data.AddRef();
    }
}

void NvNaviGraphCostUpdater::IssueLinkStates(NvTaskManager& tasks, NvNaviGraphData* data, bool* issued) {
    bool searched = false;
    if (data->GetGateLinkCount() > 0) {
        BuildLinkJobs(*data);
        for (const LinkJob& job : m_jobs) {
            if (job.data != data) continue;
            // The profile key doubles as the search's capability bits, and CollectLinkStates reads
            // the key back from them.
            NvNaviNodePathFindingContext* search =
                CreateSearch(tasks, job.part, job.fromId, job.toId, static_cast<zk_uint32>(job.profileKey));
            // The job stays in m_jobs without a search. Its links remain stale and its reference
            // is released by a later DropJobs.
            if (search == nullptr) continue;
            m_linkContexts.Add(search);
            searched = true;
        }
    }
    // With searches out, the jobs have to survive this pass, and RefreshDirty waits until
    // CollectLinkStates has written the costs.
    if (searched && m_dataInProgress.TryPushBack(data)) {
        *issued = true;
        return;
    }
    // Nothing to search for: what was made current without a search is settled now.
    DropJobs();
    data->RefreshDirty();
}

bool NvNaviGraphCostUpdater::Issue(NvTaskManager& tasks) {
    bool issued = false;
    // A costed part has at most 7 gates with at most 31 links each, so one part issues up to 217
    // searches and a pass up to 651 base searches.
    for (zk_int32 i = 0; i < kPartsPerPass && !m_parts.empty(); ++i) {
        NvNaviGraphParts* part = m_parts[0];
        m_parts.erase(m_parts.begin());
        IssueBaseCosts(tasks, part, &issued);
    }
    if (!m_data.empty()) {
        NvNaviGraphData* data = m_data[0];
        m_data.erase(m_data.begin());
        IssueLinkStates(tasks, data, &issued);
    }
    // When nothing was issued the phase stays 0, and the next Step goes on with the queues instead
    // of collecting.
    if (issued) m_phase = 1;
    return issued;
}

void NvNaviGraphCostUpdater::CollectBaseCosts() {
    zk_size_t index = 0;
    for (const NvTaskContext* context = m_baseContexts.GetFirst(); context != nullptr;
         context = context->pendingNext, ++index) {
        // The index advances in the loop header, so contexts skipped by a continue still count and
        // the positions stay matched.
        if (index >= m_baseItems.size()) break;
        const BaseItem& item = m_baseItems[index];
        if (item.part == nullptr || m_world == nullptr) continue;
        // The graph data is looked up again by key and not remembered from the issuing pass, as it
        // may have been unregistered since.
        NvNaviGraphData* data = m_world->FindGraphData(item.part->GetPartKey());
        if (data == nullptr) continue;
        const auto* search = static_cast<const NvNaviNodePathFindingContext*>(context);
        const bool found = search->state == NvTaskContext::kStateSucceeded;
        data->SetGateLinkCost(item.link, found ? search->pathCost : kNvImpassableCost);
    }
    // Both lists are emptied together, or the positions of the next round would not match.
    m_baseContexts.Drop();
    m_baseItems.clear();
}

void NvNaviGraphCostUpdater::CollectLinkStates() {
    for (const NvTaskContext* context = m_linkContexts.GetFirst(); context != nullptr; context = context->pendingNext) {
        const auto* search = static_cast<const NvNaviNodePathFindingContext*>(context);
        const zk_int32 key = static_cast<zk_int32>(search->capabilityBits);
        for (zk_size_t j = 0; j < m_jobs.size(); ++j) {
            LinkJob& job = m_jobs[j];
            // Jobs are matched by key and node pair because a job whose search could not be
            // created has no context, which would break a match by position.
            if (job.profileKey != key || job.fromId != search->startId || job.toId != search->goalId) continue;
            const zk_uint16 cost = LinkStateCost(search->state == NvTaskContext::kStateSucceeded, search->pathCost);
            for (zk_int32 l = 0; l < job.linkCount; ++l) {
                NvLinkState* state = job.data->GetLinkState(key, job.links[l]);
                // A state no longer stale was settled by someone else meanwhile.
                if (state == nullptr || (state->flags & NvLinkState::kStale) == 0) continue;
                state->cost = cost;
                state->flags = static_cast<zk_uint16>(state->flags & ~NvLinkState::kStale);
            }
            // Released here and then erased, so the DropJobs below cannot release it a second
            // time. BuildLinkJobs makes one job per profile and pair, so the scan can stop.
            job.data->Unref();
            m_jobs.erase(m_jobs.begin() + j);
            break;
        }
    }
    // RefreshDirty runs after all states are written, so that it sees the flags cleared above.
    for (NvNaviGraphData* data : m_dataInProgress) data->RefreshDirty();
    m_dataInProgress.clear();
    m_linkContexts.Drop();
    DropJobs();
}

void NvNaviGraphCostUpdater::Collect() {
    const bool baseDone = m_baseContexts.AllDone();
    const bool linksDone = m_linkContexts.AllDone();
    if (baseDone) CollectBaseCosts();
    if (linksDone) CollectLinkStates();
    // New searches are issued only after both lists are finished, because the next Issue fills the
    // same lists again.
    if (baseDone && linksDone) m_phase = 0;
}

void NvNaviGraphCostUpdater::DropJobs() {
    for (LinkJob& job : m_jobs)
        if (job.data != nullptr) job.data->Unref();
    m_jobs.clear();
}
