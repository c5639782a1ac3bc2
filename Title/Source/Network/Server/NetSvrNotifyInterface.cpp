/*
 * Sends one-way notices through the client library's notification client and turns its bell push
 * into a flag. Each operation looks that client up again, so a client that appears or goes away is
 * noticed at the next call. The push callback sets the flag and TakeBellRang reads and clears it,
 * both under m_mutex because they run on different threads. RegisterPush has to be called before a
 * bell can be seen.
 */
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

NetSvrNotifyInterface::NetSvrNotifyInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client)
    : m_allocator(allocator), m_client(client) {}

NetSvrNotifyInterface::~NetSvrNotifyInterface() {
    // Without RegisterPush no callback that refers to this object was installed, so there is
    // nothing to undo.
    if (!m_pushRegistered) return;
    m_mutex.Lock(ZKKR::kSyncInfinite);
    // The installed callback captures this object, so an empty one takes its place before the
    // members are destroyed.
    if (Marn2ClientLib::Marn2Notify* notify = NotifyClient()) notify->SetCallback(Marn2ClientLib::Marn2Notify::Callback());
    m_bellRang = false;
    m_mutex.Unlock();
}

Marn2ClientLib::Marn2Notify* NetSvrNotifyInterface::NotifyClient() const {
    // Either the place or the client held in it can be null; both cases end as a null notification
    // client.
    Marn2ClientLib::Marn2Client* client = m_client != nullptr ? *m_client : nullptr;
    return client != nullptr ? client->GetNotifyClient() : nullptr;
}

bool NetSvrNotifyInterface::RegisterPush() {
    // Set whether or not a client exists, so IsPushRegistered tells that this method ran, not that
    // a callback is in place.
    m_pushRegistered = true;
    if (Marn2ClientLib::Marn2Notify* notify = NotifyClient())
        notify->SetCallback(Marn2ClientLib::Marn2Notify::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2Notify::CallbackType type, const void* record, zk_uint32 size) {
                OnPush(static_cast<zk_int32>(type), record, size);
            }));
    return true;
}

void NetSvrNotifyInterface::OnPush(zk_int32 type, const void*, zk_uint32) {
    if (type != Marn2ClientLib::Marn2Notify::kRingBellPush) return;
    m_mutex.Lock(ZKKR::kSyncInfinite);
    m_bellRang = true;
    m_mutex.Unlock();
}

bool NetSvrNotifyInterface::TakeBellRang() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    // Reading and clearing under one lock loses no bell: a push comes either before the read and
    // is returned now, or after the clear and waits for the next call.
    const bool rang = m_bellRang;
    m_bellRang = false;
    m_mutex.Unlock();
    return rang;
}

bool NetSvrNotifyInterface::NotifyJoinGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d, zk_uint8 e,
                                                  zk_uint32 f) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    if (notify == nullptr) return false;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // Whatever a failed read left in the array is replaced by zeros, so no partly filled position
    // is sent.
    if (!NetSvrQuery::GameReader().GetPlayerPosition(position)) position[0] = position[1] = position[2] = 0.0f;
    const Marn2ClientLib::NotifyPosition at = {position[0], position[1], position[2]};
    // The library answers 0 for success, which becomes true here and in the notices below.
    return notify->NotifyJoinGuestPlayer(a, b, c, d, e, f, static_cast<zk_uint32>(NetSvrQuery::OwnMapNumber()),
                                         NetSvrQuery::OwnCell(), at) == 0;
}

bool NetSvrNotifyInterface::NotifyLeaveGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    // The fourth argument is fixed at 0; callers cannot choose it.
    return notify != nullptr && notify->NotifyLeaveGuestPlayer(a, b, c, 0) == 0;
}

bool NetSvrNotifyInterface::NotifyJoinSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    return notify != nullptr && notify->NotifyJoinSession(a, b, c, d) == 0;
}

bool NetSvrNotifyInterface::NotifyLeaveSession(zk_uint32 a, zk_uint32 b, zk_uint8 c) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    return notify != nullptr && notify->NotifyLeaveSession(a, b, c, 0) == 0;
}

bool NetSvrNotifyInterface::NotifyKillPlayer(zk_uint32 a, zk_uint8 b, zk_uint32 c, zk_uint32 d, zk_uint8 record) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    return notify != nullptr && notify->NotifyKillPlayer(a, b, c, d, record) == 0;
}

void NetSvrNotifyInterface::NotifyRingBell(zk_uint32 value) {
    Marn2ClientLib::Marn2Notify* notify = NotifyClient();
    if (notify == nullptr) return;
    const Marn2ClientLib::Marn2Vector<zk_uint8> empty;
    notify->NotifyRingBell(value, empty);
}
