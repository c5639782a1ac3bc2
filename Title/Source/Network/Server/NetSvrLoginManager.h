// The feature manager (id 8) through which the game logs in to the game server, fetches the
// operators' announcements and, once logged in, registers the player's character and brings the
// player's own blood messages up to date. Every step is a job of the online manager's runner
// under one of three kinds; the outcomes come back through OnJobFinished.
//
// Contract: main thread only. The server's host and public key are settings (NetSvrLoginSettings),
// never built in; without them StartLogin refuses. Two login attempts are at least 5 s apart: an
// earlier one waits out the rest in a timer step before it connects. Each operation is O(1)
// except the character sync, O(history entries).
#pragma once

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/AnnounceMessage.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class NetSvrClientInterface;
class NetSvrList;
class NetSvrManager;

// Where the game server's login is: the title folder's configuration (or the run's
// --online-server) gives the host and port, the title folder the server's public key (PEM text of
// a PKCS #1 RSA key). An empty host or key leaves the game offline.
struct NetSvrLoginSettings {
    static constexpr zk_uint16 kDefaultPort = 50001;
    std::string host;
    zk_uint16 port = kDefaultPort;
    std::vector<zk_uint8> publicKeyPem;
    bool IsComplete() const { return !host.empty() && !publicKeyPem.empty(); }
};
void NetSvrSetLoginSettings(const NetSvrLoginSettings& settings);
const NetSvrLoginSettings& NetSvrGetLoginSettings();

// One evaluation answer of the character sync for a history entry: two values and whether the
// answer came.
struct NetSvrLoginEvaluationRecord {
    zk_uint32 first = 0;
    zk_uint32 second = 0;
    zk_uint8 valid = 0;
};

// What the character sync needs of the player's own blood-message history; the blood-message
// feature answers it. Without one the history counts as empty.
class INetSvrLoginMessageHistory {
public:
    virtual ~INetSvrLoginMessageHistory() {}
    virtual zk_uint32 GetHistoryCount() = 0;
    // The re-entry job of the entry's message and cell (null: none).
    virtual INetSvrJob* MakeReEntryJob(zk_uint32 index) = 0;
    // The evaluation query of the entry's cell and message; its answer goes into record.
    virtual INetSvrJob* MakeEvaluationJob(zk_uint32 index, NetSvrLoginEvaluationRecord* record) = 0;
    // Brings the entry up to date with an evaluation answer.
    virtual void ApplyEvaluation(zk_uint32 index, zk_uint32 first, zk_uint32 second) = 0;
};

class NetSvrLoginManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 8;
    enum JobKind : zk_int32 { kJobLogin = 0, kJobAnnounce = 1, kJobCharacterSync = 2 };
    enum Activity : zk_int32 { kActivityRequest = 1, kActivityLogin = 6, kActivityLogout = 7, kActivityReEntry = 16 };
    // Status: 0 none, 1 logged in, 2 banned, 3 the server refused the version, 4 the service has not
    // started, 5 maintenance, 6 any other failure.
    enum Status : zk_int32 { kStatusNone = 0, kStatusLoggedIn = 1, kStatusBanned = 2, kStatusVersionRefused = 3,
                             kStatusNotStarted = 4, kStatusMaintenance = 5, kStatusFailed = 6 };
    static constexpr zk_float32 kLoginCoolDown = 5.0f;
    static constexpr zk_uint32 kUserNameBytes = 17;
    static constexpr zk_int32 kSaveSlotCount = 10;
    static constexpr const char16_t* kEntryName = u"Steam-Master固定設定";

    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> AnnounceList;

    // owner gives the client interface and the multiplayer layer's answers (its host).
    NetSvrLoginManager(ZKKR::ZKAllocator* allocator, NetSvrManager* owner);
    ~NetSvrLoginManager() override;

    bool Initialize() override;
    void Finalize() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    bool StartLogin();
    zk_int32 GetLoginStatus() const { return m_status; }
    bool StartAnnounceMessageList(zk_uint32 value);
    // The lists while the last announce request succeeded, else null.
    const AnnounceList* GetAnnounceMessages() const;
    const AnnounceList* GetAnnounceMessages2() const;
    NetSvrJobResult GetAnnounceMessageListResult() const { return m_announceResult; }
    bool StartLoginCharacterSync(bool asNewCharacter);
    NetSvrJobResult GetLoginCharacterSyncResult() const { return m_syncResult; }
    // The user name of the last login while the base manager is online, else zeros.
    void GetLoginUserName(zk_uint8 (&out)[kUserNameBytes]) const;
    // (the client's player id, the login character id); zeros without a client.
    void GetLoginIds(zk_uint64 out[2]) const;
    zk_uint32 GetLoginCharacterId() const { return m_loginCharacterId; }
    void Logout();
    bool IsLoginRunning() { return IsJobRunning(kJobLogin); }
    bool IsAnnounceMessageListRunning() { return IsJobRunning(kJobAnnounce); }
    bool IsLoginCharacterSyncRunning() { return IsJobRunning(kJobCharacterSync); }

    zk_float32 GetCoolDown() const { return m_coolDown; }
    const NetSvrList* GetServerList() const { return m_servers; }
    // Not owned; null: an empty history.
    void SetMessageHistory(INetSvrLoginMessageHistory* history) { m_history = history; }

    // The status a failed login leaves: the login's result code, the client library's service
    // status for code 6, and the status before.
    static zk_int32 StatusAfterFailure(zk_uint32 code, zk_uint32 serviceStatus, zk_int32 previous);
    // The four option bytes and the reserved word as the login's 64-bit application version.
    static zk_uint64 ApplicationVersion(const zk_uint8 (&options)[4], zk_uint32 reserved);

private:
    void ClearAnnounceBlock();
    NetSvrClientInterface* Client() const;
    INetSvrJob* MakeCharacterJob(bool asNewCharacter, zk_uint32 storedId, const std::vector<zk_uint32>& others);
    INetSvrJob* MakeHistorySequence(bool evaluation);

    ZKKR::ZKAllocator* m_allocator;
    NetSvrManager* m_owner;
    NetSvrList* m_servers = nullptr;
    zk_uint32 m_loginCharacterId = 0;
    zk_int32 m_status = kStatusNone;
    zk_uint8 m_userName[kUserNameBytes] = {};
    zk_float32 m_coolDown = 0.0f;
    NetSvrJobResult m_syncResult = NetSvrJobResult::None();
    NetSvrJobResult m_announceResult = NetSvrJobResult::None();
    AnnounceList m_announce;
    AnnounceList m_announce2;
    zk_uint32 m_newCharacterId = 0;
    Marn2ClientLib::Marn2Vector<NetSvrLoginEvaluationRecord> m_evaluations;
    INetSvrLoginMessageHistory* m_history = nullptr;
};
