/*
 * Runs a search in three states, moved on by Step as the tasks in m_pending complete. Begin issues
 * one node search per eligible gate and notes each gate in m_gates; Gather keeps the gates
 * reached, with their costs, as starts for one parts collection; Finish copies its answer into
 * m_results. The pending list and m_gates must stay in the same order until Gather has read them.
 * Both early and normal endings return to kStart, where a waiting request is picked up.
 */
#include "Title/Source/Game/Navigation/NvBackreadSearch.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

NvBackreadSearch::~NvBackreadSearch() { FreeGates(); }

void NvBackreadSearch::Request(zk_int32 startTriangle, zk_float32 radius) {
    if (startTriangle == m_startTriangle && radius == m_radius) return;
    m_startTriangle = startTriangle;
    m_radius = radius;
    // A new request withdraws the old answer's flags at once: bits 6 (finished and failed) become
    // 1, so IsFinished is false until the new search ends.
    m_requestBits = (m_requestBits | kRequestNew) & ~(kRequestFinished | kRequestFailed);
}

NvBackreadSearch::PartCost NvBackreadSearch::GetResult(zk_int32 index) const {
    // An index out of range gives a default PartCost instead of reading past the filled entries.
    return index >= 0 && index < m_resultCount ? m_results[index] : PartCost{};
}

void NvBackreadSearch::MarkDone(zk_uint32 bits) {
    // A request that came in meanwhile owns the bits: the answer of the old one is not its answer.
    if ((m_requestBits & kRequestNew) == 0) m_requestBits |= bits;
}

// Pointer and count are reset together, so a repeated call, as from Finish and then the next
// Begin, frees nothing twice.
void NvBackreadSearch::FreeGates() {
    if (m_gates != nullptr && m_allocator != nullptr) m_allocator->Free(m_gates);
    m_gates = nullptr;
    m_gateCount = 0;
}

// The early ending shared by Begin and Gather: the part has no gates, no gate was reached, or the
// collection task could not be created. It counts as finished, not as failed.
void NvBackreadSearch::FinishWithStartPart() {
    FreeGates();
    m_pending.Drop();
    m_results[0] = PartCost{static_cast<zk_uint32>(NvPartKeyOf(m_startTriangle)), 0.0f};
    m_resultCount = 1;
    MarkDone(kRequestFinished);
    m_state = kStart;
}

// True means that tasks were just issued or that a newer request is waiting; false means there is
// nothing to do until tasks complete or a request arrives.
bool NvBackreadSearch::Step(NvTaskManager& tasks) {
    switch (m_state) {
        case kStart:
            if ((m_requestBits & kRequestNew) == 0) return false;
            // Cleared before the work starts, so that MarkDone can take a set kRequestNew as a
            // sign of a later request.
            m_requestBits &= ~kRequestNew;
            return Begin(tasks);
        case kGather:
            if (!m_pending.AllDone()) return false;
            return Gather(tasks) || (m_requestBits & kRequestNew) != 0;
        case kFinish:
            if (!m_pending.AllDone()) return false;
            Finish();
            // A request that waited for this one starts in the next pass.
            return (m_requestBits & kRequestNew) != 0;
        default:
            return false;
    }
}

bool NvBackreadSearch::Begin(NvTaskManager& tasks) {
    m_resultCount = 0;
    FreeGates();
    const NvNaviGraphWorld* world = GetWorld();
    const NvNaviGraphParts* part = world != nullptr && NvIsTriangleId(m_startTriangle)
                                       ? world->FindPart(NvPartKeyOf(m_startTriangle))
                                       : nullptr;
    const NvNaviGraphData* data = world != nullptr ? world->FindGraphData(m_startTriangle) : nullptr;
    const zk_int32 index = NvElementIndexOf(m_startTriangle);
    // A start that cannot be resolved ends as finished with zero results and without the failed
    // bit, so callers have to look at the count too.
    if (part == nullptr || data == nullptr || index >= part->GetTriangleCount()) {
        m_requestBits |= kRequestFinished;
        return false;
    }
    if (part->GetGateCount() <= 0) {
        FinishWithStartPart();
        return false;
    }
    // Room for every gate of the part, since the loop below adds at most one entry per gate.
    if (m_allocator != nullptr)
        m_gates = static_cast<GateStart*>(
            m_allocator->Allocate(sizeof(GateStart) * static_cast<zk_size_t>(part->GetGateCount())));
    if (m_gates == nullptr) {
        m_requestBits |= kRequestFinished;
        return false;
    }
    const Vector4 centroid = part->GetTriangleCentroid(index);
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    // Squared, with one unit of slack: radius 10 gives 121, so a gate node 10.5 away (110.25) is
    // still searched. This only saves hopeless searches; the travel cost itself is limited by
    // maxCost.
    const zk_float32 reach = (m_radius + 1.0f) * (m_radius + 1.0f);
    // The shift drops the low bit of the edge entry, so entries 12 and 13 both name node 6.
    const zk_int32 from = NvMakeNodeId(part->GetPartKey(), part->GetTriangleRecord(index).edge[0] >> 1);
    for (zk_int32 g = 0; g < part->GetGateCount(); ++g) {
        const zk_int32 gateIndex = data->GetPartGate(part->GetFirstGate() + g);
        if (!NvIsGateIndex(*data, gateIndex)) continue;
        const NvNaviGraphGate& gate = *data->GetGate(gateIndex);
        const zk_int32 candidate = gate.BestNodeId(*data, *part, centroid, none, m_capabilityBits, nullptr, 0);
        if (candidate == kNvNoId) continue;
        const Vector4 at = world->GetElementPosition(candidate);
        const zk_float32 dx = at.x - centroid.x;
        const zk_float32 dy = at.y - centroid.y;
        const zk_float32 dz = at.z - centroid.z;
        if (!(dx * dx + dy * dy + dz * dz < reach)) continue;
        NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
        if (search == nullptr) continue;
        search->part = part;
        search->estimator = world->GetEstimator();
        search->SetEnds(from, candidate);
        search->originId = m_startTriangle;
        search->capabilityBits = m_capabilityBits;
        search->maxCost = m_radius;
        // The search and its gate entry are added as a pair, after every test that may skip the
        // gate. A skip between the two would credit later costs to the wrong gates.
        m_pending.Add(search);
        m_gates[m_gateCount++] = GateStart{gate.GetGateId(), 0.0f};
    }
    m_state = kGather;
    return true;
}

bool NvBackreadSearch::Gather(NvTaskManager& tasks) {
    NvNaviPartsCollectContext* collect = nullptr;
    zk_int32 starts = 0;
    zk_int32 i = 0;
    // The pending list holds exactly the node searches, in the order of m_gates.
    for (const NvTaskContext* context = m_pending.GetFirst(); context != nullptr && i < m_gateCount;
         context = context->pendingNext, ++i) {
        // A failed search drops its gate. The survivors are packed to the front in place: with
        // gates A, B, C and B failing, A stays at 0 and C moves to 1. As starts never exceeds i,
        // no unread entry is overwritten.
        if (context->state != NvTaskContext::kStateSucceeded) continue;
        // The limit keeps the first gates reached in list order, not the cheapest ones.
        if (starts >= NvNaviPartsCollectContext::kMaxStarts) break;
        m_gates[starts++] = GateStart{m_gates[i].gateId,
                                      static_cast<const NvNaviNodePathFindingContext&>(*context).pathCost};
    }
    // Dropped only after the path costs have been read from the contexts, and before the
    // collection is added, because Finish takes the first pending entry to be the collection.
    m_pending.Drop();
    if (starts > 0) collect = tasks.CreatePartsCollectContext();
    if (collect == nullptr) {
        FinishWithStartPart();
        return false;
    }
    collect->world = GetWorld();
    collect->estimator = GetWorld()->GetEstimator();
    for (zk_int32 s = 0; s < starts; ++s) collect->AddStart(m_gates[s].gateId, m_gates[s].cost);
    collect->capabilityBits = m_capabilityBits;
    collect->maxCost = m_radius;
    m_pending.Add(collect);
    m_state = kFinish;
    return true;
}

void NvBackreadSearch::Finish() {
    const NvTaskContext* context = m_pending.GetFirst();
    if (context != nullptr && context->state == NvTaskContext::kStateSucceeded) {
        const auto& collect = static_cast<const NvNaviPartsCollectContext&>(*context);
        const zk_uint32 startPart = static_cast<zk_uint32>(NvPartKeyOf(m_startTriangle));
        // The start part is seeded at cost 0 and skipped in the loop, so it appears once even if
        // the collection reports it: start 7 with collected 9, 7, 12 gives 7, 9, 12.
        m_results[0] = PartCost{startPart, 0.0f};
        m_resultCount = 1;
        for (zk_int32 r = 0; r < collect.resultCount && m_resultCount < kMaxResults; ++r)
            if (collect.results[r].partKey != startPart) m_results[m_resultCount++] = collect.results[r];
        MarkDone(kRequestFinished);
    } else {
        // The result count is still the 0 set by Begin, so a failed search offers no parts.
        MarkDone(kRequestFinished | kRequestFailed);
    }
    m_pending.Drop();
    FreeGates();
    m_state = kStart;
}
