// Stand-in for: online client — the client interface: the client library's login state, the bell and session notices, the power-stone registration request and the text-message push path
// The least the online manager needs of the client interface until it is built: whether the
// client exists and is logged in, the notify interface's bell and session notices (recorded with
// their values), the 1011 power-stone request
// (recorded with its fields; the test or the running game hands the status it completes), and the
// text-message pushes, dropped until a receiver is registered and delivered in arrival order.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"

namespace Marn2Sv {
class RequestStatusEntityBase;
}

class NetSvrClientInterface {
public:
    struct PowerStoneRequest {
        zk_uint32 requestId = 1011;
        zk_uint64 characterId = 0;
        zk_int32 count = 0;
        std::vector<zk_uint8> data;
    };

    explicit NetSvrClientInterface(ZKKR::ZKAllocator* allocator) : m_buffer(allocator) {}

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
    void NotifyRingBell(zk_int32 mapNumber) { ringBells.push_back(mapNumber); }
    // The notices of joining and leaving a session (the own side) and of a guest joining and
    // leaving the own world.
    struct SessionNotice {
        std::string name;
        std::vector<zk_int32> values;
    };
    void NotifyJoinSession(zk_int32 first, zk_int32 phantomType, bool breakIn, zk_int32 second) {
        sessionNotices.push_back({"JoinSession", {first, phantomType, breakIn ? 1 : 0, second}});
    }
    void NotifyLeaveSession(zk_int32 first, zk_int32 phantomType, bool breakIn) {
        sessionNotices.push_back({"LeaveSession", {first, phantomType, breakIn ? 1 : 0}});
    }
    void NotifyJoinGuestPlayer(zk_int32 value1, zk_int32 phantomType, bool breakIn, zk_int32 value2, bool value3Set,
                               zk_int32 outcomeValue) {
        sessionNotices.push_back(
            {"JoinGuestPlayer", {value1, phantomType, breakIn ? 1 : 0, value2, value3Set ? 1 : 0, outcomeValue}});
    }
    void NotifyLeaveGuestPlayer(zk_int32 value1, zk_int32 phantomType, bool breakIn) {
        sessionNotices.push_back({"LeaveGuestPlayer", {value1, phantomType, breakIn ? 1 : 0}});
    }
    // The request's status (a new reference) or null when it could not be sent.
    Marn2Sv::RequestStatusEntityBase* RegisterPowerStoneData(zk_uint64 characterId, zk_int32 count,
                                                             const std::vector<zk_uint8>& data);

    bool clientExists = false;
    bool loggedIn = false;
    std::vector<zk_int32> ringBells;
    std::vector<SessionNotice> sessionNotices;
    std::vector<PowerStoneRequest> powerStoneRequests;
    // The status each power-stone request hands back (not owned; null: none).
    Marn2Sv::RequestStatusEntityBase* nextStatus = nullptr;

private:
    NetSvrClientPushNotifyBuffer m_buffer;
    INetSvrClientReceiver* m_receiver = nullptr;
};
