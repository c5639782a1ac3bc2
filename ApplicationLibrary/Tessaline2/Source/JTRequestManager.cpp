/*
 * Serves matchmaking, ranking and text-check requests from one process-wide list. The free
 * functions at the end are the way in: they test an active flag, then forward to a
 * reference-counted singleton. Add copies the request into the list, Execute turns its kind into a
 * call on the matching system or the ranking manager, and Update asks those executors whether they
 * are idle before it pops the request. One mutex guards the list and its counter, and Update holds
 * it while a request starts and a failure event is posted. AcquireRequestManager has to come
 * first, since until then additions are refused and the queue reads as empty.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTRequestManager.h"

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRankingManager.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

namespace ZKJTD {

namespace RequestManagerDetail {

struct Lifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

typedef ZKUT::ZKSingleton<RequestManager, Lifetime> Singleton;

// Set by AcquireRequestManager and cleared by OnLastRelease. The other free functions read it
// before they call GetInstance, because GetInstance creates a manager when there is none.
std::atomic<bool> g_active{false};

// Every request's name in the log lines is empty.
constexpr const zk_wchar* kRequestName = u"";

}  // namespace RequestManagerDetail

// Gives the fields neutral values, so a caller fills in just what its kind reads in Execute. A
// REQUEST_READ_RANKING_BY_RANK, for example, needs rankingManager, rankingName, firstRank and
// rankCount. The vectors have no default constructor and must be handed their heap here;
// worldCondition is left out because it zeroes itself.
Request::Request(zk_int32 requestKind)
    : kind(requestKind),
      started(false),
      busy(false),
      matchingSystem(nullptr),
      qosTargets(GetLibraryAllocator()),
      searchConditions2(GetLibraryAllocator()),
      searchConditions1(GetLibraryAllocator()),
      maxResults(25),
      lobbyParameter(0),
      rankingManager(nullptr),
      context(0),
      serverListCount(0),
      worldListParameter(0),
      rankingName(GetLibraryAllocator()),
      players(GetLibraryAllocator()),
      characterIds(GetLibraryAllocator()),
      scoreWriter(nullptr),
      firstRank(0),
      rankCount(0),
      text1(GetLibraryAllocator()),
      text2(GetLibraryAllocator()),
      extraValue(0) {}

RequestManager::RequestManager()
    : m_pending(ZKStdAllocator<Request>(GetLibraryAllocator())), m_pendingCount(0) {}

// Requests still waiting are dropped without a failure event.
RequestManager::~RequestManager() {
    ZKKR::ScopedLock lock(m_lock);
    m_pending.clear();
    m_pendingCount = 0;
}

// Destroy deletes this very object, so nothing after it may touch a member; the flag is a global
// for that reason.
void RequestManager::OnLastRelease() {
    Log(ZKJT::LOG_LEVEL_INFO, u"参照者がなくなったのでRequestManagerをShutdownします。");
    RequestManagerDetail::Singleton::Destroy();
    RequestManagerDetail::g_active.store(false);
}

bool RequestManager::Add(const Request& request) {
    ZKKR::ScopedLock lock(m_lock);
    // The copy allocates from the library heap. When that fails the list is unchanged, and the
    // counter, raised only after success, still matches it.
    if (!ZKKR::TransactionPoint([&] { m_pending.push_back(request); })) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためリクエストオブジェクトを追加できませんでした。");
        return false;
    }
    ++m_pendingCount;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"要求<%d:%s>を待ちリストに追加しました", request.kind,
        RequestManagerDetail::kRequestName);
    return true;
}

// Called by Update with the lock held, once per request. It leaves busy alone; Update derives that
// from the executors afterwards.
void RequestManager::Execute(Request& request) {
    MatchingSystem* matching = request.matchingSystem;
    RankingManager* ranking = request.rankingManager;
    const zk_wchar* missing = nullptr;
    zk_int32 failureEvent = -1;
    bool withContext = true;
    // These numbers are not the RankingManager states, which lie one higher: kind 17 leads to
    // state 18, 18 to 19, 19 to 20 and 25 to 26. Passing one where the other is expected would
    // select a different operation.
    switch (request.kind) {
        case REQUEST_SEARCH_SESSION:
            failureEvent = ZKJT::EVENT_SEARCH_SESSION_END;
            if (matching == nullptr)
                missing = u"セッション検索でマッチングシステムが設定されていません";
            else
                request.started = matching->SearchSessions(request.searchConditions1, request.searchConditions2,
                                                           request.maxResults, request.context, request.worldCondition);
            break;
        case REQUEST_WRITE_RANKING:
            failureEvent = ZKJT::EVENT_WRITE_RANKING;
            // The ranking and text-check kinds clear this flag, so their failure event carries 0
            // in place of the request's context.
            withContext = false;
            if (ranking == nullptr)
                missing = u"ランキングデータ書き込みでランキングマネージャを設定していません";
            else
                request.started = ranking->WriteRanking(request.rankingName, request.players, request.characterIds,
                                                       request.scoreWriter, request.context);
            break;
        case REQUEST_READ_RANKING_BY_PLAYER:
            failureEvent = ZKJT::EVENT_READ_RANKING_BY_PLAYER;
            withContext = false;
            if (ranking == nullptr)
                missing = u"ランキングデータ読み込みでランキングマネージャを設定していません";
            else
                request.started =
                    ranking->ReadRankingByPlayer(request.rankingName, request.players, request.characterIds);
            break;
        case REQUEST_READ_RANKING_BY_RANK:
            failureEvent = ZKJT::EVENT_READ_RANKING_BY_RANK;
            withContext = false;
            if (ranking == nullptr)
                missing = u"ランキングデータ読み込みでランキングマネージャを設定していません";
            else
                request.started = ranking->ReadRankingByRank(request.rankingName, request.firstRank, request.rankCount);
            break;
        case REQUEST_SURVEY_QOS:
            failureEvent = ZKJT::EVENT_LOOKUP_QOS_END_ALL;
            if (matching == nullptr)
                missing = u"QoS調査でマッチングシステムが設定されていません";
            else
                request.started = matching->SurveyQoS(request.qosTargets, request.context);
            break;
        case REQUEST_GET_SERVER_INFO_LIST:
            failureEvent = ZKJT::EVENT_GET_SERVERINFOLIST;
            if (matching == nullptr)
                missing = u"サーバー情報リスト取得でマッチングシステムが設定されていません";
            else
                request.started = matching->GetServerInfoList(request.serverListCount, request.context);
            break;
        case REQUEST_GET_WORLD_INFO_LIST:
            failureEvent = ZKJT::EVENT_GET_WORLDINFOLIST;
            if (matching == nullptr)
                missing = u"ワールド情報リスト取得でマッチングシステムが設定されていません";
            else
                request.started = matching->GetWorldInfoList(request.worldListParameter, request.context);
            break;
        case REQUEST_SEARCH_LOBBY:
            failureEvent = ZKJT::EVENT_SEARCH_LOBBY_END;
            if (matching == nullptr)
                missing = u"ロビー検索でマッチングシステムが設定されていません";
            else
                request.started = matching->SearchLobbies(request.context, request.worldCondition,
                                                          request.lobbyParameter, request.maxResults);
            break;
        case REQUEST_SEARCH_LOBBY_MEMBER:
            failureEvent = ZKJT::EVENT_GET_LOBBY_MEMBER_INFO;
            if (matching == nullptr)
                missing = u"ロビーメンバー検索でマッチングシステムが設定されていません";
            else
                request.started =
                    matching->SearchLobbyMembers(request.searchConditions1, request.maxResults, request.context);
            break;
        case REQUEST_VERIFY_STRING:
            failureEvent = ZKJT::EVENT_VERIFY_STRING_RESULT;
            withContext = false;
            if (ranking == nullptr)
                missing = u"不適切な文字列チェックでランキングマネージャを設定していません";
            else
                request.started = ranking->VerifyString(request.text1, request.text2, request.context);
            break;
        // Returns before any event can be posted, so the initial failureEvent of -1 never leaves
        // this method.
        default:
            Log(ZKJT::LOG_LEVEL_ERROR, u"不明な要求ＩＤを実行しようとしました : ID=%d", request.kind);
            return;
    }
    // Without an executor the caller gets no event. Both executor pointers are normally null then,
    // so Update finds nothing busy and removes the request in the same cycle.
    if (missing != nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, missing);
        return;
    }
    // Covers only a refusal at the start, for instance by a RankingManager whose earlier thread
    // still exists. Once a request has started, nothing is posted here and its outcome is the
    // executor's to report.
    if (!request.started)
        PostEvent(withContext ? JTEvent(failureEvent, false, request.context) : JTEvent(failureEvent, false, 0));
}

void RequestManager::Update() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_pending.empty()) return;
    Request& front = m_pending.front();
    // The flag left by the previous cycle tells a running request from a new one. Cycle 1 finds
    // false, executes, and sets it to true while the executor works; cycle 2 finds true and skips
    // Execute, so the work is not started twice.
    if (!front.busy) Execute(front);
    // Recomputed from nothing in each cycle, so a finished executor cannot leave the flag set. A
    // null executor counts as idle. The ranking manager is idle only when its thread object is
    // gone, so a ranking request stays at the front until that thread has been joined.
    front.busy = false;
    if (front.matchingSystem != nullptr && !front.matchingSystem->IsIdle()) front.busy = true;
    if (front.rankingManager != nullptr && !front.rankingManager->IsIdle()) front.busy = true;
    if (front.busy) return;
    // Has to come before pop_front, because front refers to the element that the pop destroys. The
    // next request is not looked at until the following call.
    Log(ZKJT::LOG_LEVEL_DEBUG, u"要求<%d:%s>の処理が終了しました。リストから削除します", front.kind,
        RequestManagerDetail::kRequestName);
    m_pending.pop_front();
    --m_pendingCount;
}

void RequestManager::Stop() {
    ZKKR::ScopedLock lock(m_lock);
    // Only the front request can be busy, since Update marks no other. With three queued and the
    // first running, the two behind it are erased and the counter goes from 3 to 1. erase returns
    // the next position, so the iterator is advanced by hand only for a request that is kept.
    for (std::list<Request, ZKStdAllocator<Request>>::iterator it = m_pending.begin(); it != m_pending.end();) {
        if (it->busy) {
            Log(ZKJT::LOG_LEVEL_DEBUG, u"要求<%d:%s>は実行中なので残します", it->kind,
                RequestManagerDetail::kRequestName);
            ++it;
            continue;
        }
        Log(ZKJT::LOG_LEVEL_DEBUG, u"停止中の要求<%d:%s>の処理はリストから削除しました", it->kind,
            RequestManagerDetail::kRequestName);
        it = m_pending.erase(it);
        --m_pendingCount;
    }
}

zk_uint32 RequestManager::GetCount() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_pendingCount;
}

// The reference is taken before the flag is raised, so whoever sees the flag set finds a manager
// that is already held. Each call needs a matching ReleaseRequestManager.
void AcquireRequestManager() {
    RequestManagerDetail::Singleton::GetInstance()->AddRef();
    RequestManagerDetail::g_active.store(true);
}

// While inactive, GetInstance would build a new manager just to release it, so a surplus call does
// nothing instead.
void ReleaseRequestManager() {
    if (RequestManagerDetail::g_active.load()) RequestManagerDetail::Singleton::GetInstance()->Release();
}

bool AddRequest(const Request& request) {
    if (!RequestManagerDetail::g_active.load()) return false;
    return RequestManagerDetail::Singleton::GetInstance()->Add(request);
}

void UpdateRequests() {
    if (RequestManagerDetail::g_active.load()) RequestManagerDetail::Singleton::GetInstance()->Update();
}

void StopRequests() {
    if (RequestManagerDetail::g_active.load()) RequestManagerDetail::Singleton::GetInstance()->Stop();
}

// A running request stays in the list until its executors are idle, so a count of 0 means that
// nothing is waiting and nothing is in progress.
bool IsRequestQueueIdle() {
    return !RequestManagerDetail::g_active.load() || RequestManagerDetail::Singleton::GetInstance()->GetCount() == 0;
}

zk_uint32 GetRequestCount() {
    return RequestManagerDetail::g_active.load() ? RequestManagerDetail::Singleton::GetInstance()->GetCount() : 0;
}

}  // namespace ZKJTD
