/*
 * Builds, caches and destroys the state graphs that objects of one graph id share. A lookup for an
 * entity tries the cache first; on a miss the entity fills a maker, and the finished graph enters
 * the cache with one reference. Ownership follows that path: a state belongs to its graph, a graph
 * to its maker until Finish and to its reference count afterwards.
 */
#include "Title/Source/Game/StateAct/StateActGraph.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"

// ---- StateActGraph

StateActGraph::StateActGraph(ZKKR::ZKAllocator* allocator, zk_int32 graphId)
    : m_allocator(allocator), m_graphId(graphId), m_states(allocator) {}

StateActGraph::~StateActGraph() {
    for (StateActState* state : m_states) ZKKR::DeleteObject(state, m_allocator);
    m_states.clear();
}

void StateActGraph::DeleteThis() { ZKKR::DeleteObject(this, m_allocator); }

void StateActGraph::Release() {
    // A count of zero is left alone, so a graph nobody has referenced yet is not destroyed from
    // here; its maker does that through DeleteThis.
    if (m_refCount > 0 && --m_refCount == 0) DeleteThis();
}

const StateActState* StateActGraph::FindState(zk_uint8 stateId) const {
    for (const StateActState* state : m_states)
        if (state->stateId == stateId) return state;
    return nullptr;
}

bool StateActGraph::ReserveStates(zk_uint32 count) { return m_states.TryReserveElements(count); }

bool StateActGraph::AddState(StateActState* state) {
    if (state == nullptr) return false;
    if (!m_states.TryPushBack(state)) {
        ZKKR::DeleteObject(state, m_allocator);
        return false;
    }
    return true;
}

// ---- StateActGraphMaker

StateActGraphMaker::StateActGraphMaker(ZKKR::ZKAllocator* allocator, zk_int32 graphId)
    : m_allocator(allocator), m_graphId(graphId) {}

StateActGraphMaker::~StateActGraphMaker() {
    if (m_graph != nullptr) m_graph->DeleteThis();
}

bool StateActGraphMaker::Begin(zk_uint32 count) {
    // A second Begin discards the graph under construction together with its states. The
    // assignment below then replaces the old pointer even when the allocation yields null.
    if (m_graph != nullptr) m_graph->DeleteThis();
    m_graph = new (m_allocator) StateActGraph(m_allocator, m_graphId);
    if (m_graph == nullptr) return false;
    if (!m_graph->ReserveStates(count)) {
        m_graph->DeleteThis();
        m_graph = nullptr;
        return false;
    }
    return true;
}

bool StateActGraphMaker::AddState(zk_uint8 stateId, zk_uint8 group, zk_uint8 syncKind, zk_uint32 flagId0,
                                  zk_uint32 flagId1, zk_uint32 flagId2, bool notify, bool marked) {
    if (m_graph == nullptr) return false;
    StateActState* state = new (m_allocator) StateActState();
    if (state == nullptr) return false;
    state->stateId = stateId;
    state->group = group;
    // The sync kind sits above the two flag bits: kSyncDecided (2) with notify and without marked
    // gives 2 << 2 | 1 = 9, and GetSyncKind reads back 9 >> 2 = 2. The cast to eight bits leaves
    // room for kinds 0 to 63.
    state->flags = static_cast<zk_uint8>((syncKind << StateActState::kSyncShift) |
                                         (notify ? StateActState::kFlagNotify : 0) |
                                         (marked ? StateActState::kFlagMarked : 0));
    state->flagIds[0] = flagId0;
    state->flagIds[1] = flagId1;
    state->flagIds[2] = flagId2;
    return m_graph->AddState(state);
}

bool StateActGraphMaker::HasStates() const { return m_graph != nullptr && m_graph->GetStateCount() != 0; }

StateActGraph* StateActGraphMaker::Finish() {
    if (m_graph == nullptr) return nullptr;
    // A graph always has a state to be in.
    if (!HasStates() && !AddState(0, 0, StateActState::kSyncLocal, 0, 0, 0, false, false)) return nullptr;
    StateActGraph* graph = m_graph;
    // Without this the maker's destructor would destroy the graph being returned. When the default
    // state cannot be added, m_graph stays set and the destructor does clean it up.
    m_graph = nullptr;
    return graph;
}

// ---- StateActGraphManager

StateActGraphManager::StateActGraphManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_graphs(allocator) {}

StateActGraphManager::~StateActGraphManager() {
    for (auto& entry : m_graphs) entry.second->Release();
    m_graphs.clear();
}

StateActGraph* StateActGraphManager::FindGraph(zk_int32 graphId) const {
    auto found = m_graphs.find(graphId);
    return found != m_graphs.end() ? found->second : nullptr;
}

StateActGraph* StateActGraphManager::GetGraph(IStateActEntity* entity) {
    if (entity == nullptr) return nullptr;
    const zk_int32 graphId = entity->GetGraphId();
    if (StateActGraph* cached = FindGraph(graphId)) return cached;
    StateActGraphMaker maker(m_allocator, graphId);
    // Leaving here lets the maker's destructor destroy a partly filled graph. Nothing enters the
    // cache, so the next call for this id builds again.
    if (!entity->BuildGraph(maker)) return nullptr;
    StateActGraph* graph = maker.Finish();
    if (graph == nullptr) return nullptr;
    // A new graph starts at zero references; this one is the cache's own, which is why
    // ReleaseUnused reads a count of 1 as unused.
    graph->AddRef();
    m_graphs.insert(graphId, std::move(graph));
    return graph;
}

void StateActGraphManager::ReleaseUnused() {
    for (auto it = m_graphs.begin(); it != m_graphs.end();) {
        StateActGraph* graph = it->second;
        if (graph->GetRefCount() == 1) {
            graph->SetRefCount(0);
            graph->DeleteThis();
            it = m_graphs.erase(it);
        } else {
            ++it;
        }
    }
}
