// State-act graphs: the states of one kind of object, shared by every object of the same graph id.
// A graph is built once through its first object (StateActGraphMaker), cached by the graph manager
// and held by one reference per controller plus the manager's own; the first update after the last
// controller let go releases it. State look-up is a linear search (graphs hold a handful of states).
//
// Contract: main thread only; the reference count is not atomic.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

class IStateActEntity;

// One state of a graph: its id, flags (bit 0 notify, bit 1 marked, bits 2-7 sync kind), hit group
// and the three event flags (0: none) whose values the judge sees.
class StateActState : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint8 kFlagNotify = 0x01;
    static constexpr zk_uint8 kFlagMarked = 0x02;
    static constexpr zk_uint8 kSyncShift = 2;
    // Sync kinds: local only, shared with every player, decided by the host.
    static constexpr zk_uint8 kSyncLocal = 0;
    static constexpr zk_uint8 kSyncShared = 1;
    static constexpr zk_uint8 kSyncDecided = 2;

    zk_uint8 GetId() const { return stateId; }
    bool IsNotify() const { return (flags & kFlagNotify) != 0; }
    bool IsMarked() const { return (flags & kFlagMarked) != 0; }
    zk_uint8 GetSyncKind() const { return static_cast<zk_uint8>(flags >> kSyncShift); }
    zk_uint8 GetGroup() const { return group; }
    zk_uint32 GetFlagId(zk_int32 index) const { return flagIds[index]; }

    zk_uint8 stateId = 0;
    zk_uint8 flags = 0;
    zk_uint8 group = 0;
    zk_uint8 pad = 0;
    zk_uint32 flagIds[3] = {0, 0, 0};
};

class StateActGraph {
public:
    StateActGraph(ZKKR::ZKAllocator* allocator, zk_int32 graphId);
    StateActGraph(const StateActGraph&) = delete;
    StateActGraph& operator=(const StateActGraph&) = delete;
    virtual ~StateActGraph();
    // Destroys the graph on its allocator (the reference that reached zero).
    virtual void DeleteThis();

    void AddRef() { ++m_refCount; }
    // Drops one reference; the last one destroys the graph.
    void Release();
    zk_int32 GetRefCount() const { return m_refCount; }
    void SetRefCount(zk_int32 count) { m_refCount = count; }

    zk_int32 GetGraphId() const { return m_graphId; }
    // The first state of the id, or null.
    const StateActState* FindState(zk_uint8 stateId) const;
    zk_uint32 GetStateCount() const { return static_cast<zk_uint32>(m_states.size()); }
    const StateActState* GetStateAt(zk_uint32 index) const { return m_states[index]; }

    // Room for the announced number of states; false when it cannot be had.
    bool ReserveStates(zk_uint32 count);
    // Takes the state over; false (the state destroyed) when it cannot be kept.
    bool AddState(StateActState* state);
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    zk_int32 m_refCount = 0;
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_graphId;
    ZKUT::PODVector<StateActState*> m_states;
};

// Builds one graph for an object's BuildGraph: Begin, AddState for each state, Finish. A maker
// still holding its graph when destroyed destroys it.
class StateActGraphMaker {
public:
    StateActGraphMaker(ZKKR::ZKAllocator* allocator, zk_int32 graphId);
    ~StateActGraphMaker();
    StateActGraphMaker(const StateActGraphMaker&) = delete;
    StateActGraphMaker& operator=(const StateActGraphMaker&) = delete;

    // Creates the graph with room for count states; false when it cannot be made.
    bool Begin(zk_uint32 count);
    // Appends a state (false without a graph or memory).
    bool AddState(zk_uint8 stateId, zk_uint8 group, zk_uint8 syncKind, zk_uint32 flagId0, zk_uint32 flagId1,
                  zk_uint32 flagId2, bool notify, bool marked);
    bool HasStates() const;
    // Hands the graph over (null when none was begun); a graph without states first gets the
    // default state 0 (group 0, local, no flags).
    StateActGraph* Finish();

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_graphId;
    StateActGraph* m_graph = nullptr;
};

// The cache of graphs by graph id; holds one reference on each.
class StateActGraphManager : public ZKUT::ZKNonCopyable {
public:
    explicit StateActGraphManager(ZKKR::ZKAllocator* allocator);
    ~StateActGraphManager() override;

    // The cached graph of the entity's graph id, else one the entity builds now; null when the
    // entity builds none.
    StateActGraph* GetGraph(IStateActEntity* entity);
    // Destroys every graph only the cache still holds.
    void ReleaseUnused();
    zk_uint32 GetGraphCount() const { return static_cast<zk_uint32>(m_graphs.size()); }
    StateActGraph* FindGraph(zk_int32 graphId) const;

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKMap<zk_int32, StateActGraph*> m_graphs;
};
