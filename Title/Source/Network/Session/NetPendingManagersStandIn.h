// Stand-in for: online services — what the basic manager asks of the summon manager
// The basic manager drives these managers through this interface until each is built; the game's
// online layer installs an answer over today's stand-in classes (TitleOnline). Without one
// installed, or with the registry's slot empty, each call answers as a missing manager does.
// Delete each operation when its manager lands and the basic manager calls it directly.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetBasicManager;
class NetJoinMultiplayCtrl;
class NetAcceptMultiplayCtrl;
class NetSummonSlotAreaManager;

class NetPendingManagers {
public:
    virtual ~NetPendingManagers() = default;
    // Creation in the basic manager's order; each answers whether its manager reported success.
    virtual bool CreateSummonManager(NetBasicManager& basic) { (void)basic; return true; }
    // Destruction in the basic manager's order.
    virtual void DestroySummonManager() {}

    virtual void UpdateSummonManager(zk_float32 frameSeconds) { (void)frameSeconds; }
    // The running summon manager's slot area manager, asked right after its creation (null: the
    // basic manager keeps one of its own).
    virtual NetSummonSlotAreaManager* GetSlotAreaManager() { return nullptr; }

    // The summon manager's active multiplay type of the local player (0: none that counts).
    virtual zk_int32 GetActiveType() { return 0; }
    // The summon manager's flows.
    virtual zk_int32 GetAcceptPhaseGroup() { return 0; }
    virtual zk_int32 GetJoinPhaseGroup() { return 0; }
    virtual void EndAllFlows() {}
    virtual void OnWorldLoaded() {}
    virtual void OnWarpCompleted() {}
    virtual void OnGameAbort() {}
    virtual bool IsJoinPastJoin() { return false; }
    virtual bool IsJoinHostPlaceDue() { return false; }
    virtual bool IsHostSessionEnding() { return false; }
    // The summon manager's join control (null: none) and its accept controls in creation order.
    virtual NetJoinMultiplayCtrl* GetJoinCtrl() { return nullptr; }
    virtual zk_int32 GetAcceptCtrlCount() { return 0; }
    virtual NetAcceptMultiplayCtrl* GetAcceptCtrl(zk_int32 index) { (void)index; return nullptr; }
};

// The installed answer (not owned), or null.
NetPendingManagers* NetGetPendingManagers();
void NetSetPendingManagers(NetPendingManagers* managers);
