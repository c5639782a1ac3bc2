// Carries the quick-match pushes of the duel (a join request to the own registration, a host's
// permission to join, a host's rejection, the removal of an entry) from the client library's
// push thread to the duel jobs on the main thread. It holds one record of each kind: a newer push
// of a kind overwrites the older, and taking a record copies it out and clears it. The client
// interface owns it: it binds its callbacks to both quick-match clients once every feature
// interface is ready and withdraws them before it goes.
//
// Contract: every access takes the container's lock; each operation is O(size of the record).
// Records of the wrong size and join requests whose user id is longer than any player's are
// dropped.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2ClientLib {
class Marn2Client;
}

class NetSvrDuelMessageContainer : public ZKUT::ZKNonCopyable {
public:
    enum PushKind : zk_int32 { kJoinPush = 0, kAllowPush = 1, kRejectPush = 2, kRemovePush = 3 };

    NetSvrDuelMessageContainer(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    ~NetSvrDuelMessageContainer() override;

    // Binds OnQuickMatchPush to the blue and the red quick-match client.
    void RegisterCallbacks();
    // Binds a callback that does nothing to both.
    void UnregisterCallbacks();
    bool AreCallbacksRegistered() const { return m_registered; }

    // A push as a quick-match client's callback gives it: kind, the client's record, its size.
    void OnQuickMatchPush(zk_int32 kind, const void* record, zk_uint32 size);

    void Clear();
    // Each copies its record out and clears it; a cleared record has player id 0.
    NetSvrDuelJoinRequestMsg TakeJoinRequest();
    NetSvrDuelAllowJoinMsg TakeAllowMessage();
    NetSvrDuelRejectMsg TakeReject();
    NetSvrDuelRemoveMsg TakeRemove();

    Marn2ClientLib::Marn2Client* GetClient() const { return m_client != nullptr ? *m_client : nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    void Bind(bool on);

    ZKKR::ZKAllocator* m_allocator;
    Marn2ClientLib::Marn2Client* const* m_client;
    bool m_registered = false;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    NetSvrDuelJoinRequestMsg m_join;
    NetSvrDuelAllowJoinMsg m_allow;
    NetSvrDuelRejectMsg m_reject;
    NetSvrDuelRemoveMsg m_remove;
};
