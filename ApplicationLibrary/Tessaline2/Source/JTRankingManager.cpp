/*
 * Runs ranking requests one at a time on a background thread and reports each outcome as an event.
 * A public request method takes m_lock, stores its parameters in members, sets the state that
 * names the job and starts the thread. Update then picks the job by that state, calls the platform
 * operation, posts the event, clears the request data and returns the state to idle. Poll joins
 * the finished thread, after which the next request can begin. A platform class supplies the
 * Platform operations; the Steam one answers them with failures, which still reach the caller as
 * events.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTRankingManager.h"

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"

namespace ZKJTD {

namespace RankingManagerDetail {

// The caller's score writer also runs on this thread, so its stack use counts against this size.
constexpr zk_int32 kStackSize = 16384;
constexpr zk_int32 kCycleMicroseconds = 1;

// The verdicts of a text check.
constexpr zk_uint32 kNotAllowedResult = 0xFF000016u;
constexpr zk_uint32 kReviewResult = 1u;

}  // namespace RankingManagerDetail

std::atomic<bool>& GetRankingFlag() {
    // A function's own static: ready whenever a static initialiser of another file asks for it.
    static std::atomic<bool> flag{false};
    return flag;
}

// The flag is atomic and can be changed without m_lock; SteamRankingManager::Poll reads it afresh
// on each call.
void SetRankingFlag(bool enabled) { GetRankingFlag().store(enabled); }

bool IsRankingFlagSet() { return GetRankingFlag().load(); }

RankingManager::RankingManager(const zk_wchar* platformName)
    : Thread("Tessaline Ranking", RankingManagerDetail::kStackSize, RankingManagerDetail::kCycleMicroseconds),
      m_property(platformName),
      m_state(STATE_IDLE),
      m_session(nullptr),
      m_rankingName(GetLibraryAllocator()),
      m_players(GetLibraryAllocator()),
      m_characterIds(GetLibraryAllocator()),
      m_firstRank(0),
      m_rankCount(0),
      m_scoreWriter(nullptr),
      m_context(0),
      m_checkResult(0),
      m_text(GetLibraryAllocator()),
      m_secondText(GetLibraryAllocator()) {}

RankingManager::~RankingManager() {
    // Joined before m_lock is taken, because Update needs that lock to finish and the join would
    // otherwise wait forever. A derived class must also join in its own destructor, as its
    // Platform operations no longer exist here.
    Join();
    ZKKR::ScopedLock lock(m_lock);
    ReleaseSession();
    m_players.clear();
    m_characterIds.clear();
    m_entries.Clear();
}

// Gives back the reference taken in Write. Does nothing without a session, so BeginRequest, Update
// and the destructor can each call it. The caller holds m_lock.
void RankingManager::ReleaseSession() {
    if (m_session == nullptr) return;
    SessionLight* session = m_session;
    m_session = nullptr;
    session->Release();
}

// Clears what the previous request left behind. The caller holds m_lock and goes on holding it
// until its own parameters are stored. On false nothing has been changed and the request is
// refused.
bool RankingManager::BeginRequest() {
    // The thread of the previous request may still be finishing: its parameters stay untouched.
    if (IsRunning()) return false;
    ReleaseSession();
    m_players.clear();
    m_characterIds.clear();
    m_scoreWriter = nullptr;
    m_context = 0;
    m_firstRank = 0;
    m_rankCount = 0;
    m_text.clear();
    m_secondText.clear();
    return true;
}

void RankingManager::CopyPlayers(const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                                 const LibraryVector<zk_int32>& ids) {
    // What could be copied goes on; the rest is reported.
    for (const ZKJT::JTPlayerDataHandle& player : players) {
        // The two lists are copied independently, so running out of memory in one can leave them
        // with different lengths; RunWrite copes with that.
        if (!ZKKR::TransactionPoint([&] { m_players.push_back(player); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            break;
        }
    }
    for (zk_int32 id : ids) {
        if (!ZKKR::TransactionPoint([&] { m_characterIds.push_back(id); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            break;
        }
    }
}

bool RankingManager::StartRequest(zk_int32 state) {
    // Set before the start so that the first Update finds its job. When the thread cannot start,
    // the state goes back to idle, as no Update will come to reset it.
    m_state.store(state);
    if (Start()) return true;
    m_state.store(STATE_IDLE);
    return false;
}

bool RankingManager::ReadRankingByPlayer(const ZKTX::ZKWString& rankingName,
                                         const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                                         const LibraryVector<zk_int32>& characterIds) {
    ZKKR::ScopedLock lock(m_lock);
    if (!BeginRequest()) return false;
    m_rankingName = rankingName;
    CopyPlayers(players, characterIds);
    return StartRequest(STATE_READ_BY_PLAYER);
}

bool RankingManager::ReadRankingByRank(const ZKTX::ZKWString& rankingName, zk_int32 firstRank, zk_int32 rankCount) {
    ZKKR::ScopedLock lock(m_lock);
    if (!BeginRequest()) return false;
    m_rankingName = rankingName;
    m_firstRank = firstRank;
    m_rankCount = rankCount;
    return StartRequest(STATE_READ_BY_RANK);
}

bool RankingManager::WriteRanking(const ZKTX::ZKWString& rankingName,
                                  const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                                  const LibraryVector<zk_int32>& characterIds, ZKJT::ScoreWriter* writer,
                                  zk_int32 context) {
    return Write(nullptr, rankingName, players, characterIds, writer, context);
}

bool RankingManager::WriteRanking(const ZKJT::JTSessionHandle& session, const ZKTX::ZKWString& rankingName,
                                  const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                                  const LibraryVector<zk_int32>& characterIds, ZKJT::ScoreWriter* writer,
                                  zk_int32 context) {
    return Write(session.GetSession(), rankingName, players, characterIds, writer, context);
}

bool RankingManager::Write(SessionLight* session, const ZKTX::ZKWString& rankingName,
                           const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                           const LibraryVector<zk_int32>& characterIds, ZKJT::ScoreWriter* writer, zk_int32 context) {
    ZKKR::ScopedLock lock(m_lock);
    if (!BeginRequest()) return false;
    if (session != nullptr) {
        // Keeps the session alive for the thread after the caller has returned. Taken only after
        // BeginRequest has accepted, so a refused request leaves no extra reference; if the start
        // fails, the next BeginRequest or the destructor gives it back.
        session->AddRef();
        m_session = session;
    }
    m_rankingName = rankingName;
    CopyPlayers(players, characterIds);
    m_scoreWriter = writer;
    m_context = context;
    return StartRequest(STATE_WRITE);
}

bool RankingManager::VerifyString(const ZKTX::ZKWString& text, const ZKTX::ZKWString& secondText, zk_int32 context) {
    ZKKR::ScopedLock lock(m_lock);
    if (!BeginRequest()) return false;
    m_text = text;
    m_secondText = secondText;
    m_context = context;
    // Stays in place as the event's result when the platform reports that the check failed
    // (verdict 3).
    m_checkResult = kUncheckedResult;
    return StartRequest(STATE_VERIFY_STRING);
}

void RankingManager::Poll() {
    // Joins only once Update has set the state to idle, so polling does not wait through a running
    // request.
    if (GetState() == STATE_IDLE && IsRunning()) Join();
}

bool RankingManager::IsIdle() { return !IsRunning() && GetState() == STATE_IDLE; }

void RankingManager::Update() {
    {
        // Held during the whole job, including the platform call, so a request method called
        // meanwhile blocks here rather than returning false at once.
        ZKKR::ScopedLock lock(m_lock);
        switch (GetState()) {
            case STATE_WRITE:
                RunWrite();
                break;
            case STATE_READ_BY_PLAYER:
                RunRead(true);
                break;
            case STATE_READ_BY_RANK:
                RunRead(false);
                break;
            case STATE_VERIFY_STRING:
                RunVerifyString();
                break;
            default:
                break;
        }
        // The event has already been posted from m_results at this point; only now may the results
        // be emptied for the next request.
        m_results.Reset(m_rankingName);
        m_entries.Clear();
        ReleaseSession();
        m_checkResult = 0;
        Stop();
    }
    // Set last and after the lock is released: whoever sees idle and joins while holding m_lock
    // does not wait for a thread that still needs it. The event goes out earlier, so a request
    // made directly in response to it can still be refused.
    m_state.store(STATE_IDLE);
}

void RankingManager::RunWrite() {
    if (m_scoreWriter == nullptr || m_players.empty()) {
        // Even a write with nothing to do posts its event, so the caller is not left waiting.
        PostEvent(JTEvent(ZKJT::EVENT_WRITE_RANKING, false, 0));
        return;
    }
    const zk_int32 playerCount = static_cast<zk_int32>(m_players.size());
    const zk_int32 idCount = static_cast<zk_int32>(m_characterIds.size());
    if (playerCount != idCount)
        Log(ZKJT::LOG_LEVEL_ERROR, u"プレイヤー数とキャラクターID数が一致しません：nPlayer=%d, nPcID=%d", playerCount,
            idCount);
    // Players and ids are matched by position and the surplus is dropped: 4 players with 3 ids
    // give 3 entries and an error line.
    const zk_int32 pairs = playerCount < idCount ? playerCount : idCount;
    for (zk_int32 i = 0; i < pairs; ++i) {
        RankingScoreOutput entry;
        entry.SetPlayer(m_players[static_cast<size_t>(i)]);
        entry.SetRankingName(m_rankingName);
        entry.SetCharacterId(m_characterIds[static_cast<size_t>(i)]);
        if (!m_entries.Add(entry)) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためランキングデータを追加できません。");
            break;
        }
    }
    // Built only after the last Add, since adding an entry invalidates the pointers. They must
    // stay valid until the writer has filled the entries, so Clear comes at the end.
    LibraryVector<ZKJT::JTScoreOutput*> list(GetLibraryAllocator());
    if (!m_entries.ListEntries(&list)) LogOutOfMemory(__FILE__, __LINE__);
    if (list.empty()) Log(ZKJT::LOG_LEVEL_ERROR, u"スコアリストが空です。");
    // Called on the ranking thread with m_lock held, and also when the list is empty.
    m_scoreWriter->WriteScores(m_rankingName, m_context, list);
    const bool written = PlatformWrite();
    PostEvent(JTEvent(ZKJT::EVENT_WRITE_RANKING, written, 0));
    m_entries.Clear();
}

void RankingManager::RunRead(bool byPlayer) {
    const zk_int32 kind = byPlayer ? ZKJT::EVENT_READ_RANKING_BY_PLAYER : ZKJT::EVENT_READ_RANKING_BY_RANK;
    const bool read = byPlayer ? PlatformReadByPlayer() : PlatformReadByRank();
    if (read)
        PostEvent(JTEvent(kind, m_results));
    else
        PostEvent(JTEvent(kind, false, 0));
}

void RankingManager::RunVerifyString() {
    // Only the second text is converted to UTF-8; the first goes to the platform as it is.
    const ZKTX::ZKString narrow = m_secondText.convertTo(ZKTX::CS_UTF8);
    const zk_int32 verdict = PlatformVerifyString(m_text, narrow, 1);
    bool succeeded = true;
    switch (verdict) {
        case 0:
            m_checkResult = 0;
            break;
        case 1:
            m_checkResult = RankingManagerDetail::kNotAllowedResult;
            break;
        case 2:
            m_checkResult = RankingManagerDetail::kReviewResult;
            break;
        case 3:
            succeeded = false;
            break;
        default:
            break;
    }
    if (m_checkResult == RankingManagerDetail::kReviewResult) succeeded = true;
    // The result travels as a signed number: verdict 1 stores 0xFF000016, which arrives as
    // -16777194 with the success flag set, because the check itself worked.
    PostEvent(JTEvent(ZKJT::EVENT_VERIFY_STRING_RESULT, succeeded, static_cast<zk_int32>(m_checkResult), m_context));
}

// ---- Steam --------------------------------------------------------------------------------------

SteamRankingManager::SteamRankingManager() : RankingManager(u"Steam") {}

// The thread calls this class's operations: it must end before they go.
SteamRankingManager::~SteamRankingManager() { Join(); }

void SteamRankingManager::Poll() {
    ZKKR::ScopedLock lock(GetLock());
    // While the flag is off, a finished thread is not joined here.
    if (IsRankingFlagSet()) RankingManager::Poll();
}

bool SteamRankingManager::PlatformReadByPlayer() {
    Log(ZKJT::LOG_LEVEL_ERROR, u"ランキング読み込みは未実装。");
    return false;
}

bool SteamRankingManager::PlatformReadByRank() {
    Log(ZKJT::LOG_LEVEL_ERROR, u"ランキング読み込みは未実装。");
    return false;
}

bool SteamRankingManager::PlatformWrite() {
    Log(ZKJT::LOG_LEVEL_ERROR, u"ランキング書き込みは未実装。");
    return false;
}

zk_int32 SteamRankingManager::PlatformVerifyString(const ZKTX::ZKWString&, const ZKTX::ZKString&, zk_int32) {
    Log(ZKJT::LOG_LEVEL_ERROR, u"不適切な文字列のチェックは未対応。");
    // Makes RunVerifyString post a failed event.
    return 3;
}

}  // namespace ZKJTD
