// The duel permission and the other quick-match pushes as other players' bytes reach them, from
// any bytes; the first byte picks the path. 0: the rest is the session data of a permission
// handed to the message container (kept whole and zero-padded exactly when it is at most 163
// bytes, else empty). 1: then a selector byte (0 join, 1 rejection, 2 permission, 3 removal) and
// a push body for the red quick-match client, which parses it and hands its record through the
// callback to the container. Findings sought: reads past the bytes, session data kept that does
// not fit, and crashes on either side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"

namespace DuelAllowPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Reads every byte of what the container hands out.
void TakeAll(NetSvrDuelMessageContainer& container) {
    const NetSvrDuelJoinRequestMsg join = container.TakeJoinRequest();
    Check(join.applicantUserId.size() <= NetSvrDuelJoinRequestMsg::kMaxUserIdBytes);
    volatile zk_uint8 sum = 0;
    for (char c : join.applicantUserId) sum = sum + zk_uint8(c);
    const NetSvrDuelAllowJoinMsg allow = container.TakeAllowMessage();
    for (zk_uint8 b : allow.sessionData) sum = sum + b;
    container.TakeReject();
    container.TakeRemove();
    Check(container.TakeAllowMessage().hostPlayerId == 0 && container.TakeJoinRequest().applicantPlayerId == 0);
}

void SessionData(const zk_uint8* data, std::size_t size) {
    NetSvrDuelMessageContainer container(GetSystemHeapAllocator(), nullptr);
    Marn2ClientLib::QuickMatchAllowPushRecord push;
    push.target_player_id = 5;
    push.session_info.assign(data, data + size);
    container.OnQuickMatchPush(NetSvrDuelMessageContainer::kAllowPush, &push, sizeof push);
    const NetSvrDuelAllowJoinMsg allow = container.TakeAllowMessage();
    Check(allow.hostPlayerId == 5);
    if (size <= NetSvrDuelAllowJoinMsg::kSessionBytes) {
        Check(size == 0 || std::memcmp(allow.sessionData, data, size) == 0);
        for (std::size_t i = size; i < NetSvrDuelAllowJoinMsg::kSessionBytes; ++i) Check(allow.sessionData[i] == 0);
    } else {
        Check(!allow.HasSessionData());
    }
}

void PushBody(zk_uint8 selector, const zk_uint8* data, std::size_t size) {
    NetSvrDuelMessageContainer container(GetSystemHeapAllocator(), nullptr);
    {
        Marn2ClientLib::RequestManager manager(nullptr);
        Marn2Sv::Marn2QuickMatchImpl red(&manager, 1);
        red.SetCallback(Marn2ClientLib::Marn2QuickMatch::Callback::FromFunction(
            [&container](Marn2ClientLib::Marn2QuickMatch::CallbackType type, const void* record, zk_uint32 recordSize) {
                container.OnQuickMatchPush(zk_int32(type), record, recordSize);
            }));
        const Marn2RequestMessage::QuickMatchPushIds& ids = Marn2RequestMessage::kQuickMatchPushIds[1];
        const zk_uint32 pushIds[4] = {ids.join, ids.reject, ids.allow, ids.remove};
        red.OnPush(pushIds[selector % 4], size != 0 ? data : nullptr, zk_uint32(size));
        red.SetCallback(Marn2ClientLib::Marn2QuickMatch::Callback());
    }
    TakeAll(container);
}

}  // namespace DuelAllowPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DuelAllowPushFuzz;
    if (size < 2 || size > 8192) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    if (data[0] % 2 == 0) SessionData(data + 1, size - 1);
    else PushBody(data[1], data + 2, size - 2);
    return 0;
}
