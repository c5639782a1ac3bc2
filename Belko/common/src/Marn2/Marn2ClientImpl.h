// The online client object behind the client interface: it owns the request manager (and through
// it the remote-call system), forwards the connection-level operations and offers the client-level
// requests: server ping (909), upload and download bandwidth (910, 911), throughput benchmark (951)
// and the operators' announcements (1004). Every operation runs on the game thread; a send answers
// 0 when the request went out, 1 when not, and a result getter -2 while its request is unfinished.
// Each send builds its message and data once and frees them as soon as they are handed over.
#pragma once

#include "Belko/common/src/Marn2/AnnounceMessage.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/RequestManager.h"

namespace Marn2ClientLib {

class PlayerStatusSynchronizer;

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

    RequestManager& GetRequestManager() { return m_requestManager; }
    // The synchroniser Logout resets (held, not owned; null for none).
    void SetPlayerStatusSynchronizer(PlayerStatusSynchronizer* synchronizer) { m_synchronizer = synchronizer; }

private:
    template <class Response>
    zk_int32 ReadRoundTrip(Status* handle, zk_uint32 requestId, zk_int32* milliseconds);
    void ResetSynchronizer();

    RequestManager m_requestManager;
    PlayerStatusSynchronizer* m_synchronizer = nullptr;
};

// A new threaded remote-call system and the client over it, both on the main allocator; null when
// either allocation fails.
Marn2ClientImpl* CreateClient();
// Destroys the client (and its remote-call system) and frees it; nothing for null.
void DestroyClient(Marn2ClientImpl* client);

}  // namespace Marn2ClientLib
