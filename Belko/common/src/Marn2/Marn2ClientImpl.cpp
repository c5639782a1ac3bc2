/*
 * Puts one client object in front of the RPC system and the request manager: login state, service
 * status, timing measurements, announcements and log sending. Most calls pass straight through to
 * the RPC system that the request manager holds. Requests with a result come in pairs: the first
 * call sends and gives out a handle, and the second reads the response once that handle is done.
 * The timing requests carry a local time stamp, and their results are computed from the stamp in
 * the response. CreateClient and DestroyClient build and remove the object on the main allocator.
 */
#include "Belko/common/src/Marn2/Marn2ClientImpl.h"

#include <string>

#include "Belko/common/src/Marn2/BenchmarkThroughputTime.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/PlayerStatusSyncManagerStandIn.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace Marn2ClientImplDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// Filler for the bandwidth and throughput requests: words of the client's own generator, four
// bytes at a time, the last word cut to what remains. Not for keys or nonces.
void FillFiller(zk_uint8* output, zk_size_t count) {
    // For 6 bytes, the first word gives bytes 0 to 3, lowest byte first, and the second gives
    // bytes 4 and 5 before the inner test on done stops it. A count of 0 draws no word.
    zk_size_t done = 0;
    while (done < count) {
        const zk_uint32 word = Belko::Security::NextGeneratorWord();
        for (zk_size_t i = 0; i < 4 && done < count; ++i, ++done) output[done] = static_cast<zk_uint8>(word >> (8 * i));
    }
}

zk_int32 ElapsedSince(zk_uint64 stamp) {
    // The difference only means something if the stamp comes from this machine's clock, as the
    // senders below write it. The 32-bit result has room for about 24 days of milliseconds.
    return static_cast<zk_int32>(BenchmarkElapsedMilliseconds(LocalTimeMilliseconds(), stamp));
}

// Fills the announcements of one list; false when its storage cannot be had.
bool CopyAnnouncements(const Marn2RequestMessage::AnnounceMessageDataList& list, Marn2Vector<AnnounceMessage>* out) {
    // A null list counts as success, so a caller can ask for just one of the two announcement
    // lists.
    if (out == nullptr) return true;
    const zk_size_t count = static_cast<zk_size_t>(list.announce_messages_size());
    // Sizing comes first because the loop writes by index; an empty list leaves the loop with
    // nothing to do.
    if (!ResizeGuarded(*out, count)) return false;
    for (zk_size_t i = 0; i < count; ++i) {
        const Marn2RequestMessage::AnnounceMessageData& data = list.announce_messages(static_cast<int>(i));
        AnnounceMessage& entry = (*out)[i];
        // Both texts may need storage, so they are assigned inside the guard, which reports a
        // failed allocation as false. Entries before the failing one stay filled.
        if (!AllocationGuard::Run([&] {
                entry.first_text.assignFrom(data.first_text());
                entry.second_text.assignFrom(data.second_text());
            }))
            return false;
        entry.date = ToUniversalDateTime(data.time());
    }
    return true;
}

}  // namespace Marn2ClientImplDetail

AnnounceMessage::AnnounceMessage() : first_text(GetContextAllocator()), second_text(GetContextAllocator()), date() {
    // Gives the date a valid value, 1 January 2000, until a received time replaces it.
    date.SetFromFields(2000, 1, 1, 0, 0, 0, 0, false);
}

Marn2ClientImpl::Marn2ClientImpl(Marn2Sv::RPCSystem* system) : m_requestManager(system) {}

Marn2ClientImpl::~Marn2ClientImpl() {
    // This also runs after an explicit Finalize, so the request manager's Finalize has to stand
    // being called twice.
    Finalize();
}

bool Marn2ClientImpl::Initialize() {
    return m_requestManager.Initialize();
}

void Marn2ClientImpl::Finalize() {
    m_requestManager.Finalize();
}

bool Marn2ClientImpl::IsLoggedIn() {
    return m_requestManager.GetRPCSystem()->IsLoggedIn();
}

ZKTX::ZKString Marn2ClientImpl::GetServiceStatusText() {
    ZKTX::ZKString text(GetContextAllocator());
    const std::string* received = m_requestManager.GetRPCSystem()->GetServiceMessage();
    // Copied by pointer and length under the guard. With no message received, or no storage for
    // it, the caller gets an empty text, so empty does not tell the two apart.
    if (received != nullptr) AllocationGuard::Run([&] { text.assign(received->data(), received->size()); });
    return text;
}

zk_uint32 Marn2ClientImpl::GetServiceStatus() {
    return static_cast<zk_uint32>(m_requestManager.GetRPCSystem()->GetServiceState());
}

bool Marn2ClientImpl::InitializeMemoryCache(void* buffer, zk_uint32 size) {
    return m_requestManager.GetRPCSystem()->InitializeMemoryCache(buffer, size);
}

bool Marn2ClientImpl::FinalizeMemoryCache() {
    m_requestManager.GetRPCSystem()->FinalizeMemoryCache();
    // The call above gives no result to pass on, so the answer is fixed.
    return true;
}

void Marn2ClientImpl::SetRequestTimeout(zk_int32 seconds) {
    m_requestManager.GetRPCSystem()->SetTimeoutSeconds(seconds);
}

bool Marn2ClientImpl::Login(Status** handle, const Marn2Sv::LoginParameters& config) {
    return m_requestManager.GetRPCSystem()->Login(config, handle);
}

void Marn2ClientImpl::ResetSynchronizer() {
    // The synchronizer is optional, and Logout comes through here on every path, so null must be
    // accepted.
    if (m_synchronizer != nullptr) m_synchronizer->Reset();
}

bool Marn2ClientImpl::Logout() {
    Marn2Sv::RPCSystem* system = m_requestManager.GetRPCSystem();
    // There are three cases: logged in logs out and answers true; connected without being logged
    // in answers false; neither has nothing to end and answers true. The synchronizer is reset in
    // all three.
    if (system->IsLoggedIn()) {
        system->Logout();
    } else if (system->IsConnectedToGameServer()) {
        // The login is still under way: the connection stays.
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"現在ログアウトできる状態にありません");
        ResetSynchronizer();
        return false;
    }
    ResetSynchronizer();
    return true;
}

zk_uint32 Marn2ClientImpl::GetPlayerId() {
    return m_requestManager.GetRPCSystem()->GetPlayerId();
}

zk_int32 Marn2ClientImpl::SendServerPing(Status** handle) {
    Marn2RequestMessage::ServerPing ping(GetMessageAllocator());
    // The stamp is what GetServerPingResult later measures from, so it is taken just before
    // sending.
    ping.set_time(LocalTimeMilliseconds());
    if (!m_requestManager.SendRequest(kServerPing, ping, handle)) {
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"サーバーPingリクエストの送信に失敗しました");
        return 1;
    }
    return 0;
}

// Shared reader of the four timing results; Response must have a time() that holds the stamp of
// the request. The time runs up to this call, not to the arrival of the response: stamped at 1000,
// arrived at 1080 and read at 1100 gives 100. Poll often if the figure matters. It answers
// kNotFinished while the request is under way, 1 when the response cannot be read and 0 on
// success.
template <class Response>
zk_int32 Marn2ClientImpl::ReadRoundTrip(Status* handle, zk_uint32 requestId, zk_int32* milliseconds) {
    // The state is tested before the response is fetched. A null handle skips this test and is
    // left to GetResponse.
    if (handle != nullptr && handle->GetState() != Status::kDone) {
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"指定された非同期リクエストはまだ完了していません");
        return kNotFinished;
    }
    Response response(GetMessageAllocator());
    if (!m_requestManager.GetResponse(handle, requestId, response)) return 1;
    // A null output is allowed and simply checks that the request succeeded.
    if (milliseconds != nullptr) *milliseconds = Marn2ClientImplDetail::ElapsedSince(response.time());
    return 0;
}

zk_int32 Marn2ClientImpl::GetServerPingResult(Status* handle, zk_int32* milliseconds) {
    // The ping uses the same message type in both directions, unlike the other measurements.
    return ReadRoundTrip<Marn2RequestMessage::ServerPing>(handle, kServerPing, milliseconds);
}

zk_int32 Marn2ClientImpl::MeasureUploadBandwidth(Status** handle, zk_uint32 dataSize) {
    Marn2RequestMessage::RequestMeasureUploadBandwidth request(GetMessageAllocator());
    {
        // The filler lives only in this block and is released before the send, which keeps two
        // large buffers from being held longer than needed. The request must therefore hold its
        // own copy of the bytes.
        Marn2Vector<zk_uint8> data;
        if (!ResizeBytesGuarded(data, dataSize)) {
            ZKLG::LogError(Marn2ClientImplDetail::g_log, u"上り帯域調査用データ作成用バッファを確保できませんでした");
            return 1;
        }
        Marn2ClientImplDetail::FillFiller(data.data(), data.size());
        request.set_data(data.data(), data.size());
    }
    // Stamped after the filler is made and copied, so that this work is not counted as transfer
    // time.
    request.set_time(LocalTimeMilliseconds());
    return m_requestManager.SendRequest(kMeasureUploadBandwidth, request, handle) ? 0 : 1;
}

zk_int32 Marn2ClientImpl::GetUploadBandwidthResult(Status* handle, zk_int32* milliseconds) {
    return ReadRoundTrip<Marn2RequestMessage::RequestMeasureUploadBandwidthResponse>(handle, kMeasureUploadBandwidth,
                                                                                     milliseconds);
}

zk_int32 Marn2ClientImpl::MeasureDownloadBandwidth(Status** handle, zk_uint32 dataSize) {
    Marn2RequestMessage::RequestMeasureDownloadBandwidth request(GetMessageAllocator());
    // Only the wanted size goes out, as a number; no filler is made on this side.
    request.set_data_size(dataSize);
    request.set_time(LocalTimeMilliseconds());
    return m_requestManager.SendRequest(kMeasureDownloadBandwidth, request, handle) ? 0 : 1;
}

zk_int32 Marn2ClientImpl::GetDownloadBandwidthResult(Status* handle, zk_int32* milliseconds) {
    return ReadRoundTrip<Marn2RequestMessage::RequestMeasureDownloadBandwidthResponse>(
        handle, kMeasureDownloadBandwidth, milliseconds);
}

zk_int32 Marn2ClientImpl::BenchmarkThroughput(Status** handle, zk_uint32 uploadSize, zk_uint32 responseSize) {
    Marn2RequestMessage::RequestBenchmarkThroughput request(GetMessageAllocator());
    // With an upload size of 0 the data field stays unset and no buffer is needed, which leaves a
    // request that measures the response direction alone.
    if (uploadSize != 0) {
        Marn2Vector<zk_uint8> data;
        if (!ResizeBytesGuarded(data, uploadSize)) {
            ZKLG::LogError(Marn2ClientImplDetail::g_log, u"スループット計測用データ作成用バッファを確保できませんでした");
            return 1;
        }
        Marn2ClientImplDetail::FillFiller(data.data(), data.size());
        request.set_data(data.data(), data.size());
    }
    // This is the size wanted back, not the length of the data above: uploading 1000 bytes and
    // asking for 0 sets 1000 bytes of data and a data_size of 0.
    request.set_data_size(responseSize);
    request.set_time(LocalTimeMilliseconds());
    if (!m_requestManager.SendRequest(kBenchmarkThroughput, request, handle)) {
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"スループット計測リクエストの送信に失敗しました");
        return 1;
    }
    return 0;
}

zk_int32 Marn2ClientImpl::GetBenchmarkThroughputResult(Status* handle, zk_int32* milliseconds) {
    return ReadRoundTrip<Marn2RequestMessage::RequestBenchmarkThroughputResponse>(handle, kBenchmarkThroughput,
                                                                                  milliseconds);
}

void Marn2ClientImpl::SetTextMessageReceiver(RequestManager::TextMessageReceiver receiver) {
    m_requestManager.SetTextMessageReceiver(static_cast<RequestManager::TextMessageReceiver&&>(receiver));
}

void Marn2ClientImpl::SetRegulationDiffReceiver(RequestManager::RegulationDiffReceiver receiver) {
    m_requestManager.SetRegulationDiffReceiver(static_cast<RequestManager::RegulationDiffReceiver&&>(receiver));
}

zk_int32 Marn2ClientImpl::GetAnnounceMessageList(Status** handle, zk_uint32 value) {
    Marn2RequestMessage::RequestGetAnnounceMessageList request(GetMessageAllocator());
    request.set_announce_key(value);
    if (!m_requestManager.SendRequest(kGetAnnounceMessageList, request, handle)) {
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"運営からの告知メッセージリストの取得リクエストの送信に失敗しました");
        return 1;
    }
    return 0;
}

zk_int32 Marn2ClientImpl::GetAnnounceMessageListResult(Status* handle, Marn2Vector<AnnounceMessage>* first,
                                                       Marn2Vector<AnnounceMessage>* second) {
    // Same order as in ReadRoundTrip: an unfinished request answers kNotFinished, and neither list
    // is touched.
    if (handle != nullptr && handle->GetState() != Status::kDone) {
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"指定された非同期リクエストはまだ完了していません");
        return kNotFinished;
    }
    Marn2RequestMessage::RequestGetAnnounceMessageListResponse response(GetMessageAllocator());
    if (!m_requestManager.GetResponse(handle, kGetAnnounceMessageList, response)) return 1;
    // Field 2 is the first list, field 1 the second.
    if (!Marn2ClientImplDetail::CopyAnnouncements(response.announce_list_2(), first) ||
        !Marn2ClientImplDetail::CopyAnnouncements(response.announce_list_1(), second)) {
        // The lists are filled in turn, so when the second one fails the first is already filled,
        // and when the first fails the second is not touched.
        ZKLG::LogError(Marn2ClientImplDetail::g_log, u"結果格納領域の確保に失敗しました");
        return 1;
    }
    return 0;
}

zk_int32 Marn2ClientImpl::SendLog(zk_int32 level, const zk_wchar* text) {
    // Turns the bool into this class's convention, where 0 is success and 1 is failure.
    return m_requestManager.GetRPCSystem()->SendLog(level, text) ? 0 : 1;
}

Marn2ClientImpl* CreateClient() {
    ZKKR::ZKAllocator* heap = GetMainAllocator();
    // The alignment is the type's own but at least 8: a type aligned to 4 gets 8, one aligned to
    // 16 gets 16.
    void* systemBlock = ZKKR::HeapNew(sizeof(Marn2Sv::RPCSystemImpl), alignof(Marn2Sv::RPCSystemImpl) > 8 ? alignof(Marn2Sv::RPCSystemImpl) : 8, heap);
    if (systemBlock == nullptr) return nullptr;
    void* clientBlock = ZKKR::HeapNew(sizeof(Marn2ClientImpl), alignof(Marn2ClientImpl) > 8 ? alignof(Marn2ClientImpl) : 8, heap);
    if (clientBlock == nullptr) {
        // Both blocks are obtained before either object is constructed, so a failure here has only
        // raw memory to give back and no destructor to run.
        heap->Free(systemBlock);
        return nullptr;
    }
    // The system has to be constructed first, because the client's constructor hands the pointer
    // to its request manager.
    Marn2Sv::RPCSystemImpl* system = ::new (systemBlock) Marn2Sv::RPCSystemImpl(true);
    return ::new (clientBlock) Marn2ClientImpl(system);
}

void DestroyClient(Marn2ClientImpl* client) {
    // The allocator must be the one CreateClient took the block from. Null is ignored, so a failed
    // CreateClient needs no special handling.
    if (client != nullptr) ZKKR::DeleteObject(client, GetMainAllocator());
}

}  // namespace Marn2ClientLib
