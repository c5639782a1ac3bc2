// The blobs that come with summon signs from other players, from any bytes; the first byte picks
// the path. 0: the rest is a listed sign's sign data, read and placed through the list-answer step
// (placed exactly when it reads; a read blob is 80 bytes of format 6 with a terminated name and
// writes back to the same position and bytes). 1: the rest is the session information of a
// summons push, stored through the push buffer (kept exactly when its head reads; delivered with
// the same map number, cell and session bytes). 2: the rest is a push body for the sign client,
// which parses it and hands its record through the push callback to the buffer. Findings sought:
// reads past the bytes, records stored that should be dropped, and crashes on either side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace SummonSignPushFuzz {

constexpr zk_uint32 kMap = 10010203;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct LoadedArea : INetSvrGameReader {
    bool GetLoadedBlockOrigin(zk_uint32, zk_float32 (&origin)[3]) override {
        origin[0] = origin[1] = origin[2] = 0.0f;
        return true;
    }
};

// Reads every byte of what it is handed.
struct TouchingReceiver : INetSvrSummonSignReceiver {
    std::vector<NetSvrSummonSignSummonsRecord> summons;
    int others = 0;
    void OnSummons(const NetSvrSummonSignSummonsRecord& record) override {
        volatile zk_uint8 sum = 0;
        for (zk_uint8 b : record.session.session.GetBytes()) sum = sum + b;
        for (zk_uint8 b : record.summoner.bytes) sum = sum + b;
        Check(record.summoner.bytes[NetSvrPlayerIdentity::kTextBytes] == 0);
        summons.push_back(record);
    }
    void OnRejection(const NetSvrSummonSignRejectionRecord&) override { ++others; }
    void OnRemoval(const NetSvrSummonSignRemovalRecord&) override { ++others; }
};

void SignData(const zk_uint8* data, std::size_t size) {
    NetSvrSummonSignAppData record;
    const bool read = NetSvrSummonSignUtil::ReadSignData(data, size, record);
    if (read) {
        Check(size == NetSvrSummonSignAppData::kBlobSize && data[0] == 6 && data[1] == 0 && data[2] == 0 && data[3] == 0);
        Check(record.name[NetSvrSummonSignAppData::kNameLength] == 0);
        std::vector<zk_uint8> again;
        Check(NetSvrSummonSignUtil::WriteSignData(record, again));
        Check(again.size() == size && std::memcmp(again.data(), data, 10) == 0 && std::memcmp(again.data() + 11, data + 11, 3) == 0);
    }
    LoadedArea area;
    ZKTest::RecordingSummonSignGame game;
    NetSvrQuery::SetGameReader(&area);
    NetSvrSummonSignUtil::SetGame(&game);
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> listed(GetSystemHeapAllocator());
    listed.resize(1);
    listed[0].sign_info = {5, 77};
    listed[0].area_id = kMap;
    listed[0].sign_data.assign(data, data + size);
    const zk_int32 placed = NetSvrSummonSignUtil::CreateListedSigns(listed, 1);
    NetSvrSummonSignUtil::SetGame(nullptr);
    NetSvrQuery::SetGameReader(nullptr);
    Check(placed == (read ? 1 : 0));
    if (read) Check(game.created.size() == 1 && game.created[0].name.size() <= NetSvrSummonSignAppData::kNameLength);
}

void SessionInformation(const zk_uint8* data, std::size_t size) {
    NetSvrSummonSignPushNotifyBuffer buffer(GetSystemHeapAllocator());
    Marn2ClientLib::SignSummonPushRecord push;
    push.player_id = 9;
    push.sign_id = 77;
    push.user_id.assign(reinterpret_cast<const char*>(data), size < 20 ? size : 20);
    push.session_info.assign(data, data + size);
    buffer.StorePush(NetSvrSummonSignPushNotifyBuffer::kSummonsPush, &push, sizeof push);
    const bool head = size >= NetSvrSummonSignSessionAppData::kHeadSize && data[0] == 4 && data[1] == 0 && data[2] == 0 &&
                      data[3] == 0 && size - NetSvrSummonSignSessionAppData::kHeadSize <= SessionSearchResult::kMaxBytes;
    Check(buffer.CountSummons() == (head ? 1u : 0u));
    TouchingReceiver receiver;
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.Unlock();
    if (!head) return;
    const NetSvrSummonSignSummonsRecord& record = receiver.summons.at(0);
    Check(record.session.mapNumber == zk_uint32(data[4] | (data[5] << 8) | (data[6] << 16) | (zk_uint32(data[7]) << 24)));
    Check(record.session.cellId == zk_uint32(data[8] | (data[9] << 8) | (data[10] << 16) | (zk_uint32(data[11]) << 24)));
    const std::vector<zk_uint8>& session = record.session.session.GetBytes();
    Check(session.size() == size - 12 && (session.empty() || std::memcmp(session.data(), data + 12, session.size()) == 0));
}

void PushBody(zk_uint8 selector, const zk_uint8* data, std::size_t size) {
    NetSvrSummonSignPushNotifyBuffer buffer(GetSystemHeapAllocator());
    {
        Marn2ClientLib::RequestManager manager(nullptr);
        Marn2ClientLib::Marn2SignImpl sign(&manager);
        sign.SetCallback(Marn2ClientLib::Marn2Sign::Callback::FromFunction(
            [&buffer](Marn2ClientLib::Marn2Sign::CallbackType type, const void* record, zk_uint32 recordSize) {
                buffer.StorePush(zk_int32(type), record, recordSize);
            }));
        const zk_uint32 ids[3] = {Marn2ClientLib::Marn2SignImpl::kPushSummonSign, Marn2ClientLib::Marn2SignImpl::kPushRejectSign,
                                  Marn2ClientLib::Marn2SignImpl::kPushRemoveSign};
        sign.OnPush(ids[selector % 3], size != 0 ? data : nullptr, zk_uint32(size));
        sign.SetCallback(Marn2ClientLib::Marn2Sign::Callback());
    }
    Check(buffer.CountSummons() + buffer.CountRejections() + buffer.CountRemovals() <= 1);
    TouchingReceiver receiver;
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.Unlock();
}

}  // namespace SummonSignPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SummonSignPushFuzz;
    if (size < 2 || size > 8192) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    switch (data[0] % 3) {
        case 0:
            SignData(data + 1, size - 1);
            break;
        case 1:
            SessionInformation(data + 1, size - 1);
            break;
        default:
            PushBody(data[1], data + 2, size - 2);
            break;
    }
    return 0;
}
