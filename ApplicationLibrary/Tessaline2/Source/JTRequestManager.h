// The request queue: the session manager's asynchronous requests, run strictly one at a time on
// the "Tessaline Main" thread. The front request is started once, stays at the front while its
// executor reports busy and is removed in the first cycle in which its executors are idle.
#pragma once

#include <cstdint>
#include <list>

#include "ApplicationLibrary/Tessaline2/Source/JTLobbyMemberInfo.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"

namespace ZKJT {
class ScoreWriter;
}

namespace ZKJTD {

class Request;

class SessionLight;

// The platform's matchmaking, as the session manager and the queue ask it. The base answers the
// server, world and QoS requests with substitute results (a platform without them) and refuses
// the lobby-member search; the rest does nothing until a platform overrides it.
class MatchingSystem {
public:
    virtual ~MatchingSystem() {}
    virtual zk_uint32 MapChannelType(zk_uint32 value) { return value; }
    virtual bool Initialize() { return true; }
    virtual void Finalize() {}
    virtual void Update() {}
    virtual bool IsReady() { return true; }
    virtual void Cancel() {}
    virtual zk_uint32 GetBusyCount() { return 0; }
    // A new session with one reference for the caller, or null.
    virtual SessionLight* CreateSession(zk_uint32) { return nullptr; }
    virtual bool SetVoiceChatSettings(const JTVoiceChatSetting& settings);
    virtual zk_int32 GetServiceStatus() { return 0; }
    virtual bool QuerySessionRefresh(zk_int32) { return true; }
    virtual bool IsIdle() = 0;
    virtual bool SearchSessions(const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions1,
                                const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                                zk_int32 context, const JTWorldInfo& world) = 0;
    virtual bool SearchLobbies(zk_int32 context, const JTWorldInfo& world, zk_int32 lobbyParameter,
                               zk_int32 maxResults) = 0;
    virtual bool SearchLobbyMembers(const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions, zk_int32 maxResults,
                                    zk_int32 context);
    virtual bool GetServerInfoList(zk_int32 count, zk_int32 context);
    virtual bool GetWorldInfoList(std::intptr_t parameter, zk_int32 context);
    virtual bool SurveyQoS(const LibraryVector<ZKJT::JTSessionSearchResult>& targets, zk_int32 context);
};

// The ranking manager (JTRankingManager.h) executes the ranking and string-check requests.
class RankingManager;

enum RequestKind : zk_int32 {
    REQUEST_SEARCH_SESSION = 6,
    REQUEST_WRITE_RANKING = 17,
    REQUEST_READ_RANKING_BY_PLAYER = 18,
    REQUEST_READ_RANKING_BY_RANK = 19,
    REQUEST_SURVEY_QOS = 20,
    REQUEST_GET_SERVER_INFO_LIST = 21,
    REQUEST_GET_WORLD_INFO_LIST = 22,
    REQUEST_SEARCH_LOBBY = 23,
    REQUEST_SEARCH_LOBBY_MEMBER = 24,
    REQUEST_VERIFY_STRING = 25,
};

// One queued request; the queue keeps a copy. The executors are not owned.
class Request {
public:
    explicit Request(zk_int32 requestKind);

    zk_int32 kind;
    bool started;
    bool busy;
    MatchingSystem* matchingSystem;
    LibraryVector<ZKJT::JTSessionSearchResult> qosTargets;
    LibraryVector<ZKJT::JTLobbyMemberInfo> searchConditions2;
    LibraryVector<ZKJT::JTLobbyMemberInfo> searchConditions1;
    zk_int32 maxResults;
    zk_int32 lobbyParameter;
    RankingManager* rankingManager;
    zk_int32 context;
    zk_int32 serverListCount;
    std::intptr_t worldListParameter;  // the application passes a pointer to a text
    JTWorldInfo worldCondition;
    // Ranking and string-check fields.
    ZKTX::ZKWString rankingName;
    LibraryVector<ZKJT::JTPlayerDataHandle> players;
    LibraryVector<zk_int32> characterIds;
    ZKJT::ScoreWriter* scoreWriter;  // not owned
    zk_int32 firstRank;
    zk_int32 rankCount;
    ZKTX::ZKWString text1;
    ZKTX::ZKWString text2;
    zk_int32 extraValue;
};

// The process-wide queue, alive from the first acquire to the last release.
class RequestManager : public ReferenceCountObject {
public:
    RequestManager();
    ~RequestManager() override;
    // Logs, deletes the manager and clears the active flag; a later acquire makes a new one.
    void OnLastRelease() override;

    bool Add(const Request& request);
    void Update();
    void Stop();
    zk_uint32 GetCount() const;

private:
    // Starts the front request by its number; a missing executor is only logged.
    void Execute(Request& request);

    std::list<Request, ZKStdAllocator<Request>> m_pending;
    zk_uint32 m_pendingCount;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

void AcquireRequestManager();
void ReleaseRequestManager();
// False at once, without a message, while no request manager is active.
bool AddRequest(const Request& request);
// One cycle of the queue ("Tessaline Main"); nothing while inactive.
void UpdateRequests();
// Drops every request that is not busy (waiting ones without an event); keeps the busy ones.
void StopRequests();
bool IsRequestQueueIdle();
// The number of queued requests; 0 while inactive.
zk_uint32 GetRequestCount();

}  // namespace ZKJTD
