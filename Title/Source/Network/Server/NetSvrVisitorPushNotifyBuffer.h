// Carries the visitor pushes (a host asks the player to visit, a visitor refused the player's
// visit request, a listed visitor went away) from the client library's remote-call thread to the
// main thread. The visitor interface's push callback hands each push to StorePush; DispatchTo
// hands the stored visit requests, then the rejections, then the removals, each in arrival order,
// to a receiver and empties the buffer (capacity kept).
//
// A visit request carries the host's session information, which comes from another player: it is
// stored only when it holds at least 8 bytes, begins with the 32-bit value 1 (little-endian) and
// the bytes from the ninth on read as a session; anything else is dropped, as is any record whose
// size is not its kind's.
//
// Contract: StorePush takes the lock itself; DispatchTo is called with the buffer locked
// (Lock/Unlock, infinite wait). O(record size) per push.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"

namespace ZKKR {
class ZKAllocator;
}

// A host asks the player to visit its world.
struct NetSvrVisitRequestRecord {
    zk_uint32 applicantPlayerId = 0;
    std::string applicantUserId;
    zk_uint8 reserved = 0;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    SessionSearchResult session;
    zk_uint8 kindCode = 0;
};
// A visitor refused the player's visit request.
struct NetSvrVisitRejectRecord {
    zk_uint32 visitorPlayerId = 0;
    zk_uint32 rejectCode = 0;
};
// A visitor of the list is gone.
struct NetSvrVisitorRemoveRecord {
    zk_uint32 visitorPlayerId = 0;
};

class INetSvrVisitorReceiver {
public:
    virtual ~INetSvrVisitorReceiver() {}
    virtual void OnVisitRequest(const NetSvrVisitRequestRecord& record) = 0;
    virtual void OnVisitRejected(const NetSvrVisitRejectRecord& record) = 0;
    virtual void OnVisitorRemoved(const NetSvrVisitorRemoveRecord& record) = 0;
};

class NetSvrVisitorPushNotifyBuffer {
public:
    // The kinds of push a visitor client's callback passes.
    enum PushType : zk_int32 { kVisitPush = 0, kRejectPush = 1, kRemovePush = 2 };
    // The session information's head: the value 1, then a four-byte field whose first byte is the
    // kind code.
    static constexpr zk_size_t kSessionHeadSize = 8;
    static constexpr zk_uint32 kSessionFormat = 1;

    explicit NetSvrVisitorPushNotifyBuffer(ZKKR::ZKAllocator* allocator);
    virtual ~NetSvrVisitorPushNotifyBuffer();

    // One push as the visitor client's callback gives it (type, the client's record and its size).
    void StorePush(zk_int32 type, const void* record, zk_uint32 size);
    // The kind code and session of a visit request's session information; false (out untouched)
    // for fewer than 8 bytes, another first value or session bytes the session layer refuses.
    static bool ReadSessionInfo(const zk_uint8* data, zk_size_t size, zk_uint8& kindCode, SessionSearchResult& session);
    // The session information of a visit request: false (out emptied) when the session holds none.
    static bool WriteSessionInfo(zk_uint8 kindCode, const SessionSearchResult& session, std::vector<zk_uint8>& out);

    void DispatchTo(INetSvrVisitorReceiver& receiver);
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }

    zk_size_t CountVisitRequests() const { return m_requests.size(); }
    zk_size_t CountRejections() const { return m_rejections.size(); }
    zk_size_t CountRemovals() const { return m_removals.size(); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_flag = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    std::vector<NetSvrVisitRequestRecord> m_requests;
    std::vector<NetSvrVisitRejectRecord> m_rejections;
    std::vector<NetSvrVisitorRemoveRecord> m_removals;
};
