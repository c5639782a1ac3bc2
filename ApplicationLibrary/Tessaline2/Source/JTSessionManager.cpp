/*
 * Starts, drives and shuts down the session system. Initialize claims an atomic state, takes
 * references on shared services and starts the manager's thread; Update then advances requests,
 * sockets, players, sessions and rankings, and announces when matching is ready. Searches and list
 * queries are packed into a Request and queued together with the matching and ranking objects that
 * serve them. Sessions are reference counted and shared between the repository and the handles
 * given out. Finalize stops new work, waits for what is running and only then takes the parts
 * down, so its order of steps matters.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"

#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRankingManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKJTD {

namespace SessionManagerDetail {

// Kept outside the manager so that it can be read and changed when no manager exists. Initialize
// moves it from STATE_NOT_INITIALIZED to STATE_INITIALIZED, Update on to STATE_READY, and Finalize
// back to the start.
std::atomic<zk_int32> g_state{SessionManager::STATE_NOT_INITIALIZED};

struct Instance {
    SessionManager* manager = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
};

// The local static is built on first use, so the slot and its lock exist however early another
// static object asks for the manager.
Instance& GetInstanceSlot() {
    static Instance instance;
    return instance;
}

// A missing runtime object counts as not shutting down, so the waits in Finalize then run their
// full course.
bool IsApplicationShuttingDown() {
    ZKSY::ZKRuntime* runtime = ZKSY::ZKRuntime::GetInstance();
    return runtime != nullptr && runtime->IsShuttingDown();
}

// One wait of Finalize: runs until done() holds, polling every 100 ms. It never gives up (the
// caller relies on a clean shutdown), but says once a second what it is still waiting for.
template <class Done>
void WaitUntil(Done done, const zk_wchar* skipMessage) {
    zk_uint32 rounds = 0;
    // The condition is tested before the shutdown check, so a wait that is already satisfied
    // returns without the skip message.
    while (!done()) {
        if (IsApplicationShuttingDown()) {
            Log(ZKJT::LOG_LEVEL_INFO, skipMessage);
            return;
        }
        Log(ZKJT::LOG_LEVEL_DEBUG, u"処理終了待ち中");
        // Ten rounds of 100 ms make one second, so round 30 logs 3 seconds elapsed. FindInstance
        // is used because GetInstance would create a manager in the middle of the shutdown.
        if (++rounds % 10 == 0) {
            SessionManager* manager = SessionManager::FindInstance();
            const zk_uint32 sessions =
                manager != nullptr && manager->GetRepository() != nullptr ? manager->GetRepository()->GetSessionCount()
                                                                          : 0;
            Log(ZKJT::LOG_LEVEL_INFO, u"終了待ちが続いています。経過=%u秒, 要求=%u, セッション=%u", rounds / 10,
                GetRequestCount(), sessions);
        }
        // The argument is in microseconds: 100000 is the 100 ms polling step.
        ZKKR::ZKThread::Sleep(100000);
    }
}

// The library settings' ranking switch in world-link mode.
bool RankingsWanted(bool worldLink) { return worldLink && LibrarySettings::GetInstance()->rankingEnabled; }

}  // namespace SessionManagerDetail

// ---- Matching systems ------------------------------------------------------------------------------

bool MatchingSystem::SetVoiceChatSettings(const JTVoiceChatSetting&) {
    Log(ZKJT::LOG_LEVEL_WARNING, u"このプラットフォームはボイスチャット設定が未対応です。");
    return false;
}

// Refuses without posting an event, so the return value is the caller's only answer.
bool MatchingSystem::SearchLobbyMembers(const LibraryVector<ZKJT::JTLobbyMemberInfo>&, zk_int32, zk_int32) {
    return false;
}

// Answers with placeholder entries numbered from 1: a count of 3 gives servers 1, 2 and 3. A count
// of 0 or less still posts the event, with an empty list. If memory runs out while the list is
// built, no event is posted and false is returned.
bool MatchingSystem::GetServerInfoList(zk_int32 count, zk_int32 context) {
    Log(ZKJT::LOG_LEVEL_INFO, u"このプラットフォームではサーバー情報に未対応です。ダミーを返します。");
    LibraryVector<ZKJT::JTServerInfo> servers(GetLibraryAllocator());
    for (zk_int32 i = 1; i <= count; ++i) {
        if (!ZKKR::TransactionPoint([&] { servers.push_back(ZKJT::JTServerInfo(i, 0)); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            return false;
        }
    }
    PostEvent(JTEvent(ZKJT::EVENT_GET_SERVERINFOLIST, servers, context));
    return true;
}

// The list holds one placeholder world whatever the parameter says, and it arrives by event just
// as a real answer would.
bool MatchingSystem::GetWorldInfoList(std::intptr_t, zk_int32 context) {
    Log(ZKJT::LOG_LEVEL_INFO, u"このプラットフォームではワールド情報に未対応です。ダミーを返します。");
    LibraryVector<JTWorldInfo> worlds(GetLibraryAllocator());
    if (!ZKKR::TransactionPoint([&] { worlds.push_back(JTWorldInfo(1, 0, 0)); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    PostEvent(JTEvent(ZKJT::EVENT_GET_WORLDINFOLIST, worlds, context));
    return true;
}

// Posts one event per target and then a closing one. Two targets give the pairs (0, 3) and (1, 3),
// the first number being the index in the list passed in, followed by EVENT_LOOKUP_QOS_END_ALL.
// With no targets only the closing event is sent, so a listener waiting for the end is still
// served.
bool MatchingSystem::SurveyQoS(const LibraryVector<ZKJT::JTSessionSearchResult>& targets, zk_int32 context) {
    Log(ZKJT::LOG_LEVEL_INFO, u"QoS未実装のため、適当な結果を通知します。");
    for (size_t i = 0; i < targets.size(); ++i) {
        LockedWords<2> target;
        target.Set(0, static_cast<zk_int32>(i));
        target.Set(1, 3);
        PostEvent(JTEvent(ZKJT::EVENT_LOOKUP_QOS_END_PLAYER, target, 0, context));
    }
    PostEvent(JTEvent(ZKJT::EVENT_LOOKUP_QOS_END_ALL, true, context));
    return true;
}

// Only 4096 is kept; all other values, 0 included, become 4097.
zk_uint32 SteamMatchingSystem::MapChannelType(zk_uint32 value) { return value == 4096 ? 4096u : 4097u; }

bool SteamMatchingSystem::Initialize() {
    {
        ZKKR::ScopedLock lock(m_lock);
        // This flag is what IsReady returns, and SessionManager::Update waits for it before
        // posting EVENT_NETWORK_INIT.
        m_initialized = true;
    }
    Log(ZKJT::LOG_LEVEL_DEBUG, u"マッチングシステムの初期化が成功しました。");
    return true;
}

void SteamMatchingSystem::Finalize() {
    ZKKR::ScopedLock lock(m_lock);
    m_initialized = false;
}

void SteamMatchingSystem::Update() {
    // Sending voice is the only regular work here, so without title voice chat the whole update is
    // skipped.
    if (!LibrarySettings::GetInstance()->titleVoiceChatEnabled) return;
    SteamVoiceChat* voiceChat = SessionManagerRepository::GetInstance()->GetVoiceChat();
    if (voiceChat != nullptr) voiceChat->SendVoice();
}

bool SteamMatchingSystem::IsReady() {
    ZKKR::ScopedLock lock(m_lock);
    return m_initialized;
}

void SteamMatchingSystem::Cancel() { Log(ZKJT::LOG_LEVEL_WARNING, u"Steamでは処理の中断に未対応です。"); }

bool SteamMatchingSystem::IsIdle() {
    ZKKR::ScopedLock lock(m_lock);
    return m_busyCount == 0;
}

zk_uint32 SteamMatchingSystem::GetBusyCount() {
    ZKKR::ScopedLock lock(m_lock);
    return m_busyCount;
}

SessionLight* SteamMatchingSystem::CreateSession(zk_uint32 memberCount) {
    // The member capacity sizes the session's pool and lists ahead (0: none reserved).
    SteamSessionLight* session = new (GetLibraryAllocator()) SteamSessionLight(nullptr, 0, nullptr, memberCount);
    if (session == nullptr) return nullptr;
    // The caller receives the session with this one reference and has to release it.
    // SessionManager::CreateSession does so after the repository has been offered the session.
    session->AddRef();
    return session;
}

// ---- Factory ---------------------------------------------------------------------------------------

MatchingSystem* SteamFactory::CreateMatchingSystem() { return new (GetLibraryAllocator()) SteamMatchingSystem(); }

SessionManagerRepository* SteamFactory::CreateSessionManagerRepository() {
    return new (GetLibraryAllocator()) SteamSessionManagerRepository();
}

// ---- Session manager -------------------------------------------------------------------------------

SessionManager::SessionManager()
    : Thread("Tessaline Main", 32768, 8333),
      m_matchingSystem(nullptr),
      m_p2pSystem(nullptr),
      m_rankingManager(nullptr),
      m_worldLink(true),
      m_p2pRequested(false),
      m_repository(nullptr) {
    // A constructor cannot return failure, so a missing part is only logged and left null here.
    // StartManager tests both pointers and refuses to start.
    m_rankingManager = SteamFactory::CreateRankingManager();
    if (m_rankingManager == nullptr)
        Log(ZKJT::LOG_LEVEL_ERROR, u"RankingManagerの作成に失敗しました。多分メモリ不足です。");
    m_repository = SteamFactory::CreateSessionManagerRepository();
    if (m_repository == nullptr)
        Log(ZKJT::LOG_LEVEL_ERROR, u"SessionManagerRepositoryの作成に失敗しました。多分メモリ不足です。");
}

SessionManager::~SessionManager() {
    // The thread's Update uses the objects deleted below, so it must have ended first.
    Join();
    MatchingSystem* matching = nullptr;
    RankingManager* ranking = nullptr;
    SessionManagerRepository* repository = nullptr;
    {
        // The pointers are taken out under the lock and the objects destroyed outside it. Methods
        // that take the lock afterwards see null and refuse, and nothing reached from the
        // destructors has to wait for m_lock.
        ZKKR::ScopedLock lock(m_lock);
        matching = m_matchingSystem;
        ranking = m_rankingManager;
        repository = m_repository;
        m_matchingSystem = nullptr;
        m_rankingManager = nullptr;
        m_repository = nullptr;
    }
    if (matching != nullptr) {
        matching->Finalize();
        ZKKR::DeleteObject(matching, GetLibraryAllocator());
    }
    if (ranking != nullptr) {
        // Does nothing if Finalize has already cleared the flag, so the request manager's
        // reference is given back once.
        DisableRankings();
        ZKKR::DeleteObject(ranking, GetLibraryAllocator());
    }
    // The sessions' last references may go here; they reach the standby repository from now on.
    ZKKR::DeleteObject(repository, GetLibraryAllocator());
    SessionManagerDetail::g_state.store(STATE_NOT_INITIALIZED);
}

// Never creates the manager; the result is null before the first GetInstance and after
// DeleteInstance.
SessionManager* SessionManager::FindInstance() {
    SessionManagerDetail::Instance& slot = SessionManagerDetail::GetInstanceSlot();
    ZKKR::ScopedLock lock(slot.lock);
    return slot.manager;
}

SessionManager* SessionManager::GetInstance() {
    SessionManagerDetail::Instance& slot = SessionManagerDetail::GetInstanceSlot();
    ZKKR::ScopedLock lock(slot.lock);
    // Created under the slot's lock, so two simultaneous first calls cannot build two managers. If
    // the allocation fails the slot stays null, and the next call tries again.
    if (slot.manager == nullptr) slot.manager = new (GetLibraryAllocator()) SessionManager();
    return slot.manager;
}

void SessionManager::DeleteInstance() {
    SessionManagerDetail::Instance& slot = SessionManagerDetail::GetInstanceSlot();
    SessionManager* manager = nullptr;
    {
        // The lock covers only the reading of the pointer. Holding it through the deletion would
        // block sessions that look up the manager with FindInstance while they are being released.
        ZKKR::ScopedLock lock(slot.lock);
        manager = slot.manager;
    }
    if (manager == nullptr) return;
    // Destroyed while still findable, so the sessions released by its repository still reach it;
    // forgotten only afterwards.
    ZKKR::DeleteObject(manager, GetLibraryAllocator());
    ZKKR::ScopedLock lock(slot.lock);
    slot.manager = nullptr;
}

zk_int32 SessionManager::GetState() { return SessionManagerDetail::g_state.load(); }

bool SessionManager::IsRankingEnabled() { return IsRankingFlagSet(); }

void SessionManager::DisableRankings() {
    // The flag stands for one reference on the request manager. Testing it first keeps a second
    // call from releasing a reference that was never taken.
    if (!IsRankingFlagSet()) return;
    SetRankingFlag(false);
    ReleaseRequestManager();
}

bool SessionManager::StartManager(bool worldLink) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_repository == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"コンストラクタでSessionManagerRepositoryの作成に失敗しています。初期化中断します。");
        return false;
    }
    if (m_rankingManager == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"コンストラクタでRankingManagerの作成に失敗しています。初期化中断します。");
        return false;
    }
    // A matching system left from an earlier attempt is used again and not replaced.
    if (m_matchingSystem == nullptr) m_matchingSystem = SteamFactory::CreateMatchingSystem();
    m_worldLink = worldLink;
    if (m_matchingSystem == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"マッチングシステムの作成に失敗しました。このプラットフォームの%sが未対応の可能性があります。",
            worldLink ? u"ワールドリンクモード" : u"システムリンクモード");
        return false;
    }
    // The matching system and the heap size are set up before the thread starts, because its
    // Update uses the matching system from the first round. A false result here or from
    // Thread::Start makes JTSessionManager::Initialize undo the start.
    if (!m_matchingSystem->Initialize()) return false;
    SetTempHeapSize(LibrarySettings::GetInstance()->mainThreadTempHeapSize);
    return Thread::Start();
}

void SessionManager::Update() {
    UpdateRequests();
    SocketManager::GetInstance()->Update();
    PlayerDataManager::GetInstance()->Update();
    MatchingSystem* matching = m_matchingSystem;
    if (matching != nullptr) matching->Update();

    if (m_worldLink && m_repository != nullptr) {
        // Works on a copy because RemoveSession changes the repository during the loop.
        // CopySessions gives each entry a reference of its own, so a removed session stays valid
        // until the release loop below.
        LibraryVector<SessionLight*> sessions(GetLibraryAllocator());
        m_repository->CopySessions(sessions);
        for (SessionLight* session : sessions) {
            if (session->IsInitialized()) session->Update();
            // Only the repository and this copy hold it, and it is back at rest: drop it.
            if (session->GetReferenceCount() <= 2 && session->GetState() == SessionLight::STATE_NONE) {
                Log(ZKJT::LOG_LEVEL_INFO, u"参照者がSessionManagerだけになったので、軽量セッションを削除します。");
                // The repository's reference and the copy's make 2; one further holder makes it 3,
                // and the session stays. The state test also keeps a session nobody holds until
                // its leave has brought it back to STATE_NONE.
                m_repository->RemoveSession(session);
            }
        }
        for (SessionLight* session : sessions) session->Release();
    }

    if (m_worldLink && IsRankingFlagSet() && m_rankingManager != nullptr) m_rankingManager->Poll();

    // The exchange lets the event go out once per start. If Finalize resets the state between the
    // load and the exchange, the exchange fails and no event is posted.
    zk_int32 expected = STATE_INITIALIZED;
    if (matching != nullptr && SessionManagerDetail::g_state.load() == STATE_INITIALIZED && matching->IsReady() &&
        SessionManagerDetail::g_state.compare_exchange_strong(expected, STATE_READY))
        PostEvent(JTEvent(ZKJT::EVENT_NETWORK_INIT));
}

// Finalize polls this until it is true, so one busy session or an unfinished matching call holds
// the shutdown back. Outside world-link mode the matching system alone decides.
bool SessionManager::IsIdle() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_matchingSystem != nullptr && !m_matchingSystem->IsIdle()) return false;
    if (!m_worldLink || m_repository == nullptr) return true;
    LibraryVector<SessionLight*> sessions(GetLibraryAllocator());
    m_repository->CopySessions(sessions);
    bool idle = true;
    // There is no early exit on the first busy session, because the loop below must release the
    // reference of each copied entry.
    for (SessionLight* session : sessions)
        if (idle && !session->IsIdle()) idle = false;
    for (SessionLight* session : sessions) session->Release();
    return idle;
}

bool SessionManager::IsOutOfSessionP2PReady() {
    ZKKR::ScopedLock lock(m_lock);
    return m_p2pSystem != nullptr;
}

ZKJT::JTSessionHandle SessionManager::CreateSession(zk_uint32 memberCount) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_matchingSystem == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"何故かマッチングシステムがなかったためセッションオブジェクトを作れません。");
        return ZKJT::JTSessionHandle();
    }
    // Sessions of this kind exist only in world-link mode; otherwise the caller gets an empty
    // handle.
    if (!m_worldLink) return ZKJT::JTSessionHandle();
    SessionLight* session = m_matchingSystem->CreateSession(memberCount);
    if (session == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return ZKJT::JTSessionHandle();
    }
    // Stays empty unless all steps succeed: buffers reserved, session initialised, session added
    // to the repository. The caller therefore has a single test for failure. The handle is made
    // before the creation reference is released, so the session is held throughout.
    ZKJT::JTSessionHandle handle;
    if (session->ReserveBuffer()) {
        if (!session->Initialize())
            Log(ZKJT::LOG_LEVEL_ERROR, u"セッションの初期化に失敗したため、セッションオブジェクトの作成失敗します。");
        else if (m_repository != nullptr && m_repository->AddSession(session))
            handle = ZKJT::JTSessionHandle(session);
    }
    // The creation reference: a session that was not added goes with it.
    session->Release();
    return handle;
}

bool SessionManager::OutOfSessionP2PCommand(zk_int32) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_p2pSystem == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"P2Pシステムが初期化されていません");
        return false;
    }
    return false;
}

ZKJT::JTP2PConnectionHandle SessionManager::GetOutOfSessionP2PConnection() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_p2pSystem == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"P2Pシステムが初期化されていません");
    return ZKJT::JTP2PConnectionHandle();
}

zk_int32 SessionManager::GetOwnP2PConnectionInfo(void*, zk_uint32) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_p2pSystem == nullptr)
        Log(ZKJT::LOG_LEVEL_ERROR, u"P2Pシステムが初期化されていないため、自分のP2P接続情報を取得できません。");
    return -1;
}

ZKJT::JTLobbyHandle SessionManager::GetLobby() {
    ZKKR::ScopedLock lock(m_lock);
    // No platform of this system has a lobby object of its own: the handle is always empty.
    if (m_matchingSystem == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"マッチングシステムが初期化されていません");
    return ZKJT::JTLobbyHandle();
}

// Shared last step of the queued calls. The current matching and ranking objects are written into
// the request under the lock, so it can be carried out without asking the manager again. That is
// why Finalize waits for the queue to drain before these objects are deleted. Without a matching
// system the request is refused and false returned.
bool SessionManager::QueueRequest(Request& request) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_matchingSystem == nullptr) return false;
    request.matchingSystem = m_matchingSystem;
    request.rankingManager = m_rankingManager;
    return AddRequest(request);
}

bool SessionManager::SearchLobbies(const JTWorldInfo& world, zk_int32 lobbyParameter, zk_int32 maxResults,
                                   zk_int32 context) {
    Request request(REQUEST_SEARCH_LOBBY);
    request.worldCondition = world;
    request.lobbyParameter = lobbyParameter;
    request.maxResults = maxResults;
    request.context = context;
    return QueueRequest(request);
}

bool SessionManager::SearchLobbies(zk_int32 lobbyParameter, zk_int32 maxResults, zk_int32 context) {
    // Without a world the request carries a default-built JTWorldInfo as its condition.
    return SearchLobbies(JTWorldInfo(), lobbyParameter, maxResults, context);
}

ZKJT::JTSessionHandle SessionManager::FindSession(zk_int32 sessionId) {
    if (!m_worldLink || m_repository == nullptr) return ZKJT::JTSessionHandle();
    LibraryVector<SessionLight*> sessions(GetLibraryAllocator());
    m_repository->CopySessions(sessions);
    ZKJT::JTSessionHandle found;
    for (SessionLight* session : sessions) {
        // The first match wins if several sessions carry the same ID. The loop runs on without
        // returning, and the handle is made before the copied references are released, so the
        // session found cannot vanish in between.
        if (!found.IsValid() && session->GetSessionId() == sessionId) found = ZKJT::JTSessionHandle(session);
    }
    for (SessionLight* session : sessions) session->Release();
    return found;
}

bool SessionManager::SearchSessions(const JTWorldInfo& world, const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions1,
                                    const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                                    zk_int32 context) {
    Request request(REQUEST_SEARCH_SESSION);
    // Both lists are copied in one guarded step. If either copy runs out of memory the request is
    // dropped whole, so a search never goes out with part of its conditions.
    if (!ZKKR::TransactionPoint([&] {
            request.searchConditions1.assign(conditions1.begin(), conditions1.end());
            request.searchConditions2.assign(conditions2.begin(), conditions2.end());
        })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    request.worldCondition = world;
    request.maxResults = maxResults;
    request.context = context;
    return QueueRequest(request);
}

bool SessionManager::SearchSessions(const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions1,
                                    const LibraryVector<ZKJT::JTLobbyMemberInfo>& conditions2, zk_int32 maxResults,
                                    zk_int32 context) {
    return SearchSessions(JTWorldInfo(), conditions1, conditions2, maxResults, context);
}

bool SessionManager::SurveyQoS(const LibraryVector<ZKJT::JTSessionSearchResult>& targets, zk_int32 context) {
    Request request(REQUEST_SURVEY_QOS);
    // The targets are copied because the request can outlive the caller's list.
    if (!ZKKR::TransactionPoint([&] { request.qosTargets.assign(targets.begin(), targets.end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    request.context = context;
    return QueueRequest(request);
}

bool SessionManager::RequestServerInfoList(zk_int32 count, zk_int32 context) {
    Request request(REQUEST_GET_SERVER_INFO_LIST);
    request.serverListCount = count;
    request.context = context;
    return QueueRequest(request);
}

bool SessionManager::RequestWorldInfoList(std::intptr_t parameter, zk_int32 context) {
    Request request(REQUEST_GET_WORLD_INFO_LIST);
    request.worldListParameter = parameter;
    request.context = context;
    return QueueRequest(request);
}

void SessionManager::SetServerInfo(const ZKJT::JTServerInfo&) {
    Log(ZKJT::LOG_LEVEL_WARNING, u"JTSessionManager::SetServerInfoは現在使用していません。");
}

void SessionManager::SetWorldInfo(const JTWorldInfo& world) {
    // Without a repository the value is dropped silently; nothing is stored for later.
    if (m_repository != nullptr) m_repository->SetWorldInfo(world);
}

bool SessionManager::SetVoiceChatSettings(const JTVoiceChatSetting& settings) {
    // The destructor clears m_matchingSystem under the same lock, so the pointer tested here stays
    // valid through the call.
    ZKKR::ScopedLock lock(m_lock);
    if (m_matchingSystem == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"ボイスチャットの設定を行おうとしましたが、JTSessionManagerが初期化されていません。");
        return false;
    }
    return m_matchingSystem->SetVoiceChatSettings(settings);
}

zk_int32 SessionManager::GetMatchingServiceStatus() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_matchingSystem == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"マッチングサービスの稼働状況を取得しようとしましたが、JTSessionManager::Initializeが呼ばれていません。");
        // Without a matching system the caller still gets a status value, so 5 also covers the
        // case that the manager was not started.
        return 5;
    }
    return m_matchingSystem->GetServiceStatus();
}

bool SessionManager::StartOutOfSessionP2P(zk_int32, zk_int32, zk_int32) {
    ZKKR::ScopedLock lock(m_lock);
    if (!m_worldLink) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"セッション外P2P機能はシステムリンクでは使用できません");
        return false;
    }
    m_p2pRequested = true;
    return true;
}

bool SessionManager::StopOutOfSessionP2P() { return true; }

void SessionManager::SetVoiceChatListener(ZKJT::JTExternalVoiceListener* listener) {
    if (m_repository != nullptr) m_repository->SetVoiceChatListener(listener);
}

// Last resort in Finalize, after the wait for idleness has ended or was skipped. Each session
// leaves the repository regardless of its state, but one that is still referenced elsewhere lives
// on until that reference goes.
void SessionManager::RemoveLeftoverSessions() {
    ZKKR::ScopedLock lock(m_lock);
    if (!m_worldLink || m_repository == nullptr) return;
    LibraryVector<SessionLight*> sessions(GetLibraryAllocator());
    m_repository->CopySessions(sessions);
    for (SessionLight* session : sessions) {
        Log(ZKJT::LOG_LEVEL_INFO, u"セッションが残っていたので強制削除します。sessionId=%d", session->GetSessionId());
        m_repository->RemoveSession(session);
    }
    for (SessionLight* session : sessions) session->Release();
}

}  // namespace ZKJTD

// ---- Entry points ----------------------------------------------------------------------------------

namespace ZKJT {

bool JTSessionManager::Initialize(bool worldLink) {
    using namespace ZKJTD;
    // Already running: a second start would take the shared managers' references again and, its
    // thread failing to start twice, finalise the running manager.
    zk_int32 expected = SessionManager::STATE_NOT_INITIALIZED;
    // Test and claim are one atomic step, so of two simultaneous calls only one does the start.
    // The other returns true at once, possibly before the start has finished.
    if (!SessionManagerDetail::g_state.compare_exchange_strong(expected, SessionManager::STATE_INITIALIZED))
        return true;
    ExitEvent::EnsureRegistered();
    // This reference is matched by the ReleaseRequestManager after the Join in Finalize. Rankings
    // take a second one, marked by the ranking flag, so with rankings on two are taken here and
    // two must be given back.
    AcquireRequestManager();
    SocketManager::Startup();
    if (SessionManagerDetail::RankingsWanted(worldLink) && !IsRankingFlagSet()) {
        AcquireRequestManager();
        SetRankingFlag(true);
    }
    if (!SessionManager::GetInstance()->StartManager(worldLink)) {
        // The state is already STATE_INITIALIZED, so Finalize does its full work and returns the
        // references taken above.
        Finalize();
        return false;
    }
    return true;
}

void JTSessionManager::Finalize() {
    using namespace ZKJTD;
    // A second call, or the exit listener's after the application's, does nothing at all.
    if (SessionManagerDetail::g_state.exchange(SessionManager::STATE_NOT_INITIALIZED) !=
        SessionManager::STATE_NOT_INITIALIZED) {
        Log(LOG_LEVEL_DEBUG, u"セッションマネージャーの終了処理開始");
        // New requests are shut out first, or the wait for an empty queue might never end. The
        // queue must be empty before the manager goes, because the requests carry pointers to its
        // matching and ranking objects.
        StopRequests();
        SessionManagerDetail::WaitUntil([] { return IsRequestQueueIdle(); },
                                        u"ゲームのシャットダウン中なので要求マネージャの終了待ちスキップ");
        SessionManager* manager = SessionManager::FindInstance();
        if (manager != nullptr) {
            SessionManagerDetail::WaitUntil([manager] { return manager->IsIdle(); },
                                            u"ゲームのシャットダウン中なのでセッションマネージャの終了待ちスキップ");
            manager->RemoveLeftoverSessions();
            // The thread's Update calls the SocketManager, so it must have ended before the
            // sockets are shut down below.
            manager->Join();
        }
        ReleaseRequestManager();
        Log(LOG_LEVEL_DEBUG, u"P2Pコネクションの全開放");
        SocketManager::Shutdown();
        // Gives back the second reference if rankings took one. If the setting was switched off in
        // the meantime, this is skipped and the manager's destructor does it through
        // DisableRankings.
        if (LibrarySettings::GetInstance()->rankingEnabled && IsRankingFlagSet()) {
            SetRankingFlag(false);
            ReleaseRequestManager();
        }
        SessionManager::DeleteInstance();
        // Posted after the manager is deleted, so the event announces a shutdown that is already
        // complete.
        PostEvent(JTEvent(EVENT_NETWORK_DESTROY));
        Log(LOG_LEVEL_DEBUG, u"セッションマネージャーの終了処理完了");
    }
}

// Creates the manager if there is none, so calling this is enough to bring it into being, though
// not to start it.
JTSessionManager* JTSessionManager::GetInstance() { return ZKJTD::SessionManager::GetInstance(); }

}  // namespace ZKJT
