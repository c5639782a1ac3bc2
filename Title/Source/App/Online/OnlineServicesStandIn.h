// Stand-in for: online services
// The online layer as the game manager and the characters reach it: the basic manager with its
// summon manager, network context and session object. Hooks log to the game call log; the
// pending answers come from the test's answers when one is set, else none pending. The public
// fields are the stand-in world's state, which tests set. Delete when the online layer lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

class GameEntity;
struct HitDamageResult;

class NetSummonManager : public GameStandIn {
public:
    NetSummonManager() : GameStandIn("NetSummonManager") {}
    void NotifyLeaving(zk_int32 value) { LogValue("NotifyLeaving", value); }
    bool IsBusy() const;
    bool IsStateSet(zk_int32 argument) const;
};

// The network context of the online layer: its multiplayer state (2: a multiplay flow runs).
struct NetContext {
    zk_int32 multiplayState = 0;
};

// The online basic manager's session object: the multiplay count the characters read each frame.
// Stand-in until the multiplayer sessions land (delete with them).
class NetSessionObject {
public:
    zk_uint8 GetCount() const { return count; }
    zk_uint8 count = 0;
};

class NetBasicManager : public GameStandIn {
public:
    NetBasicManager() : GameStandIn("NetBasicManager") {}
    // Whether a multiplayer connection is active (off in the stand-in world; tests set it).
    bool connectionActive = false;
    // Whether the local player is in an online state (tests set it).
    bool localPlayerOnline = false;
    bool IsLocalPlayerOnline() const { return localPlayerOnline; }
    // The network context, when the online layer holds one (not owned; null by default).
    NetContext* netContext = nullptr;
    NetContext* GetNetContext() const { return netContext; }
    // The session object while a session exists (tests open one), else null.
    NetSessionObject* GetSessionObject() { return m_sessionOpen ? &m_session : nullptr; }
    void SetSessionOpen(bool open) { m_sessionOpen = open; }
    void Start() { Log("Start"); }
    NetSummonManager* GetSummonManager() { return &m_summon; }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void PlaceStart() { Log("PlaceStart"); }
    void AreaLoaded() { Log("AreaLoaded"); }
    void Prepare() { Log("Prepare"); }
    void Leave() { Log("Leave"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
    bool HasPendingWork() const;
    bool HasPendingCondition() const;
    bool HasPendingJoin() const;
    void TimeOut() { Log("TimeOut"); }
    void EnteredWorld() { Log("EnteredWorld"); }
    void ResetCycle() { Log("ResetCycle"); }
    void IdleFrame() { Log("IdleFrame"); }

private:
    NetSummonManager m_summon;
    NetSessionObject m_session;
    bool m_sessionOpen = false;
};

// The online service manager's readiness for the server's regulation diffs.
bool IsOnlineReadyForRegulationDiffs();

// The bullets' network synchronisation object: set up at the game manager's start and each set-up
// of the bullet manager, stopped at its set-up and finalisation, stepped each frame.
class BulletNetSync {
public:
    void SetUp();
    void Stop();
    void Step(zk_float32 frameTime);
};

// The online damage synchronisation: told of every damage that took effect.
class NetDamageSync {
public:
    struct Notice {
        GameEntity* attacker = nullptr;
        GameEntity* target = nullptr;
        zk_int32 resultKind = 0;
    };
    void OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result);
};
// The synchronisation while the game manager has online play, else null.
NetDamageSync* GetNetDamageSync();

// The answers a test gives in the online layer's place (none by default: nothing pending, the
// summon manager idle, ready for the server's regulation diffs).
class OnlineServicesStandInAnswers {
public:
    virtual ~OnlineServicesStandInAnswers() = default;
    virtual bool HasPendingWork() const = 0;
    virtual bool HasPendingCondition() const = 0;
    virtual bool HasPendingJoin() const = 0;
    virtual bool IsSummonBusy() const = 0;
    virtual bool IsSummonStateSet() const = 0;
    virtual bool IsReadyForRegulationDiffs() const = 0;
    // Told of each damage notice the synchronisation is given.
    virtual void RecordDamage(const NetDamageSync::Notice& notice) = 0;
    // Told of each call of the bullets' synchronisation object.
    virtual void RecordBulletSyncSetUp() = 0;
    virtual void RecordBulletSyncStop() = 0;
    virtual void RecordBulletSyncStep() = 0;
};
// Not owned; null: the defaults.
void SetOnlineServicesStandInAnswers(OnlineServicesStandInAnswers* answers);
