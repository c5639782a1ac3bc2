// Stand-in for: online client — the client interface: the client library's login state, the place of its client behind the notify interface, the power-stone registration request and the text-message push path
// The least the online manager needs of the client interface until it is built: whether the
// client exists and is logged in, the notify interface over the place of a client (none unless a
// test puts one there; no player interface yet), the 1011 power-stone request
// (recorded with its fields; the test or the running game hands the status it completes), and the
// text-message pushes, dropped until a receiver is registered and delivered in arrival order.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"

namespace Marn2Sv {
class RequestStatusEntityBase;
}
namespace Marn2ClientLib {
class Marn2Client;
}
class NetSvrPlayerInterface;

class NetSvrClientInterface {
public:
    struct PowerStoneRequest {
        zk_uint32 requestId = 1011;
        zk_uint64 characterId = 0;
        zk_int32 count = 0;
        std::vector<zk_uint8> data;
    };

    explicit NetSvrClientInterface(ZKKR::ZKAllocator* allocator)
        : m_buffer(allocator), m_notify(allocator, &client) {}

    void RegisterReceiver(INetSvrClientReceiver* receiver) { m_receiver = receiver; }
    // The client library's push thread: buffered only once a receiver exists.
    void PushTextMessage(const NetSvrTextMessageRecord& record) {
        if (m_receiver == nullptr) return;
        m_buffer.Lock();
        m_buffer.Store(record);
        m_buffer.Unlock();
    }
    void DeliverPushes() {
        if (m_receiver == nullptr) return;
        m_buffer.Lock();
        m_buffer.FlushTo(*m_receiver);
        m_buffer.Unlock();
    }

    bool HasClient() const { return clientExists; }
    bool IsLoggedIn() const { return loggedIn; }
    NetSvrNotifyInterface* GetNotifyInterface() { return &m_notify; }
    NetSvrPlayerInterface* GetPlayerInterface() const { return nullptr; }
    // The request's status (a new reference) or null when it could not be sent.
    Marn2Sv::RequestStatusEntityBase* RegisterPowerStoneData(zk_uint64 characterId, zk_int32 count,
                                                             const std::vector<zk_uint8>& data);

    bool clientExists = false;
    bool loggedIn = false;
    // The place of the library's client (not owned; none in the running game yet).
    Marn2ClientLib::Marn2Client* client = nullptr;
    std::vector<PowerStoneRequest> powerStoneRequests;
    // The status each power-stone request hands back (not owned; null: none).
    Marn2Sv::RequestStatusEntityBase* nextStatus = nullptr;

private:
    NetSvrClientPushNotifyBuffer m_buffer;
    INetSvrClientReceiver* m_receiver = nullptr;
    NetSvrNotifyInterface m_notify;
};
