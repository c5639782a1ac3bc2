// Stand-in for: online services
// The online layer as the game manager and the characters reach it: the basic manager with its
// summon manager, network context and session object; and what the penalty list, the watch and
// the handles ask of the online layer (OnlineServices), whose process-wide object is null until
// one is installed. Hooks log to the game call log; the
// pending answers come from the test's answers when one is set, else none pending. The public
// fields are the stand-in world's state, which tests set. Delete when the online layer lands.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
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
    bool IsConnectionActive() const { return connectionActive; }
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

// What the penalty list, the watch and the handles ask of the online layer (what they ask of the
// save system, the player character, the map manager and the front end is in those stand-ins).
class OnlineServices {
public:
    virtual ~OnlineServices() = default;
    virtual bool IsLoggedIn() = 0;                    // the game-server login flag
    virtual bool IsMultiplayIdle() = 0;               // no multiplay flow active
    virtual zk_uint32 GetLocalIdentity() = 0;         // the local player's id for penalties
    virtual void NotifyPenalty(zk_uint32 playerId) = 0;
    virtual bool IsDuelAvailable() = 0;
    virtual bool HasServerManager() = 0;              // the basic manager and the server manager exist
    virtual bool QueryServerOnlineState() = 0;
    // The objects the handles stand for (null when missing).
    virtual void* GetDuelManager() = 0;
    virtual MultiplayPenaltyList* GetPenaltyList() = 0;
    virtual PenaltyCounterRecord* GetPenaltyCounter() = 0;
    virtual void* GetBasicManager() = 0;
    // The 56-byte penalty block of the current online parameter row; false without a row.
    virtual bool GetPenaltyParams(zk_uint8 (&out)[56]) = 0;
    // The duel manager's first request job and its request state.
    virtual bool IsDuelRequestRunning() = 0;   // either of its two request jobs runs
    virtual void StartDuelRequest(zk_int32 value) = 0;
    virtual void StopDuelRequest() = 0;
    virtual void ResetDuelRequestState() = 0;
    // The summon manager's queue value and multiplay control, the phantom manager's check, the
    // multiplay state code.
    virtual zk_int32 GetSummonQueueValue() = 0;
    virtual bool IsMultiplayFlowRunning() = 0;
    virtual bool NpcPhantomCheck() = 0;
    virtual zk_int32 GetMultiplayStateCode() = 0;
    virtual bool QuerySummonSign(zk_int32 value) = 0;
    virtual bool QueryBreakIn(zk_int32 value) = 0;
    virtual void AddToServerCounter(zk_int32 n) = 0;
};

OnlineServices* GetOnlineServices();
void SetOnlineServices(OnlineServices* services);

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
