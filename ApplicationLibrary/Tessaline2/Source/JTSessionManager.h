// The session manager, the library's centre and the owner of the "Tessaline Main" thread. Through
// the public interface the application creates sessions, asks for server and world lists,
// searches sessions and lobbies, surveys QoS and sets voice chat. In every cycle the Main thread
// runs the request queue, steps the socket manager, the player data manager, the matching system
// and every live light session, drops the sessions nobody but the manager still holds, and
// announces EVENT_NETWORK_INIT once the matching system is ready.
#pragma once

#include <cstdint>

#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRequestManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"

namespace ZKJT {

class JTExternalVoiceListener;

class JTSessionManager {
public:
    virtual ~JTSessionManager() {}

    virtual bool IsIdle() = 0;
    virtual bool IsOutOfSessionP2PReady() = 0;
    // An empty handle before Initialize, in system-link mode and when the session cannot be made.
    virtual JTSessionHandle CreateSession(zk_uint32 memberCount) = 0;
    virtual bool OutOfSessionP2PCommand(zk_int32 value) = 0;
    virtual JTP2PConnectionHandle GetOutOfSessionP2PConnection() = 0;
    virtual zk_int32 GetOwnP2PConnectionInfo(void* buffer, zk_uint32 size) = 0;
    virtual JTLobbyHandle GetLobby() = 0;
    // The searches and lists queue a request; the answer arrives as its event with the context.
    // False before Initialize and while the request queue is not active.
    virtual bool SearchLobbies(const JTWorldInfo& world, zk_int32 lobbyParameter, zk_int32 maxResults,
                               zk_int32 context) = 0;
    virtual bool SearchLobbies(zk_int32 lobbyParameter, zk_int32 maxResults, zk_int32 context) = 0;
    // The live session of that id in world-link mode, else an empty handle.
    virtual JTSessionHandle FindSession(zk_int32 sessionId) = 0;
    virtual bool SearchSessions(const JTWorldInfo& world, const ZKJTD::LibraryVector<JTLobbyMemberInfo>& conditions1,
                                const ZKJTD::LibraryVector<JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                                zk_int32 context) = 0;
    virtual bool SearchSessions(const ZKJTD::LibraryVector<JTLobbyMemberInfo>& conditions1,
                                const ZKJTD::LibraryVector<JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                                zk_int32 context) = 0;
    virtual bool SurveyQoS(const ZKJTD::LibraryVector<JTSessionSearchResult>& targets, zk_int32 context) = 0;
    virtual bool RequestServerInfoList(zk_int32 count, zk_int32 context) = 0;
    virtual bool RequestWorldInfoList(std::intptr_t parameter, zk_int32 context) = 0;
    // Not in use: only a warning.
    virtual void SetServerInfo(const JTServerInfo& info) = 0;
    virtual void SetWorldInfo(const JTWorldInfo& world) = 0;
    virtual bool SetVoiceChatSettings(const JTVoiceChatSetting& settings) = 0;
    // 5 before Initialize.
    virtual zk_int32 GetMatchingServiceStatus() = 0;
    virtual bool StartOutOfSessionP2P(zk_int32 first, zk_int32 second, zk_int32 third) = 0;
    virtual bool StopOutOfSessionP2P() = 0;
    // The receiver of decoded voice (not owned); null clears it.
    virtual void SetVoiceChatListener(JTExternalVoiceListener* listener) = 0;

    // Starts the manager and "Tessaline Main" in world-link (true) or system-link (false) mode.
    static bool Initialize(bool worldLink);
    // Drains the queue and the sessions, joins the thread, deletes the manager and posts
    // EVENT_NETWORK_DESTROY. Not on the Main thread.
    static void Finalize();
    // Created on first use; a new one after Finalize.
    static JTSessionManager* GetInstance();
};

}  // namespace ZKJT

namespace ZKJTD {

class SessionLight;
class SessionManagerRepository;
class SteamVoiceChat;

// The platform's matchmaking (Steam's): what the session manager and the request queue ask of it.
// The base gives the substitute server, world and QoS answers of a platform without them.
class SteamMatchingSystem : public MatchingSystem {
public:
    SteamMatchingSystem() : m_initialized(false), m_busyCount(0) {}

    zk_uint32 MapChannelType(zk_uint32 value) override;
    bool Initialize() override;
    void Finalize() override;
    void Update() override;
    bool IsReady() override;
    void Cancel() override;
    bool IsIdle() override;
    zk_uint32 GetBusyCount() override;
    SessionLight* CreateSession(zk_uint32 memberCount) override;
    bool SearchSessions(const LibraryVector<ZKJT::JTLobbyMemberInfo>&, const LibraryVector<ZKJT::JTLobbyMemberInfo>&,
                        zk_int32, zk_int32, const JTWorldInfo&) override {
        return false;
    }
    bool SearchLobbies(zk_int32, const JTWorldInfo&, zk_int32, zk_int32) override { return false; }

private:
    bool m_initialized;
    zk_uint32 m_busyCount;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Makes the platform's parts of the session manager.
class SteamFactory {
public:
    static MatchingSystem* CreateMatchingSystem();
    static SessionManagerRepository* CreateSessionManagerRepository();
    static RankingManager* CreateRankingManager();
};

class SessionManager : public Thread, public ZKJT::JTSessionManager {
public:
    enum ManagerState : zk_int32 { STATE_NOT_INITIALIZED = 0, STATE_INITIALIZED = 1, STATE_READY = 2 };

    SessionManager();
    ~SessionManager() override;

    // The live manager or null (never creates one).
    static SessionManager* FindInstance();
    static SessionManager* GetInstance();
    static void DeleteInstance();
    static zk_int32 GetState();
    // Whether rankings are enabled (world link with the settings' ranking switch).
    static bool IsRankingEnabled();

    // What Initialize asks of the manager itself: the matching system and the Main thread.
    bool StartManager(bool worldLink);
    void Update() override;

    bool IsIdle() override;
    bool IsOutOfSessionP2PReady() override;
    ZKJT::JTSessionHandle CreateSession(zk_uint32 memberCount) override;
    bool OutOfSessionP2PCommand(zk_int32 value) override;
    ZKJT::JTP2PConnectionHandle GetOutOfSessionP2PConnection() override;
    zk_int32 GetOwnP2PConnectionInfo(void* buffer, zk_uint32 size) override;
    ZKJT::JTLobbyHandle GetLobby() override;
    bool SearchLobbies(const JTWorldInfo& world, zk_int32 lobbyParameter, zk_int32 maxResults,
                       zk_int32 context) override;
    bool SearchLobbies(zk_int32 lobbyParameter, zk_int32 maxResults, zk_int32 context) override;
    ZKJT::JTSessionHandle FindSession(zk_int32 sessionId) override;
    bool SearchSessions(const JTWorldInfo& world, const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions1,
                        const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                        zk_int32 context) override;
    bool SearchSessions(const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions1,
                        const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                        zk_int32 context) override;
    bool SurveyQoS(const LibraryVector<ZKJT::JTSessionSearchResult>& targets, zk_int32 context) override;
    bool RequestServerInfoList(zk_int32 count, zk_int32 context) override;
    bool RequestWorldInfoList(std::intptr_t parameter, zk_int32 context) override;
    void SetServerInfo(const ZKJT::JTServerInfo& info) override;
    void SetWorldInfo(const JTWorldInfo& world) override;
    bool SetVoiceChatSettings(const JTVoiceChatSetting& settings) override;
    zk_int32 GetMatchingServiceStatus() override;
    bool StartOutOfSessionP2P(zk_int32 first, zk_int32 second, zk_int32 third) override;
    bool StopOutOfSessionP2P() override;
    void SetVoiceChatListener(ZKJT::JTExternalVoiceListener* listener) override;

    // Removes every session still in the repository (world link), logging each.
    void RemoveLeftoverSessions();
    bool IsWorldLink() const { return m_worldLink; }
    SessionManagerRepository* GetRepository() const { return m_repository; }
    MatchingSystem* GetMatchingSystem() const { return m_matchingSystem; }
    RankingManager* GetRankingManager() const { return m_rankingManager; }

private:
    bool QueueRequest(Request& request);
    void DisableRankings();

    MatchingSystem* m_matchingSystem;
    void* m_p2pSystem;  // no out-of-session P2P system exists on this platform
    RankingManager* m_rankingManager;
    bool m_worldLink;
    bool m_p2pRequested;
    SessionManagerRepository* m_repository;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKJTD
