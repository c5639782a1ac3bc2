/*
 * Plans a route between two triangles, or from a triangle to the cheapest gate of its part, over
 * several calls of Step. The request methods only store the parameters; Step then starts the work
 * and moves a state machine on each time the pending tasks are done. Within one part a single node
 * search suffices. Across parts, node searches from the goal to its gates and from the start to
 * its gates come first, then a search over the gates joins them, and the route is built from its
 * result. Gate lists and pending contexts are matched by position, so the two must be filled in
 * step. Each request ends in Succeed or Fail, which set the result bits and return to idle.
 */
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

namespace NvRoutePlannerDetail {
// The part of a triangle id when the triangle is one of a registered part's.
const NvNaviGraphParts* TrianglePart(const NvNaviGraphWorld* world, zk_int32 id) {
    // Checks the kind of id, the part and the index range, so a caller that gets a part may use
    // the id's element index on it directly.
    if (world == nullptr || !NvIsTriangleId(id)) return nullptr;
    const NvNaviGraphParts* part = world->FindPart(NvPartKeyOf(id));
    if (part == nullptr || NvElementIndexOf(id) >= part->GetTriangleCount()) return nullptr;
    return part;
}

// The entry counts from the part's own first gate in the list shared by the graph data. An entry
// that names no gate gives null, and the callers skip it.
const NvNaviGraphGate* GateOfPartList(const NvNaviGraphData& data, const NvNaviGraphParts& part, zk_int32 entry) {
    const zk_int32 index = data.GetPartGate(part.GetFirstGate() + entry);
    return NvIsGateIndex(data, index) ? data.GetGate(index) : nullptr;
}

Vector4 Direction(const Vector4& from, const Vector4& to) {
    return Vector4{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
}
}  // namespace NvRoutePlannerDetail

void NvRoutePlanner::RequestPath(zk_int32 startId, zk_int32 goalId, zk_uint32 capabilityBits, zk_float32 maxCost) {
    m_startId = startId;
    m_goalId = goalId;
    m_capabilityBits = capabilityBits;
    m_maxCost = maxCost;
    // Assigned, not combined, so the result bits and the escape bit of the previous request vanish
    // at once. Work still running for that request is dropped when the next Step begins the new
    // one; a second request made before that Step simply replaces the first.
    m_requestBits = kRequestNew;
}

void NvRoutePlanner::RequestEscape(zk_int32 startId, zk_uint32 capabilityBits, zk_float32 maxCost) {
    m_startId = startId;
    // There is no goal yet; FinishEscape fills in the node it reached.
    m_goalId = -1;
    m_capabilityBits = capabilityBits;
    m_maxCost = maxCost;
    m_requestBits = kRequestNew | kRequestEscape;
}

// Puts the planner straight into the state of a failed request, without waiting for a Step. As the
// new-request bit is not set and the state is idle, Step then does nothing.
void NvRoutePlanner::SetUnreachable(zk_int32 startId, zk_int32 goalId, zk_uint32 capabilityBits,
                                    zk_float32 maxCost) {
    m_startId = startId;
    m_goalId = goalId;
    m_capabilityBits = capabilityBits;
    m_maxCost = maxCost;
    m_pending.Drop();
    m_state = kIdle;
    m_requestBits = kRequestFinished | kRequestFailed;
    m_startGates.clear();
    m_goalGates.clear();
    m_route.Clear();
}

Vector4 NvRoutePlanner::GetGoalPosition() const {
    const NvNaviGraphWorld* world = GetWorld();
    // The goal is a node after a successful escape and otherwise normally a triangle, so both
    // kinds of id are tried. An id that resolves to neither gives the zero vector.
    if (world != nullptr && NvIsNodeId(m_goalId)) {
        const NvNaviGraphParts* part = world->FindPart(NvPartKeyOf(m_goalId));
        if (part != nullptr && NvElementIndexOf(m_goalId) < part->GetNodeCount())
            return part->GetNodePosition(NvElementIndexOf(m_goalId));
    }
    if (const NvNaviGraphParts* part = NvRoutePlannerDetail::TrianglePart(world, m_goalId))
        return part->GetTriangleCentroid(NvElementIndexOf(m_goalId));
    return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// Clearing the route matters because BuildMultiPartRoute can fail halfway, and a partly filled
// route must not stay visible. The ids and the escape bit are kept.
void NvRoutePlanner::Fail() {
    m_pending.Drop();
    m_startGates.clear();
    m_goalGates.clear();
    m_route.Clear();
    m_requestBits |= kRequestFinished | kRequestFailed;
    m_state = kIdle;
}

void NvRoutePlanner::Succeed() {
    // Releases the contexts, so whatever the route needs from them must have been copied before
    // this call.
    m_pending.Drop();
    m_requestBits |= kRequestFinished;
    m_state = kIdle;
}

// Returns null without adding anything when an end is missing or no context is available. Callers
// record a gate only after a non-null answer, which keeps their list aligned with the pending one.
// The world must exist, which BeginRequest has checked.
NvNaviNodePathFindingContext* NvRoutePlanner::IssueNodeSearch(NvTaskManager& tasks, const NvNaviGraphParts& part,
                                                              zk_int32 from, zk_int32 to, zk_int32 origin,
                                                              zk_uint32 bits) {
    if (from == kNvNoId || to == kNvNoId) return nullptr;
    NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
    if (search == nullptr) return nullptr;
    search->part = &part;
    search->estimator = GetWorld()->GetEstimator();
    search->SetEnds(from, to);
    search->originId = origin;
    search->capabilityBits = bits;
    search->maxCost = m_maxCost;
    m_pending.Add(search);
    return search;
}

bool NvRoutePlanner::Step(NvTaskManager& tasks) {
    // Tested before the state, so a new request takes over even while tasks of the old one are
    // unfinished.
    if ((m_requestBits & kRequestNew) != 0) {
        BeginRequest(tasks);
        return true;
    }
    // Each stage waits for the whole batch, because the next one weighs the results of the batch
    // together.
    if (m_state == kIdle || !m_pending.AllDone()) return false;
    switch (m_state) {
        case kSinglePart:
            FinishSinglePart();
            return false;
        case kGoalSide:
            return IssueStartSide(tasks);
        case kStartSide:
            IssueGateSearch(tasks);
            return false;
        case kGateSearch:
            BuildMultiPartRoute();
            return false;
        case kEscape:
            FinishEscape();
            return false;
        default:
            Fail();
            return false;
    }
}

void NvRoutePlanner::BeginRequest(NvTaskManager& tasks) {
    using namespace NvRoutePlannerDetail;
    // The escape bit is left standing since it selects the branch below.
    m_requestBits &= ~(kRequestNew | kRequestFinished | kRequestFailed);
    m_pending.Drop();
    m_startGates.clear();
    m_goalGates.clear();
    m_route.Clear();
    m_state = kIdle;
    const NvNaviGraphWorld* world = GetWorld();
    if (m_startId == -1 || world == nullptr) return Fail();
    if ((m_requestBits & kRequestEscape) != 0) return BeginEscape(tasks);
    if (m_goalId == -1) return Fail();
    const NvNaviGraphParts* startPart = TrianglePart(world, m_startId);
    const NvNaviGraphParts* goalPart = TrianglePart(world, m_goalId);
    if (startPart == nullptr || goalPart == nullptr) return Fail();
    // FindPart's pointers are compared directly: the same part means no gate has to be crossed.
    if (startPart == goalPart)
        BeginSinglePart(tasks, *startPart, *goalPart);
    else
        BeginMultiPart(tasks, *startPart, *goalPart);
}

void NvRoutePlanner::BeginSinglePart(NvTaskManager& tasks, const NvNaviGraphParts& startPart,
                                     const NvNaviGraphParts& goalPart) {
    // Both centroids are needed before either node, as each end picks its node with regard to the
    // other end's centroid.
    m_startCentroid = startPart.GetTriangleCentroid(NvElementIndexOf(m_startId));
    m_goalCentroid = goalPart.GetTriangleCentroid(NvElementIndexOf(m_goalId));
    m_startNode = startPart.NearestEdgeNode(NvElementIndexOf(m_startId), m_goalCentroid);
    m_goalNode = goalPart.NearestEdgeNode(NvElementIndexOf(m_goalId), m_startCentroid);
    if (IssueNodeSearch(tasks, startPart, m_startNode, m_goalNode, m_startId, m_capabilityBits) == nullptr)
        return Fail();
    m_state = kSinglePart;
}

void NvRoutePlanner::BeginMultiPart(NvTaskManager& tasks, const NvNaviGraphParts& startPart,
                                    const NvNaviGraphParts& goalPart) {
    using namespace NvRoutePlannerDetail;
    const NvNaviGraphWorld* world = GetWorld();
    m_startCentroid = startPart.GetTriangleCentroid(NvElementIndexOf(m_startId));
    m_goalCentroid = goalPart.GetTriangleCentroid(NvElementIndexOf(m_goalId));
    m_startNode = startPart.NearestEdgeNode(NvElementIndexOf(m_startId), m_goalCentroid);
    m_goalNode = goalPart.NearestEdgeNode(NvElementIndexOf(m_goalId), m_startCentroid);
    const NvNaviGraphData* data = world->FindGraphData(m_startId);
    // The gate search runs over one set of graph data, so start and goal have to belong to the
    // same one.
    if (data == nullptr || data != world->FindGraphData(m_goalId)) return Fail();
    if (startPart.GetGateCount() <= 0 || goalPart.GetGateCount() <= 0) return Fail();
    const NvNaviGraphCostEstimator* estimator = world->GetEstimator();
    // The goal-side searches run from the goal outwards, against the direction the agent will
    // walk, so they use the reversed capabilities. The choice of the gate's node keeps the
    // original ones. Without an estimator both are the same.
    const zk_uint32 reversed = estimator != nullptr ? estimator->ReverseCapabilities(m_capabilityBits) : m_capabilityBits;
    const Vector4 direction = Direction(m_startCentroid, m_goalCentroid);
    for (zk_int32 g = 0; g < goalPart.GetGateCount(); ++g) {
        const NvNaviGraphGate* gate = GateOfPartList(*data, goalPart, g);
        if (gate == nullptr) continue;
        const zk_int32 candidate =
            gate->BestNodeId(*data, goalPart, m_startCentroid, direction, m_capabilityBits, estimator, 1);
        if (candidate == kNvNoId) continue;
        // A gate whose search could not be issued is left out of m_goalGates, so entry n of that
        // list still belongs to context n.
        if (IssueNodeSearch(tasks, goalPart, m_goalNode, candidate, m_goalId, reversed) == nullptr) continue;
        m_goalGates.push_back(gate->GetGateId());
    }
    if (m_goalGates.empty()) return Fail();
    m_state = kGoalSide;
}

bool NvRoutePlanner::IssueStartSide(NvTaskManager& tasks) {
    using namespace NvRoutePlannerDetail;
    std::vector<zk_int32> kept;
    zk_size_t i = 0;
    // Walks contexts and gates side by side and keeps the gates that can be reached, at most
    // kMaxKeptGates in list order. With gates 4, 7 and 9 and a failure on the second, 4 and 9
    // remain.
    for (const NvTaskContext* context = m_pending.GetFirst(); context != nullptr && i < m_goalGates.size();
         context = context->pendingNext, ++i) {
        if (context->state == NvTaskContext::kStateSucceeded && static_cast<zk_int32>(kept.size()) < kMaxKeptGates)
            kept.push_back(m_goalGates[i]);
    }
    m_goalGates.swap(kept);
    // The list must be empty before the start side is issued; leftover goal contexts would shift
    // the pairing that IssueGateSearch relies on.
    m_pending.Drop();
    const NvNaviGraphWorld* world = GetWorld();
    const NvNaviGraphParts* startPart = TrianglePart(world, m_startId);
    const NvNaviGraphData* data = world->FindGraphData(m_startId);
    // Part and data are looked up afresh in each stage instead of being kept as pointers, since
    // steps pass between the stages.
    if (startPart == nullptr || data == nullptr) {
        Fail();
        return false;
    }
    const NvNaviGraphCostEstimator* estimator = world->GetEstimator();
    const Vector4 direction = Direction(m_startCentroid, m_goalCentroid);
    for (zk_int32 g = 0; g < startPart->GetGateCount(); ++g) {
        const NvNaviGraphGate* gate = GateOfPartList(*data, *startPart, g);
        if (gate == nullptr) continue;
        const zk_int32 candidate =
            gate->BestNodeId(*data, *startPart, m_startCentroid, direction, m_capabilityBits, estimator, 2);
        if (candidate == kNvNoId) continue;
        if (IssueNodeSearch(tasks, *startPart, m_startNode, candidate, m_startId, m_capabilityBits) == nullptr)
            continue;
        StartGateRecord record;
        record.gateId = gate->GetGateId();
        // The node is remembered because the route's first stretch has to end exactly where this
        // search was aimed.
        record.targetNode = candidate;
        m_startGates.push_back(record);
    }
    if (m_startGates.empty()) {
        Fail();
        return false;
    }
    m_state = kStartSide;
    return true;
}

// Copies the start-side results into the gate records, then asks for a gate path that connects a
// reachable start gate with a reachable goal gate.
void NvRoutePlanner::IssueGateSearch(NvTaskManager& tasks) {
    zk_int32 found = 0;
    zk_size_t i = 0;
    for (const NvTaskContext* context = m_pending.GetFirst(); context != nullptr && i < m_startGates.size();
         context = context->pendingNext, ++i) {
        // Unlike the goal gates, unreachable start gates stay in their list, without being marked
        // as found. Removing them during the walk would break the pairing by position.
        if (context->state != NvTaskContext::kStateSucceeded || found >= kMaxKeptGates) continue;
        const auto& search = static_cast<const NvNaviNodePathFindingContext&>(*context);
        StartGateRecord& record = m_startGates[i];
        record.found = true;
        record.cost = search.pathCost;
        record.length = search.pathLength;
        // The path itself is copied, not referenced, because the contexts are released below and
        // BuildMultiPartRoute needs the nodes one stage later.
        for (zk_int32 n = 0; n < search.pathLength && n < NvNaviNodePathFindingContext::kMaxPath; ++n) {
            record.nodes[n] = search.nodes[n];
            record.triangles[n] = search.triangles[n];
        }
        ++found;
    }
    m_pending.Drop();
    const NvNaviGraphWorld* world = GetWorld();
    const NvNaviGraphData* data = world->FindGraphData(m_startId);
    if (found == 0 || data == nullptr) return Fail();
    NvNaviGatePathFindingContext* search = tasks.CreateGatePathFindingContext();
    if (search == nullptr) return Fail();
    search->data = data;
    search->estimator = world->GetEstimator();
    // Each start gate enters with the cost of walking to it, so two gates reached at costs 3 and 8
    // do not start out equal. Goal gates are added without a cost.
    for (const StartGateRecord& record : m_startGates)
        if (record.found) search->AddStart(record.gateId, record.cost);
    for (zk_int32 gate : m_goalGates) search->AddGoal(gate);
    search->goalElementId = m_goalId;
    search->goalPosition = m_goalCentroid;
    search->goalPartIndex = NvPartIndexOf(m_goalId);
    search->startPartIndex = NvPartIndexOf(m_startNode);
    search->capabilityBits = m_capabilityBits;
    search->maxCost = m_maxCost;
    m_pending.Add(search);
    m_state = kGateSearch;
}

// Lays the gate path out as segments. The path runs from the goal, so path[0] is the gate into the
// goal's part and the last entry is the gate out of the start's part. The loop begins in the
// goal's part and crosses one gate per turn.
void NvRoutePlanner::BuildMultiPartRoute() {
    using namespace NvRoutePlannerDetail;
    const NvTaskContext* context = m_pending.GetFirst();
    if (context == nullptr || context->state != NvTaskContext::kStateSucceeded) return Fail();
    const auto& search = static_cast<const NvNaviGatePathFindingContext&>(*context);
    const zk_int32 length = search.pathLength;
    const NvNaviGraphWorld* world = GetWorld();
    const NvNaviGraphData* data = world->FindGraphData(m_startId);
    const NvNaviGraphParts* startPart = TrianglePart(world, m_startId);
    const NvNaviGraphParts* part = TrianglePart(world, m_goalId);
    if (length <= 0 || data == nullptr || startPart == nullptr || part == nullptr) return Fail();
    const zk_int32 lastGate = search.path[length - 1];
    const StartGateRecord* startRecord = nullptr;
    // The path holds gate indices and the records hold gate ids, hence the conversion. The match
    // yields the node path already found from the start to that gate.
    for (const StartGateRecord& record : m_startGates)
        if (record.found && NvGateIndexOf(record.gateId) == lastGate) startRecord = &record;
    if (startRecord == nullptr) return Fail();
    const NvNaviGraphCostEstimator* estimator = world->GetEstimator();
    const Vector4 direction = Direction(m_startCentroid, m_goalCentroid);
    // One segment more than gates: two gates give segment 0 in the goal's part, 1 in the part
    // between and 2 in the start's part. The full size is set here, so references to segments stay
    // valid while the route is filled.
    m_route.Reset(length + 1);
    const NvNaviGraphGate* previousGate = nullptr;
    zk_int32 previousCandidate = -1;
    for (zk_int32 k = 0; k < length; ++k) {
        if (!NvIsGateIndex(*data, search.path[k])) return Fail();
        const NvNaviGraphGate& gate = *data->GetGate(search.path[k]);
        NvRouteSegment& segment = m_route.GetSegment(k);
        // Neighbouring segments meet at the same gate candidate. The candidate chosen for the
        // previous segment is read again with this part's key, which gives the node on this side
        // of the gate.
        const zk_int32 end = k == 0 ? m_goalNode : previousGate->CandidateNodeId(*data, part->GetPartKey(), previousCandidate);
        const zk_int32 candidate = gate.BestNode(*data, *part, m_startCentroid, direction, m_capabilityBits, estimator, 1);
        if (end == kNvNoId || candidate < 0) return Fail();
        const zk_int32 start = gate.CandidateNodeId(*data, part->GetPartKey(), candidate);
        // Only the ends are filled in; these segments have no node path and keep partKey -1 until
        // NvRouteNavigator refines them as the agent approaches.
        segment.startGate = gate.GetGateId();
        segment.endGate = k == 0 ? -1 : previousGate->GetGateId();
        segment.startElement = start;
        segment.endElement = end;
        segment.startPosition = world->GetElementPosition(start);
        segment.endPosition = world->GetElementPosition(end);
        // The gate joins two parts, and the one that is not the current part comes next: with keys
        // 3 and 5, coming from 3 leads to 5.
        const zk_int32 across = gate.GetPartKeyA() == part->GetPartKey() ? gate.GetPartKeyB() : gate.GetPartKeyA();
        part = world->FindPart(across);
        if (part == nullptr) return Fail();
        previousGate = &gate;
        previousCandidate = candidate;
    }
    // The start's segment has the highest index and is the one walked first, so it receives its
    // full node path now and needs no refinement.
    NvRouteSegment& first = m_route.GetSegment(length);
    first.startGate = -1;
    first.endGate = previousGate->GetGateId();
    first.startElement = m_startNode;
    first.endElement = startRecord->targetNode;
    first.startPosition = world->GetElementPosition(m_startNode);
    first.endPosition = world->GetElementPosition(startRecord->targetNode);
    first.SetPath(*startPart, startRecord->nodes, startRecord->triangles, startRecord->length);
    first.stateBits = NvRouteSegment::kPathPresent;
    Succeed();
}

// Issues a search to each usable gate of the start's part and lets FinishEscape choose. With no
// goal to aim at, the start's own centroid and a zero direction take its place.
void NvRoutePlanner::BeginEscape(NvTaskManager& tasks) {
    using namespace NvRoutePlannerDetail;
    const NvNaviGraphWorld* world = GetWorld();
    const NvNaviGraphParts* part = TrianglePart(world, m_startId);
    const NvNaviGraphData* data = world->FindGraphData(m_startId);
    if (part == nullptr || data == nullptr) return Fail();
    m_startCentroid = part->GetTriangleCentroid(NvElementIndexOf(m_startId));
    m_startNode = part->NearestEdgeNode(NvElementIndexOf(m_startId), m_startCentroid);
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 g = 0; g < part->GetGateCount(); ++g) {
        const NvNaviGraphGate* gate = GateOfPartList(*data, *part, g);
        if (gate == nullptr) continue;
        const zk_int32 candidate =
            gate->BestNodeId(*data, *part, m_startCentroid, none, m_capabilityBits, world->GetEstimator(), 2);
        if (candidate == kNvNoId) continue;
        if (IssueNodeSearch(tasks, *part, m_startNode, candidate, m_startId, m_capabilityBits) == nullptr) continue;
        StartGateRecord record;
        record.gateId = gate->GetGateId();
        record.targetNode = candidate;
        // Here the records show just whether any search was issued; FinishEscape reads the
        // contexts themselves and clears this list.
        m_startGates.push_back(record);
    }
    if (m_startGates.empty()) return Fail();
    m_state = kEscape;
}

void NvRoutePlanner::FinishEscape() {
    const NvNaviNodePathFindingContext* best = nullptr;
    for (const NvTaskContext* context = m_pending.GetFirst(); context != nullptr; context = context->pendingNext) {
        if (context->state != NvTaskContext::kStateSucceeded) continue;
        const auto& search = static_cast<const NvNaviNodePathFindingContext&>(*context);
        // The strict comparison keeps the earlier search on a tie: costs 7, 4 and 4 select the
        // second.
        if (best == nullptr || search.pathCost < best->pathCost) best = &search;
    }
    if (best == nullptr || best->startIndex == kNvNoIndex || best->goalIndex == kNvNoIndex || best->part == nullptr)
        return Fail();
    const NvNaviGraphWorld* world = GetWorld();
    m_route.Reset(1);
    NvRouteSegment& segment = m_route.GetSegment(0);
    // Both ends come from the winning context, so there is no need to know which gate it belonged
    // to.
    segment.startElement = best->startId;
    segment.endElement = best->goalId;
    segment.startPosition = world->GetElementPosition(best->startId);
    segment.endPosition = world->GetElementPosition(best->goalId);
    segment.SetPath(*best->part, best->nodes, best->triangles, best->pathLength);
    segment.stateBits = NvRouteSegment::kPathPresent;
    // The reached node becomes the goal, so GetGoalPosition answers with its position from now on.
    // This has to happen before Succeed drops the list that holds best.
    m_goalId = best->goalId;
    m_startGates.clear();
    Succeed();
}

void NvRoutePlanner::FinishSinglePart() {
    const NvTaskContext* context = m_pending.GetFirst();
    // BeginSinglePart issued exactly one search, so the first context is the whole result.
    if (context == nullptr || context->state != NvTaskContext::kStateSucceeded) return Fail();
    const auto& search = static_cast<const NvNaviNodePathFindingContext&>(*context);
    const NvNaviGraphWorld* world = GetWorld();
    // The route is a single segment with no gates, and its node path is complete from the outset.
    // The navigator may smooth it but has nothing to refine.
    m_route.Reset(1);
    NvRouteSegment& segment = m_route.GetSegment(0);
    segment.startElement = m_startNode;
    segment.endElement = m_goalNode;
    segment.startPosition = world->GetElementPosition(m_startNode);
    segment.endPosition = world->GetElementPosition(m_goalNode);
    segment.SetPath(*search.part, search.nodes, search.triangles, search.pathLength);
    segment.stateBits = NvRouteSegment::kPathPresent;
    Succeed();
}
