// The owner of every state-act controller and graph of the game: one per game manager. Objects
// register per map block; each frame the manager releases unused graphs and updates the
// controllers of every block whose area is built far enough. Listeners (at most 64) hear of
// notified, marked, decided, requested and shared states.
//
// Phases: 0 not started, 1 running, 2 and 3 while the world is being changed (moved by the game
// manager's world-change states, each move only from the named phase).
//
// Contract: main thread only. Update costs one step per controller of the built blocks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/StateAct/StateActJudge.h"
#include "Title/Source/Game/StateAct/StateActTypes.h"

class IStateActCtrl;
class IStateActEntity;
class NullStateActCtrl;
class StateActCtrlManager;
class StateActEventListener;
class StateActGraphManager;

// What the manager reads of the rest of the game: the map's blocks, event flags and the online
// layer. The default reads the game manager's map manager, event manager and online managers;
// tests install their own.
class StateActServices {
public:
    virtual ~StateActServices();
    // A map manager exists (without one the manager's update does nothing).
    virtual bool HasMapManager();
    // The block's area exists and its build step is above 11.
    virtual bool IsBlockBuilt(zk_int32 mapId);
    // False without an event manager; else true with the flag's value in *value.
    virtual bool ReadEventFlag(zk_uint32 flagId, bool* value);
    // The player is a guest in another player's world.
    virtual bool IsGuest();
    // The online basic manager has a session (its session flag and session object both set).
    virtual bool HasSession();
};

class StateActManager : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kMaxListeners = 64;
    static constexpr zk_uint32 kBlockReserve = 10;
    static constexpr zk_uint32 kChangeReserve = 64;
    enum Phase : zk_int32 { kPhaseNone = 0, kPhaseRunning = 1, kPhaseChanging = 2, kPhaseUnloading = 3 };

    struct BlockEntry {
        zk_int32 mapId;
        StateActCtrlManager* ctrls;
    };
    struct Change {
        IStateActEntity* entity;
        zk_uint8 state;
    };

    explicit StateActManager(ZKKR::ZKAllocator* allocator);
    // Walks a world change back to phase 1 and shuts down.
    ~StateActManager() override;

    // Phase 0 to 1: creates the graph manager and the null controller; false (phase 0, nothing
    // kept) when either cannot be made.
    bool Start();
    // Phase 1 to 0: releases the null controller, every block's controllers and the graphs.
    void Shutdown();
    zk_int32 GetPhase() const { return m_phase; }

    // The world-change moves of the game manager: leaving the world (1 to 2), beginning the
    // unload (2 to 3), the unload's counter sync (3 to 2) and preparing to enter (2 to 1, the
    // change list cleared).
    void Leave();
    void BeginUnload();
    void SyncCounter();
    void Prepare();

    // A controller for the entity in the block of the map id; false when the block's manager, the
    // graph or the controller cannot be made (the entity keeps the null controller).
    bool RegisterEntity(zk_int32 mapId, IStateActEntity* entity);
    // Destroys the entity's controller in the block of the map id (an object destroyed before its
    // block); false when it has none there.
    bool UnregisterEntity(zk_int32 mapId, IStateActEntity* entity);
    // Destroys the block's controllers (their graphs go on the next update).
    void UnregisterBlock(zk_int32 mapId);
    void Update(zk_float32 frameTime);

    bool AddListener(StateActEventListener* listener);
    void RemoveListener(StateActEventListener* listener);
    zk_uint32 GetListenerCount() const { return m_listeners.size(); }

    void RecordChange(IStateActEntity* entity, zk_uint8 state);
    // The game manager's state-act post-update.
    void ClearChanges();
    zk_uint32 GetChangeCount() const { return static_cast<zk_uint32>(m_changes.size()); }
    const Change& GetChange(zk_uint32 index) const { return m_changes[index]; }

    // Null before Start.
    NullStateActCtrl* GetNullCtrl() const { return m_nullCtrl; }
    StateActGraphManager* GetGraphManager() const { return m_graphs; }
    zk_uint32 GetBlockCount() const { return static_cast<zk_uint32>(m_blocks.size()); }
    const BlockEntry& GetBlock(zk_uint32 index) const { return m_blocks[index]; }
    StateActCtrlManager* FindBlock(zk_int32 mapId) const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Not owned; null goes back to the game's services.
    void SetServices(StateActServices* services);
    StateActServices& GetServices() const { return *m_services; }

    // The runner the objects' Judge slots evaluate their judge programs with. Not owned; null goes
    // back to the game's prefab system.
    void SetJudgeRunner(StateActJudgeRunner* runner);
    StateActJudgeRunner& GetJudgeRunner() const { return *m_judge; }

    // ---- What the controllers tell the listeners.
    void NotifyState(IStateActEntity* entity, zk_uint8 state);
    void NotifyMarkedEntered(IStateActEntity* entity);
    void NotifyMarkedLeft(IStateActEntity* entity);
    void NotifyDecided(const StateActDecisionRecord& record);
    void NotifyRequested(const StateActDecisionRecord& record);
    void NotifyShared(const StateActSharedRecord& record);

private:
    void ReleaseAll();

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_phase = kPhaseNone;
    ZKUT::PODVector<BlockEntry> m_blocks;
    StateActGraphManager* m_graphs = nullptr;
    ZKUT::ZKFixedVector<StateActEventListener*, kMaxListeners> m_listeners;
    NullStateActCtrl* m_nullCtrl = nullptr;
    ZKKR::ZKAllocator* m_changeAllocator;
    ZKUT::PODVector<Change> m_changes;
    StateActServices m_defaultServices;
    StateActServices* m_services;
    StateActJudgeRunner m_defaultJudge;
    StateActJudgeRunner* m_judge;
};
