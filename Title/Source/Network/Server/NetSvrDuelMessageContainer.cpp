/*
 * Both quick-match clients feed one handler, which checks a push's size, casts it to the record
 * type of its kind and copies it into that kind's single slot. The jobs later empty the slots
 * through the Take methods. Handler, Clear and Take methods share the slots under one mutex, so a
 * reader cannot see a half-written record. Binding must be undone while the container still
 * exists, because the bound callback holds a pointer to it.
 */
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace NetSvrDuelMessageContainerParts {

// Holds the lock for one scope.
class Guard {
public:
    // Waits without a timeout, so the constructor returns only with the lock held; the destructor
    // then releases it on every early return of the push handler.
    explicit Guard(ZKKR::ZKPlainLightMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(ZKKR::kSyncInfinite); }
    ~Guard() { m_mutex.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    ZKKR::ZKPlainLightMutex& m_mutex;
};

void IgnorePush(Marn2ClientLib::Marn2QuickMatch::CallbackType, const void*, zk_uint32) {}

}  // namespace NetSvrDuelMessageContainerParts

NetSvrDuelMessageContainer::NetSvrDuelMessageContainer(ZKKR::ZKAllocator* allocator,
                                                       Marn2ClientLib::Marn2Client* const* client)
    : m_allocator(allocator), m_client(client) {}

// Does not unbind, so UnregisterCallbacks has to run first.
NetSvrDuelMessageContainer::~NetSvrDuelMessageContainer() {}

void NetSvrDuelMessageContainer::Bind(bool on) {
    // The client is looked up through its holder on each call, so a client put there after
    // construction is still found.
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return;
    Marn2ClientLib::Marn2QuickMatch* clients[2] = {client->GetQuickMatchClient0(), client->GetQuickMatchClient1()};
    for (Marn2ClientLib::Marn2QuickMatch* quickMatch : clients) {
        if (quickMatch == nullptr) continue;
        if (on) {
            // The lambda captures this, and pushes from either client end in the same slots.
            quickMatch->SetCallback(Marn2ClientLib::Marn2QuickMatch::Callback::FromFunction(
                [this](Marn2ClientLib::Marn2QuickMatch::CallbackType type, const void* record, zk_uint32 size) {
                    OnQuickMatchPush(zk_int32(type), record, size);
                }));
        } else {
            // Overwriting the callback drops the captured this pointer while leaving the client
            // something callable.
            quickMatch->SetCallback(
                Marn2ClientLib::Marn2QuickMatch::Callback::FromFunction(&NetSvrDuelMessageContainerParts::IgnorePush));
        }
    }
}

void NetSvrDuelMessageContainer::RegisterCallbacks() {
    Bind(true);
    m_registered = true;
}

void NetSvrDuelMessageContainer::UnregisterCallbacks() {
    Bind(false);
    m_registered = false;
}

void NetSvrDuelMessageContainer::OnQuickMatchPush(zk_int32 kind, const void* record, zk_uint32 size) {
    if (record == nullptr) return;
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    switch (kind) {
        case kJoinPush: {
            // The size must match exactly before the cast. A mismatch returns before the slot is
            // touched, so an earlier request stays available.
            if (size != sizeof(Marn2ClientLib::QuickMatchJoinPushRecord)) return;
            const auto& push = *static_cast<const Marn2ClientLib::QuickMatchJoinPushRecord*>(record);
            // Checked before the first assignment, so a dropped request cannot leave a mix of old
            // and new fields.
            if (push.applicant_user_id.size() > NetSvrDuelJoinRequestMsg::kMaxUserIdBytes) {
                ZKKR::TraceWithCategory("Online", "a duel join request with a user id of %u bytes is dropped",
                                        zk_uint32(push.applicant_user_id.size()));
                return;
            }
            // The slot is not reset first, so each field is assigned here.
            m_join.applicantPlayerId = push.applicant_player_id;
            m_join.applicantUserId.assign(push.applicant_user_id.data(), push.applicant_user_id.size());
            m_join.flag = 0;
            m_join.areaId = push.area_id;
            m_join.domainId = push.domain_id;
            return;
        }
        case kAllowPush: {
            if (size != sizeof(Marn2ClientLib::QuickMatchAllowPushRecord)) return;
            const auto& push = *static_cast<const Marn2ClientLib::QuickMatchAllowPushRecord*>(record);
            m_allow.hostPlayerId = push.target_player_id;
            m_allow.SetSessionData(push.session_info.data(), push.session_info.size());
            return;
        }
        case kRejectPush: {
            if (size != sizeof(Marn2ClientLib::QuickMatchRejectPushRecord)) return;
            const auto& push = *static_cast<const Marn2ClientLib::QuickMatchRejectPushRecord*>(record);
            m_reject.targetPlayerId = push.target_player_id;
            m_reject.rejectCode = push.reject_code;
            return;
        }
        case kRemovePush: {
            if (size != sizeof(Marn2ClientLib::QuickMatchRemovePushRecord)) return;
            m_remove.playerId = static_cast<const Marn2ClientLib::QuickMatchRemovePushRecord*>(record)->player_id;
            return;
        }
        default:
            return;
    }
}

// One lock spans all four resets, so no push can land between them.
void NetSvrDuelMessageContainer::Clear() {
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    m_join = NetSvrDuelJoinRequestMsg();
    m_allow.Clear();
    m_reject = NetSvrDuelRejectMsg();
    m_remove = NetSvrDuelRemoveMsg();
}

// Copy and reset share one lock; otherwise a push arriving between them would be wiped unread. If
// requests from players 5 and 8 arrive before a call, it returns 8 and the next call returns
// player id 0.
NetSvrDuelJoinRequestMsg NetSvrDuelMessageContainer::TakeJoinRequest() {
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    NetSvrDuelJoinRequestMsg out = m_join;
    m_join = NetSvrDuelJoinRequestMsg();
    return out;
}

NetSvrDuelAllowJoinMsg NetSvrDuelMessageContainer::TakeAllowMessage() {
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    NetSvrDuelAllowJoinMsg out = m_allow;
    m_allow.Clear();
    return out;
}

NetSvrDuelRejectMsg NetSvrDuelMessageContainer::TakeReject() {
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    NetSvrDuelRejectMsg out = m_reject;
    m_reject = NetSvrDuelRejectMsg();
    return out;
}

NetSvrDuelRemoveMsg NetSvrDuelMessageContainer::TakeRemove() {
    NetSvrDuelMessageContainerParts::Guard guard(m_mutex);
    NetSvrDuelRemoveMsg out = m_remove;
    m_remove = NetSvrDuelRemoveMsg();
    return out;
}
