// The searches the navigation tasks run: A* over the nodes of one part, a cost-ordered search over
// the gates of one area, and the nearest triangle. Each runs on its thread's workspace and writes
// only its own context.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

namespace NvNaviGraphSearchDetail {
// Clears the list and the table however the search ends.
struct SearchScope {
    // The table works on the thread's shared workspace, so nodes left behind would show up in the
    // next search on that thread.
    NvSearchOpenList open;
    NvSearchNodeTable table;
    explicit SearchScope(NvSearchWorkspace* workspace) : table(workspace) {}
    ~SearchScope() {
        // The open list refers to nodes that the table provides, so it is emptied first.
        open.Clear();
        table.Clear();
    }
};

// Takes a better path to a node: enters it into the open list or moves it up.
void Relax(NvSearchOpenList& open, NvSearchNode* node, NvSearchNode* parent, zk_float32 g, zk_float32 f) {
    // All values are set before the node enters or moves in the list, whose order depends on them.
    node->g = g;
    node->parent = parent;
    node->f = f;
    // A closed node is not open, so it is inserted again: a cheaper path found late reopens it and
    // its neighbours are examined once more.
    if (node->IsOpen())
        open.Lower(node);
    else
        open.Insert(node);
}

void ExtractNodePath(NvNaviNodePathFindingContext& search, const NvSearchNode* goal) {
    // With the standard estimator a valid goal node is at distance 0 from itself, so its f equals
    // g, the full path cost.
    search.pathCost = goal->f;
    zk_int32 length = 0;
    const NvSearchNode* start = goal;
    // The parent chain runs backwards, so the arrays are filled goal first: index 0 is the goal
    // and the last index the start. A chain longer than kMaxPath loses entries at the start end.
    for (const NvSearchNode* node = goal; node != nullptr && length < NvNaviNodePathFindingContext::kMaxPath;
         node = node->parent) {
        search.nodes[length] = static_cast<zk_int16>(node->key);
        // Holds the triangle crossed to reach this node from its parent. The search sets none for
        // the start node; that entry is filled in below.
        search.triangles[length] = node->extra;
        start = node;
        ++length;
    }
    search.pathLength = length;
    // Paths of more than one entry come only from expanding nodes, which needs the part.
    if (search.part == nullptr) return;
    const NvNaviGraphParts& part = *search.part;
    if (length >= 2 && search.originId != -1) {
        // The start position lies in the origin triangle: when the path leaves through one of its
        // edges, the start node is not needed.
        const NvNaviGraphTriangle origin = part.GetTriangleRecord(search.originId & 0x7FFF);
        // The second node of the path, as the start is stored last.
        const zk_int32 after = search.nodes[length - 2];
        for (zk_uint16 edge : origin.edge) {
            // The upper bits of an edge word are the node index. Take nodes 5, 9, 2 with start 2:
            // an edge word of 18 or 19 names node 9, so node 2 is dropped and the length goes from
            // 3 to 2.
            if ((edge >> 1) != after) continue;
            search.pathCost -= start->g;
            --length;
            break;
        }
    }
    if (length >= 2) {
        const zk_int32 first = search.nodes[length - 1];
        const zk_int32 next = search.nodes[length - 2];
        // The walk leaves the first node on the side where the next node lies, so it arrives
        // through the triangle on the opposite side: next on side 0 gives the triangle of side 1.
        // This has to follow the trimming above, which may change which node is first.
        const bool onSide0 = part.GetNeighbourNode(first, 0, 0) == next || part.GetNeighbourNode(first, 0, 1) == next;
        search.triangles[length - 1] = static_cast<zk_int16>(part.GetNodeTriangle(first, onSide0 ? 1 : 0));
    }
    search.pathLength = length;
}

bool IsGoalGate(const NvNaviGatePathFindingContext& search, zk_int32 gateId) {
    const zk_uint32 bits = static_cast<zk_uint32>(gateId);
    // A gate id carries the indices of its two parts in seven bits each, from bit 17 and from bit
    // 10. An id of 398336 gives 3 and 5. Comparing them first turns away most gates without a walk
    // through the goal list.
    const zk_int32 first = static_cast<zk_int32>((bits >> 17) & 0x7F);
    const zk_int32 second = static_cast<zk_int32>((bits >> 10) & 0x7F);
    if (search.goalPartIndex != first && search.goalPartIndex != second) return false;
    for (zk_int32 i = 0; i < search.goalCount && i < NvNaviGatePathFindingContext::kMaxEnds; ++i)
        if (search.goalIds[i] == gateId) return true;
    return false;
}

// The crossing cost of a link for the search's profile: the profile's current state, else the file's.
zk_float32 LinkCost(const NvNaviGraphData& data, zk_uint32 bits, zk_int32 linkIndex, zk_float32 fileCost) {
    // Looked up with the bits unchanged: bits with 0x08, which no profile key has, find no table.
    const NvLinkState* state = data.GetLinkState(static_cast<zk_int32>(bits), linkIndex);
    // Until the cost updater has settled the state, searches go on with the file's cost and need
    // not wait.
    if (state == nullptr || (state->flags & NvLinkState::kStale) != 0) return fileCost;
    // Has to be tested before the division, which would turn the marker into an ordinary cost of
    // 655.35.
    if (state->cost == NvLinkState::kImpassable) return kNvImpassableCost;
    // Reverses NvNaviGraphCostUpdater::LinkStateCost. The largest passable value, 0xFFFE, reads as
    // 655.34, so longer crossings all cost the same here.
    return static_cast<zk_float32>(state->cost) / 100.0f;
}
}  // namespace NvNaviGraphSearchDetail

bool NvNaviNodePathFindingTask::Search(NvNaviNodePathFindingContext& search, NvSearchWorkspace* workspace) {
    using namespace NvNaviGraphSearchDetail;
    // The state is -1 on entry and 1 while running, and ends as 2 when the goal was reached or 3
    // when it was not.
    search.searchState = -1;
    search.pathCost = 0.0f;
    search.pathLength = 0;
    SearchScope scope(workspace);
    const NvNaviGraphParts* part = search.part;
    const NvNaviGraphCostEstimator* estimator = search.estimator;
    const zk_int32 goal = search.goalIndex;
    const zk_uint32 bits = search.capabilityBits;
    bool created = false;
    NvSearchNode* start = scope.table.Get(static_cast<zk_uint32>(search.startIndex), &created);
    if (start == nullptr) {
        search.searchState = 3;
        return false;
    }
    // A missing part or estimator does not end the search here: a start that is also the goal
    // still succeeds, with cost 0.
    start->h = part != nullptr && estimator != nullptr ? estimator->NodeHeuristic(*part, search.startIndex, goal, 0, bits)
                                                       : 0.0f;
    start->g = 0.0f;
    start->f = start->h;
    scope.open.Insert(start);
    search.searchState = 1;
    for (;;) {
        NvSearchNode* a = scope.open.Pop();
        if (a == nullptr) {
            search.searchState = 3;
            return false;
        }
        // The goal is tested when it is taken out of the list and not when it is first seen, so a
        // cheaper way to it found in between still counts.
        if (static_cast<zk_int32>(a->key) == goal) {
            ExtractNodePath(search, a);
            search.searchState = 2;
            return true;
        }
        // Nothing can be expanded, so the list just runs empty and the search ends in state 3.
        if (part == nullptr || estimator == nullptr) continue;
        const zk_int32 from = static_cast<zk_int32>(a->key);
        const zk_int32 parent = a->parent != nullptr ? static_cast<zk_int32>(a->parent->key) : -1;
        // A node has a triangle on each of two sides, and each triangle offers two neighbours, so
        // one expansion looks at four nodes at most.
        for (zk_int32 side = 0; side < 2; ++side) {
            const zk_int32 triangle = part->GetNodeTriangle(from, side);
            if (triangle == kNvNoIndex) continue;
            const zk_uint32 flags = part->GetTriangleFlags(triangle < 0 ? 0 : triangle);
            for (zk_int32 which = 0; which < 2; ++which) {
                const zk_int32 m = part->GetNeighbourNode(from, side, which);
                // Going straight back to the parent cannot give a cheaper path.
                if (m == kNvNoIndex || m == parent) continue;
                const zk_float32 cost = estimator->EdgeCost(*part, from, m, flags, bits);
                if (cost == kNvImpassableCost) continue;
                const zk_float32 g = a->g + cost;
                // The limit applies to the cost so far, without the estimate, and is inclusive:
                // with a limit of 10 a cost of 10 is kept and 10.5 is cut.
                if (g > search.maxCost) continue;
                NvSearchNode* node = scope.table.Get(static_cast<zk_uint32>(m), &created);
                // When the table has no node to give, this neighbour is left out and the search
                // goes on with the others.
                if (node == nullptr) continue;
                // The estimate depends only on the node and the goal, so it is computed once and
                // kept when a better path arrives.
                if (created) node->h = estimator->NodeHeuristic(*part, m, goal, 0, bits);
                // A node just created is neither open nor closed, and its g holds no path cost to
                // compare yet. The comparison is strict, so equal costs keep the old parent and
                // edges of cost 0 cannot close a loop in the parent chain.
                if ((node->IsOpen() || node->IsClosed()) && !(g < node->g)) continue;
                // Set only once the path is accepted, so that the triangle always belongs to the
                // parent stored by Relax.
                node->extra = static_cast<zk_int16>(triangle);
                Relax(scope.open, node, a, g, node->h + g);
            }
        }
    }
}

bool NvNaviGatePathFindingTask::Search(NvNaviGatePathFindingContext& search, NvSearchWorkspace* workspace) {
    using namespace NvNaviGraphSearchDetail;
    search.searchState = -1;
    search.resultCost = 0.0f;
    search.pathLength = 0;
    SearchScope scope(workspace);
    const NvNaviGraphData* data = search.data;
    const NvNaviGraphCostEstimator* estimator = search.estimator;
    const zk_uint32 bits = search.capabilityBits;
    bool created = false;
    const zk_int32 starts = search.startCount < NvNaviGatePathFindingContext::kMaxEnds ? search.startCount
                                                                                       : NvNaviGatePathFindingContext::kMaxEnds;
    // All starts enter the list before the first gate is taken, each with the cost already spent
    // to reach it, so they compete in one search.
    for (zk_int32 i = 0; i < starts; ++i) {
        const zk_int32 index = search.startIndices[i];
        NvSearchNode* node = scope.table.Get(static_cast<zk_uint32>(index), &created);
        if (node == nullptr) continue;
        if (created && data != nullptr && estimator != nullptr)
            node->h = estimator->GateHeuristic(*data, index, search.goalElementId, search.goalPosition, bits);
        // A gate listed twice as a start keeps its cheaper cost and enters the list once.
        if (node->IsOpen() && !(search.startCosts[i] < node->g)) continue;
        // A start has no parent, which ends the chain when the path is read out.
        Relax(scope.open, node, nullptr, search.startCosts[i], search.startCosts[i]);
    }
    search.searchState = 1;
    for (;;) {
        NvSearchNode* p = scope.open.Pop();
        if (p == nullptr) {
            search.searchState = 3;
            return false;
        }
        // The key here is a gate index within the one graph data, unlike the parts search below,
        // which uses gate ids.
        const zk_int32 index = static_cast<zk_int32>(p->key);
        const NvNaviGraphGate* gate = data != nullptr && NvIsGateIndex(*data, index) ? data->GetGate(index) : nullptr;
        // Gates come out in order of path cost, so with costs that are not negative the first goal
        // gate taken is the cheapest of all goals.
        if (gate != nullptr && IsGoalGate(search, gate->GetGateId())) {
            // Equal to g, as every node of this search is entered with f set to its path cost.
            search.resultCost = p->f;
            zk_int32 length = 0;
            // The path is stored goal first, and one longer than kMaxPath loses its start end.
            for (const NvSearchNode* node = p; node != nullptr && length < NvNaviGatePathFindingContext::kMaxPath;
                 node = node->parent)
                search.path[length++] = static_cast<zk_int16>(node->key);
            search.pathLength = length;
            search.searchState = 2;
            return true;
        }
        // A start index that names no gate is dropped here, and the remaining starts go on.
        if (gate == nullptr || estimator == nullptr) continue;
        const zk_int32 parent = p->parent != nullptr ? static_cast<zk_int32>(p->parent->key) : -1;
        for (zk_int32 l = 0; l < gate->GetLinkCount(); ++l) {
            const zk_int32 linkIndex = gate->GetFirstLink() + l;
            const NvNaviGraphGateLink link = data->GetGateLink(linkIndex);
            if (link.gateIndex == kNvNoGate || link.gateIndex == parent || !NvIsGateIndex(*data, link.gateIndex)) continue;
            const zk_float32 cost = LinkCost(*data, bits, linkIndex, link.cost);
            if (cost == kNvImpassableCost) continue;
            const zk_float32 g = p->g + cost;
            if (g > search.maxCost) continue;
            const NvNaviGraphGate& target = *data->GetGate(link.gateIndex);
            // A link crosses the part that both gates join. For a gate between parts 3 and 5 and a
            // target between 5 and 8, part 3 does not match, so the link runs through 5.
            const zk_int32 partA = gate->GetPartKeyA();
            const zk_int32 through =
                (partA == target.GetPartKeyA() || partA == target.GetPartKeyB()) ? partA : gate->GetPartKeyB();
            // The start costs already cover the start part.
            if (NvPartIndexOf(through) == search.startPartIndex) continue;
            NvSearchNode* node = scope.table.Get(static_cast<zk_uint32>(link.gateIndex), &created);
            if (node == nullptr) continue;
            if (created) node->h = estimator->GateHeuristic(*data, link.gateIndex, search.goalElementId,
                                                             search.goalPosition, bits);
            if ((node->IsOpen() || node->IsClosed()) && !(g < node->g)) continue;
            // The order is the path cost alone.
            Relax(scope.open, node, p, g, g);
        }
    }
}

bool NvNaviPartsCollectTask::Search(NvNaviPartsCollectContext& search, NvSearchWorkspace* workspace) {
    using namespace NvNaviGraphSearchDetail;
    using PartCost = NvNaviPartsCollectContext::PartCost;
    search.searchState = -1;
    search.resultCount = 0;
    SearchScope scope(workspace);
    const NvNaviGraphWorld* world = search.world;
    bool created = false;
    const zk_int32 starts =
        search.startCount < NvNaviPartsCollectContext::kMaxStarts ? search.startCount : NvNaviPartsCollectContext::kMaxStarts;
    for (zk_int32 i = 0; i < starts; ++i) {
        // Nodes are keyed by gate id because the id also leads to the graph data, so the starts
        // may lie in different areas.
        NvSearchNode* node = scope.table.Get(static_cast<zk_uint32>(search.startGateIds[i]), &created);
        if (node == nullptr) continue;
        if (node->IsOpen() && !(search.startCosts[i] < node->g)) continue;
        // Starts enter with f 0 but keep their real cost in g, so they come out ahead of gates
        // reached at a positive cost. A start expanded too early in this way is corrected when a
        // cheaper path to it turns up and reopens it.
        Relax(scope.open, node, nullptr, search.startCosts[i], 0.0f);
    }
    search.searchState = 1;
    while (NvSearchNode* p = scope.open.Pop()) {
        // Without an estimator nothing is expanded, but the starts stay in the table, so the parts
        // next to them are still reported.
        if (world == nullptr || search.estimator == nullptr) continue;
        const zk_int32 id = static_cast<zk_int32>(p->key);
        const NvNaviGraphData* data = world->FindGraphData(id);
        const zk_int32 index = NvGateIndexOf(id);
        if (data == nullptr || !NvIsGateIndex(*data, index)) continue;
        const NvNaviGraphGate& gate = *data->GetGate(index);
        // Stands for no parent when compared with the target ids below.
        const zk_uint32 parent = p->parent != nullptr ? p->parent->key : 0xFFFFFFFFu;
        for (zk_int32 l = 0; l < gate.GetLinkCount(); ++l) {
            const NvNaviGraphGateLink link = data->GetGateLink(gate.GetFirstLink() + l);
            if (link.gateIndex == kNvNoGate || !NvIsGateIndex(*data, link.gateIndex)) continue;
            // This walk uses the link's base cost and not a profile's state, so its result does
            // not depend on capability bits.
            if (link.cost == kNvImpassableCost) continue;
            const zk_uint32 target = static_cast<zk_uint32>(data->GetGate(link.gateIndex)->GetGateId());
            if (target == parent) continue;
            const zk_float32 g = p->g + link.cost;
            // Gates beyond the limit never enter the table, so they add no parts to the result.
            if (g > search.maxCost) continue;
            NvSearchNode* node = scope.table.Get(target, &created);
            if (node == nullptr) continue;
            if ((node->IsOpen() || node->IsClosed()) && !(g < node->g)) continue;
            Relax(scope.open, node, p, g, g);
        }
    }
    // Every part a reached gate lies between, at the smallest cost seen. The parts of one area fit
    // in 128 slots; a walk over more keeps the first 128 parts it met.
    PartCost parts[NvNaviPartsCollectContext::kMaxResults];
    zk_int32 count = 0;
    const auto keep = [&parts, &count](zk_uint32 key, zk_float32 cost) {
        // A part is met once for each reached gate on its border, so its entry is looked up and
        // lowered instead of added again.
        for (zk_int32 i = 0; i < count; ++i) {
            if (parts[i].partKey != key) continue;
            if (cost < parts[i].cost) parts[i].cost = cost;
            return;
        }
        if (count < NvNaviPartsCollectContext::kMaxResults) parts[count++] = PartCost{key, cost};
    };
    // Runs after the walk has ended, when each g is final. Start gates are in the table too, so
    // their parts are included at the start cost.
    scope.table.ForEach([&](const NvSearchNode& node) {
        const NvNaviGraphGate* gate = world != nullptr ? world->FindGate(static_cast<zk_int32>(node.key)) : nullptr;
        if (gate == nullptr) return;
        keep(static_cast<zk_uint32>(gate->GetPartKeyA()), node.g);
        keep(static_cast<zk_uint32>(gate->GetPartKeyB()), node.g);
    });
    // Insertion sort: at most 128 entries.
    for (zk_int32 i = 1; i < count; ++i) {
        const PartCost entry = parts[i];
        zk_int32 j = i;
        // Costs 4, 7, 5 become 4, 5, 7: the 5 moves past 7 and stops at 4. The strict comparison
        // keeps parts of equal cost in the order they were met.
        for (; j > 0 && entry.cost < parts[j - 1].cost; --j) parts[j] = parts[j - 1];
        parts[j] = entry;
    }
    for (zk_int32 i = 0; i < count; ++i) search.results[i] = parts[i];
    search.resultCount = count;
    search.searchState = 2;
    // An empty result counts as success as well, so callers have to look at resultCount.
    return true;
}

void NvNaviPolyNearestSearchTask::Execute(MtTaskContext*) {
    auto& search = static_cast<NvNaviPolyNearestSearchContext&>(*m_context);
    // Without a world the result id keeps the value it had before.
    if (search.world == nullptr) return;
    const NvNaviGraphData* data = search.world->FindGraphData(search.elementId);
    // This query walks no graph, so it needs neither the workspace nor a search state and writes
    // the id straight into its context.
    search.resultId = NvFindNearestPart(data, search.position, search.radius, search.capabilityBits, nullptr);
}
