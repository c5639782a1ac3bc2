// The game's root object for online play. The game manager makes it while it builds the world,
// keeps the only pointer, steps it once per frame and finalises it at shutdown. It starts the
// session library, makes the network managers in a fixed order and publishes them in the
// registry; a game whose library does not start keeps running offline (no registry).
// Main thread only, except the library event callback (the library's event thread).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetLastResultTable.h"

class JTEvent;
class INetSvrManagerHost;
class NetSessionManager;
class NetSvrManager;
class NetNpcPhantomManager;
class NetManagerContext;
class NetPlayerWatcher;
class NetSummonSlotAreaManager;

// What the basic manager asks of the game around it: the game manager's multiplay flag, the sound
// system's voice playback, the online service manager's host and the dummy-server switch.
class AppResourceManagerBase;

class INetBasicManagerGame {
public:
    virtual ~INetBasicManagerGame() = default;
    virtual bool GetGameMultiplayFlag() { return false; }
    // Only while the sound manager exists and is enabled: voice playback parameter 0.5 and an empty
    // voice callback under code 4; and its removal.
    virtual void InstallVoicePlayback() {}
    virtual void RemoveVoicePlayback() {}
    // The host the online service manager reports to (null: the manager is not made).
    virtual INetSvrManagerHost* GetServerHost() { return nullptr; }
    // Right after the online service manager is made (before its initialisation), after each of
    // its updates, and before it is destroyed.
    virtual void OnServerManagerMade(NetSvrManager& server) { (void)server; }
    virtual void OnServerManagerUpdated(NetSvrManager& server) { (void)server; }
    virtual void OnServerManagerEnding(NetSvrManager& server) { (void)server; }
    virtual bool UseDummyServer() { return false; }
    // The resource manager the network parameter tables load through (null: they stay empty).
    virtual AppResourceManagerBase* GetParamResources() { return nullptr; }
};

class NetBasicManager {
public:
    // The application's start-up step before the game manager exists: the surveillance's
    // pre-initialisation; a failure panics.
    static bool PreInitialize();

    // The game is not owned (null: a game with none of the services above).
    explicit NetBasicManager(INetBasicManagerGame* game = nullptr);
    ~NetBasicManager();
    NetBasicManager(const NetBasicManager&) = delete;
    NetBasicManager& operator=(const NetBasicManager&) = delete;

    // Starts the library and makes the managers; true only when every manager reported success.
    // False with no registry when the surveillance does not start. Whatever was made stays.
    bool Initialize();
    void Update(zk_float32 frameSeconds);
    // Destroys the managers and the registry and stops the library; a second call only repeats
    // the library calls, which then do nothing.
    void Finalize();

    NetNpcPhantomManager* GetNpcPhantomManager() const { return m_npcPhantoms; }
    NetManagerContext* GetNetContext() const { return m_context; }
    // Points the game at a context this object does not own (null: none); its own one goes at
    // Finalize all the same.
    void SetNetContext(NetManagerContext* context) { m_context = context; }
    void UseOwnContext() { m_context = m_ownContext; }
    NetPlayerWatcher* GetPlayerWatcher() const { return m_watcher; }
    // The summon manager's slots of the current area, started with the player watcher; the NPC
    // phantoms take their slots through its local handle. Null before Initialize or without the
    // library.
    NetSummonSlotAreaManager* GetSummonSlotAreaManager() const;
    // The game session manager this object made (null before Initialize or without the library).
    NetSessionManager* GetSessionManager() const { return m_session; }
    // The last result of each member and of the local side (published as NetGetLastResultTable()
    // while this object lives).
    NetLastResultTable& GetLastResultTable() { return m_lastResults; }
    // The table's error-code texts, the arguments handed on unchanged.
    zk_size_t FormatLocalCode(zk_wchar* out, zk_size_t capacity, zk_int32 number, zk_int32 line) {
        return m_lastResults.FormatLocalCode(out, capacity, number, line);
    }
    zk_size_t FormatMemberCode(zk_wchar* out, zk_size_t capacity, const ZKJT::JTPlayerDataHandle& member,
                               zk_int32 number, zk_int32 line) {
        return m_lastResults.FormatMemberCode(out, capacity, member, number, line);
    }
    zk_size_t FormatMemberCodeById(zk_wchar* out, zk_size_t capacity, const zk_wchar* id, zk_int32 number,
                                   zk_int32 line) {
        return m_lastResults.FormatMemberCodeById(out, capacity, id, number, line);
    }
    // The lock the session manager and its packet layers take for every session operation.
    ZKKR::ZKPlainLightMutex& GetLock() { return m_lock; }

    bool IsGameServerLoggedIn() const { return m_gameServerLoggedIn; }
    void SetGameServerLoggedIn(bool loggedIn) { m_gameServerLoggedIn = loggedIn; }
    // The registry's error code (0 without registry) and its clearing.
    zk_int32 GetOnlineErrorCode() const;
    void ClearOnlineErrorCode();

    bool IsMultiplayFlagSet() const { return m_multiplay; }
    bool IsHostingFlagSet() const { return m_hosting; }
    bool IsMultiplay() const;
    bool IsHostingMultiplay() const { return m_hosting && m_multiplay; }
    bool IsMultiplayAndGameFlag() const;
    zk_int32 GetHostileCount() const;
    zk_int32 GetCooperatorCount() const;
    zk_int32 GetRemotePlayerCount() const;
    // While not hosting, the game manager's multiplay flag becomes the multiplay flag.
    void SetMultiplayFromGame();

    // World hooks for the game manager: nothing (true, 0) when the target is missing.
    bool PrepareWorld();
    void StartWorld();
    void LeaveWorld();
    void ResetOnline();
    zk_int32 GetAcceptPhaseGroup() const;
    zk_int32 GetJoinPhaseGroup() const;
    void OnWorldLoaded();
    void OnWarpCompleted();
    void OnGameAbort();
    bool IsJoinPastJoin() const;
    bool IsJoinHostPlaceDue() const;
    bool IsHostSessionEnding() const;

    // Service hooks: nothing (false) without their target.
    bool IsServerJobFinished() const;
    void ResetServerPlayerStatus();
    void NotifyPlayerWatcher(void* mapObjectNotice);

    // The library's event callback (its event thread); true for every event.
    static bool OnLibraryEvent(const JTEvent& event, void* context);

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    NetLastResultTable m_lastResults;
    bool m_multiplay = false;
    bool m_hosting = false;
    bool m_gameServerLoggedIn = false;
    NetNpcPhantomManager* m_npcPhantoms = nullptr;
    NetManagerContext* m_context = nullptr;
    NetManagerContext* m_ownContext = nullptr;
    // Also in the registry's slot 0; the event thread reaches it only under the lock.
    NetSessionManager* m_session = nullptr;
    NetPlayerWatcher* m_watcher = nullptr;
    INetBasicManagerGame* m_game;
    // Whether the published registry and its managers are this object's (a registry someone else
    // published stays theirs).
    bool m_registryMade = false;
    // Whether this object bound the library to the network heap (it lets it go at Finalize).
    bool m_libraryBound = false;
    // Whether this object's event callback is registered with the library's event manager.
    bool m_callbackRegistered = false;
};
