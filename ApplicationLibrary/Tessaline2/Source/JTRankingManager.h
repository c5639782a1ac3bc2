// The ranking manager: carries out one ranking request at a time (write scores, read by player or
// by rank, check a text) on its own "Tessaline Ranking" thread and answers each with its event.
// The platform's work is left to four operations; on Steam none is implemented, so every read and
// write ends in a failure event after an error line and every text check fails.
#pragma once

#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTRankingData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"

namespace ZKJT {
class JTSessionHandle;
}

namespace ZKJTD {

class SessionLight;

// The process-wide ranking flag: set while the session manager has rankings enabled. The Steam
// manager's Poll joins finished requests only while it is set.
void SetRankingFlag(bool enabled);
bool IsRankingFlagSet();
// The flag itself, for the session manager's enable and disable.
std::atomic<bool>& GetRankingFlag();

// request state 0 idle -> (a request) 18, 19, 20 or 26 with the thread started -> Update runs once
// on the thread -> 0 with the thread stopping -> Poll joins the thread -> the next request.
// A request is refused while the thread of the previous one still exists.
class RankingManager : public Thread {
public:
    enum RequestState : zk_int32 {
        STATE_IDLE = 0,
        STATE_WRITE = 18,
        STATE_READ_BY_PLAYER = 19,
        STATE_READ_BY_RANK = 20,
        STATE_VERIFY_STRING = 26,
    };
    // The check result a text check starts from, which the failure event carries.
    static constexpr zk_uint32 kUncheckedResult = 0xFF000081u;

    explicit RankingManager(const zk_wchar* platformName);
    ~RankingManager() override;

    // Each takes copies of its parameters and starts the thread; false (nothing changed) while
    // the thread of an earlier request still exists or when it cannot be started.
    bool ReadRankingByPlayer(const ZKTX::ZKWString& rankingName, const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                             const LibraryVector<zk_int32>& characterIds);
    bool ReadRankingByRank(const ZKTX::ZKWString& rankingName, zk_int32 firstRank, zk_int32 rankCount);
    bool WriteRanking(const ZKTX::ZKWString& rankingName, const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                      const LibraryVector<zk_int32>& characterIds, ZKJT::ScoreWriter* writer, zk_int32 context);
    // A write made within the handle's session, which the manager holds a reference of until the
    // request is done.
    bool WriteRanking(const ZKJT::JTSessionHandle& session, const ZKTX::ZKWString& rankingName,
                      const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                      const LibraryVector<zk_int32>& characterIds, ZKJT::ScoreWriter* writer, zk_int32 context);
    bool VerifyString(const ZKTX::ZKWString& text, const ZKTX::ZKWString& secondText, zk_int32 context);

    // Joins the thread of a finished request (called from the session manager's cycle).
    virtual void Poll();
    zk_int32 GetState() const { return m_state.load(); }
    // No thread object and no request in progress.
    bool IsIdle();

    const RankingProperty& GetProperty() const { return m_property; }

protected:
    // One request, on the ranking thread.
    void Update() override;

    // The platform's work. A read fills the result collection.
    virtual bool PlatformReadByPlayer() = 0;
    virtual bool PlatformReadByRank() = 0;
    virtual bool PlatformWrite() = 0;
    // 0 clean, 1 not allowed, 2 needs review, 3 could not check; other values leave the result.
    virtual zk_int32 PlatformVerifyString(const ZKTX::ZKWString& text, const ZKTX::ZKString& secondText,
                                          zk_int32 flag) = 0;
    virtual void PlatformReserved1() {}
    virtual void PlatformReserved2() {}

    // What the platform operations work on.
    const ZKTX::ZKWString& GetRankingName() const { return m_rankingName; }
    const LibraryVector<ZKJT::JTPlayerDataHandle>& GetPlayers() const { return m_players; }
    const LibraryVector<zk_int32>& GetCharacterIds() const { return m_characterIds; }
    zk_int32 GetFirstRank() const { return m_firstRank; }
    zk_int32 GetRankCount() const { return m_rankCount; }
    RankingScoreInputCollection& GetResults() { return m_results; }
    RankingScoreOutputCollection& GetEntries() { return m_entries; }

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex>& GetLock() { return m_lock; }

private:
    bool Write(SessionLight* session, const ZKTX::ZKWString& rankingName,
               const LibraryVector<ZKJT::JTPlayerDataHandle>& players, const LibraryVector<zk_int32>& characterIds,
               ZKJT::ScoreWriter* writer, zk_int32 context);
    // Under the lock: false while an earlier request's thread exists; otherwise drops the earlier
    // parameters and session reference.
    bool BeginRequest();
    bool StartRequest(zk_int32 state);
    void CopyPlayers(const LibraryVector<ZKJT::JTPlayerDataHandle>& players, const LibraryVector<zk_int32>& ids);
    void ReleaseSession();
    void RunWrite();
    void RunRead(bool byPlayer);
    void RunVerifyString();

    RankingProperty m_property;
    std::atomic<zk_int32> m_state;
    SessionLight* m_session;
    ZKTX::ZKWString m_rankingName;
    LibraryVector<ZKJT::JTPlayerDataHandle> m_players;
    LibraryVector<zk_int32> m_characterIds;
    zk_int32 m_firstRank;
    zk_int32 m_rankCount;
    ZKJT::ScoreWriter* m_scoreWriter;
    zk_int32 m_context;
    RankingScoreInputCollection m_results;
    RankingScoreOutputCollection m_entries;
    zk_uint32 m_checkResult;
    ZKTX::ZKWString m_text;
    ZKTX::ZKWString m_secondText;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Steam offers no leaderboards to this library: every platform operation fails.
class SteamRankingManager : public RankingManager {
public:
    SteamRankingManager();
    ~SteamRankingManager() override;

    // Only while the ranking flag is set, under the manager's lock.
    void Poll() override;

protected:
    bool PlatformReadByPlayer() override;
    bool PlatformReadByRank() override;
    bool PlatformWrite() override;
    zk_int32 PlatformVerifyString(const ZKTX::ZKWString& text, const ZKTX::ZKString& secondText,
                                  zk_int32 flag) override;
};

}  // namespace ZKJTD
