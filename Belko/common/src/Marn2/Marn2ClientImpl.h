// The online client object behind the client interface: it owns the request manager (and through
// it the remote-call system), forwards the connection-level operations and offers the client-level
// requests: server ping (909), upload and download bandwidth (910, 911), throughput benchmark (951)
// and the operators' announcements (1004). Every operation runs on the game thread; a send answers
// 0 when the request went out, 1 when not, and a result getter -2 while its request is unfinished.
// Each send builds its message and data once and frees them as soon as they are handed over.
#pragma once

#include "Belko/common/src/Marn2/AnnounceMessage.h"
#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/RequestManager.h"

namespace Marn2ClientLib {

class Marn2Client {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;

    virtual ~Marn2Client() {}
    virtual bool Initialize() = 0;
    virtual void Finalize() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual ZKTX::ZKString GetServiceStatusText() = 0;
    virtual zk_uint32 GetServiceStatus() = 0;
    virtual bool InitializeMemoryCache(void* buffer, zk_uint32 size) = 0;
    virtual bool FinalizeMemoryCache() = 0;
    virtual void SetRequestTimeout(zk_int32 seconds) = 0;
    virtual bool Login(Status** handle, const Marn2Sv::LoginParameters& config) = 0;
    virtual bool Logout() = 0;
    virtual zk_uint32 GetPlayerId() = 0;
    virtual zk_int32 SendServerPing(Status** handle) = 0;
    virtual zk_int32 GetServerPingResult(Status* handle, zk_int32* milliseconds) = 0;
    virtual zk_int32 MeasureUploadBandwidth(Status** handle, zk_uint32 dataSize) = 0;
    virtual zk_int32 GetUploadBandwidthResult(Status* handle, zk_int32* milliseconds) = 0;
    virtual zk_int32 MeasureDownloadBandwidth(Status** handle, zk_uint32 dataSize) = 0;
    virtual zk_int32 GetDownloadBandwidthResult(Status* handle, zk_int32* milliseconds) = 0;
    virtual zk_int32 BenchmarkThroughput(Status** handle, zk_uint32 uploadSize, zk_uint32 responseSize) = 0;
    virtual zk_int32 GetBenchmarkThroughputResult(Status* handle, zk_int32* milliseconds) = 0;
    virtual void SetTextMessageReceiver(RequestManager::TextMessageReceiver receiver) = 0;
    virtual void SetRegulationDiffReceiver(RequestManager::RegulationDiffReceiver receiver) = 0;
    virtual zk_int32 GetAnnounceMessageList(Status** handle, zk_uint32 value) = 0;
    virtual zk_int32 GetAnnounceMessageListResult(Status* handle, Marn2Vector<AnnounceMessage>* first,
                                                  Marn2Vector<AnnounceMessage>* second) = 0;
    // 0 when sent or below the remote-call system's log threshold, 1 when sending failed.
    virtual zk_int32 SendLog(zk_int32 level, const zk_wchar* text) = 0;
    // The feature clients, owned by the client; the game takes one each time it uses it.
    virtual Marn2Bloodstain* GetBloodstainClient() = 0;
    virtual Marn2Player* GetPlayerClient() = 0;
    virtual Marn2BloodMessage* GetBloodMessageClient() = 0;
    virtual Marn2Ghost* GetGhostClient() = 0;
    virtual Marn2Sign* GetSignClient() = 0;
    virtual Marn2MirrorKnightSign* GetMirrorKnightSignClient() = 0;
    virtual Marn2BreakIn* GetBreakInClient0() = 0;
    virtual Marn2BreakIn* GetBreakInClient1() = 0;
    virtual Marn2BreakIn* GetBreakInClient2() = 0;
    virtual Marn2BreakIn* GetBreakInClient3() = 0;
    virtual Marn2Visitor* GetVisitorClient0() = 0;
    virtual Marn2Visitor* GetVisitorClient1() = 0;
    virtual Marn2Visitor* GetVisitorClient2() = 0;
    virtual Marn2Notify* GetNotifyClient() = 0;
    virtual Marn2QuickMatch* GetQuickMatchClient0() = 0;
    virtual Marn2QuickMatch* GetQuickMatchClient1() = 0;
};

class Marn2ClientImpl : public Marn2Client {
public:
    static constexpr zk_uint32 kServerPing = kRequestServerPing;
    static constexpr zk_uint32 kMeasureUploadBandwidth = kRequestMeasureUploadBandwidth;
    static constexpr zk_uint32 kMeasureDownloadBandwidth = kRequestMeasureDownloadBandwidth;
    static constexpr zk_uint32 kBenchmarkThroughput = kRequestBenchmarkThroughput;
    static constexpr zk_uint32 kGetAnnounceMessageList = kRequestGetAnnounceMessageList;
    static constexpr zk_int32 kNotFinished = -2;

    // Takes ownership of the remote-call system.
    explicit Marn2ClientImpl(Marn2Sv::RPCSystem* system);
    ~Marn2ClientImpl() override;

    bool Initialize() override;
    void Finalize() override;
    bool IsLoggedIn() override;
    ZKTX::ZKString GetServiceStatusText() override;
    zk_uint32 GetServiceStatus() override;
    bool InitializeMemoryCache(void* buffer, zk_uint32 size) override;
    bool FinalizeMemoryCache() override;
    void SetRequestTimeout(zk_int32 seconds) override;
    bool Login(Status** handle, const Marn2Sv::LoginParameters& config) override;
    // Logs out when logged in; refuses (false) while the connection is up without a login; resets
    // the player status synchroniser in every case.
    bool Logout() override;
    zk_uint32 GetPlayerId() override;
    zk_int32 SendServerPing(Status** handle) override;
    zk_int32 GetServerPingResult(Status* handle, zk_int32* milliseconds) override;
    // dataSize bytes of filler, present even when empty.
    zk_int32 MeasureUploadBandwidth(Status** handle, zk_uint32 dataSize) override;
    zk_int32 GetUploadBandwidthResult(Status* handle, zk_int32* milliseconds) override;
    zk_int32 MeasureDownloadBandwidth(Status** handle, zk_uint32 dataSize) override;
    zk_int32 GetDownloadBandwidthResult(Status* handle, zk_int32* milliseconds) override;
    // Upload size 0 sends no data field.
    zk_int32 BenchmarkThroughput(Status** handle, zk_uint32 uploadSize, zk_uint32 responseSize) override;
    zk_int32 GetBenchmarkThroughputResult(Status* handle, zk_int32* milliseconds) override;
    void SetTextMessageReceiver(RequestManager::TextMessageReceiver receiver) override;
    void SetRegulationDiffReceiver(RequestManager::RegulationDiffReceiver receiver) override;
    zk_int32 GetAnnounceMessageList(Status** handle, zk_uint32 value) override;
    zk_int32 GetAnnounceMessageListResult(Status* handle, Marn2Vector<AnnounceMessage>* first,
                                          Marn2Vector<AnnounceMessage>* second) override;
    zk_int32 SendLog(zk_int32 level, const zk_wchar* text) override;
    Marn2Bloodstain* GetBloodstainClient() override { return &m_bloodstain; }
    Marn2Player* GetPlayerClient() override { return &m_player; }
    Marn2BloodMessage* GetBloodMessageClient() override { return &m_bloodMessage; }
    Marn2Ghost* GetGhostClient() override { return &m_ghost; }
    Marn2Sign* GetSignClient() override { return &m_sign; }
    Marn2MirrorKnightSign* GetMirrorKnightSignClient() override { return &m_mirrorKnightSign; }
    Marn2BreakIn* GetBreakInClient0() override { return &m_breakIn0; }
    Marn2BreakIn* GetBreakInClient1() override { return &m_breakIn1; }
    Marn2BreakIn* GetBreakInClient2() override { return &m_breakIn2; }
    Marn2BreakIn* GetBreakInClient3() override { return &m_breakIn3; }
    Marn2Visitor* GetVisitorClient0() override { return &m_visitor0; }
    Marn2Visitor* GetVisitorClient1() override { return &m_visitor1; }
    Marn2Visitor* GetVisitorClient2() override { return &m_visitor2; }
    Marn2Notify* GetNotifyClient() override { return &m_notify; }
    Marn2QuickMatch* GetQuickMatchClient0() override { return &m_quickMatch0; }
    Marn2QuickMatch* GetQuickMatchClient1() override { return &m_quickMatch1; }

    RequestManager& GetRequestManager() { return m_requestManager; }
    // The player client's synchroniser, which Logout resets.
    PlayerStatusSyncManager& GetPlayerStatusSynchronizer() { return m_player.GetSynchronizer(); }

private:
    template <class Response>
    zk_int32 ReadRoundTrip(Status* handle, zk_uint32 requestId, zk_int32* milliseconds);

    // The feature clients follow the request manager, in this order: their push registrations
    // go to it as they are built.
    RequestManager m_requestManager;
    Marn2BloodstainImpl m_bloodstain;
    Marn2PlayerImpl m_player;
    Marn2BloodMessageImpl m_bloodMessage;
    Marn2GhostImpl m_ghost;
    Marn2SignImpl m_sign;
    Marn2MirrorKnightSignImpl m_mirrorKnightSign;
    Marn2BreakInImpl m_breakIn0;
    Marn2BreakInImpl m_breakIn1;
    Marn2BreakInImpl m_breakIn2;
    Marn2BreakInImpl m_breakIn3;
    Marn2VisitorImpl m_visitor0;
    Marn2VisitorImpl m_visitor1;
    Marn2VisitorImpl m_visitor2;
    Marn2Sv::Marn2NotifyImpl m_notify;
    Marn2Sv::Marn2QuickMatchImpl m_quickMatch0;
    Marn2Sv::Marn2QuickMatchImpl m_quickMatch1;
};

// A new threaded remote-call system and the client over it, both on the main allocator; null when
// either allocation fails.
Marn2ClientImpl* CreateClient();
// Destroys the client (and its remote-call system) and frees it; nothing for null.
void DestroyClient(Marn2ClientImpl* client);

}  // namespace Marn2ClientLib
