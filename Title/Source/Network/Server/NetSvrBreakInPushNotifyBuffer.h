// Carries the break-in pushes (an invasion request to the owner, a rejection and a permission to
// the invader) from the client library's remote-call thread to the main thread. Each record starts
// with the phantom type bound to the break-in client that received it. FlushTo hands the stored
// requests, then the rejections, then the permissions, each in arrival order, to a receiver and
// empties the buffer.
//
// Contract: StorePush takes the lock itself; the stores and FlushTo are called with the buffer
// locked (Lock/Unlock, infinite wait). A permission whose session bytes do not read (3 bytes or
// fewer, or a first word other than 0) is dropped, as is any record whose size is not its kind's.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"

namespace ZKKR {
class ZKAllocator;
}

// The owner's session as a permission carries it: a first word 0, then the session record.
struct NetSvrBreakInSessionInfo {
    static constexpr zk_size_t kHeaderBytes = 4;
    SessionSearchResult session;

    // Replaces out; false (out emptied) when the record holds no session.
    static bool Write(const NetSvrBreakInSessionInfo& info, std::vector<zk_uint8>& out);
    // False for 3 bytes or fewer, a first word other than 0, or a session record that does not
    // parse.
    static bool Read(const zk_uint8* data, zk_size_t size, NetSvrBreakInSessionInfo& out);
};

// Someone asks to invade the player's world.
struct NetSvrBreakInRequestRecord {
    zk_uint8 phantomType = 0;
    zk_uint32 invaderPlayerId = 0;
    // The invader's online id text and its encoding byte (0 plain bytes).
    std::vector<zk_uint8> invaderOnlineId;
    zk_uint8 onlineIdEncoding = 0;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
};
// The owner asked refused.
struct NetSvrBreakInRejectionRecord {
    zk_uint8 phantomType = 0;
    zk_uint32 targetPlayerId = 0;
    zk_uint32 rejectCode = 0;
};
// The owner asked lets the invader in.
struct NetSvrBreakInPermissionRecord {
    zk_uint8 phantomType = 0;
    zk_uint32 targetPlayerId = 0;
    NetSvrBreakInSessionInfo session;
};

class INetSvrBreakInReceiver {
public:
    virtual ~INetSvrBreakInReceiver() {}
    virtual void OnBreakInRequested(zk_uint8 phantomType, const NetSvrBreakInRequestRecord& request) = 0;
    virtual void OnBreakInRejected(zk_uint8 phantomType, const NetSvrBreakInRejectionRecord& rejection) = 0;
    virtual void OnBreakInAllowed(zk_uint8 phantomType, const NetSvrBreakInPermissionRecord& permission) = 0;
};

class NetSvrBreakInPushNotifyBuffer : public INetSvrBreakInReceiver {
public:
    // The kinds of push a break-in client's callback passes.
    enum PushKind : zk_int32 { kRequestPush = 0, kRejectionPush = 1, kPermissionPush = 2 };

    explicit NetSvrBreakInPushNotifyBuffer(ZKKR::ZKAllocator* allocator);
    ~NetSvrBreakInPushNotifyBuffer() override;

    // Stores.
    void OnBreakInRequested(zk_uint8, const NetSvrBreakInRequestRecord& request) override { m_requests.push_back(request); }
    void OnBreakInRejected(zk_uint8, const NetSvrBreakInRejectionRecord& rejection) override {
        m_rejections.push_back(rejection);
    }
    void OnBreakInAllowed(zk_uint8, const NetSvrBreakInPermissionRecord& permission) override {
        m_permissions.push_back(permission);
    }

    // One push as a break-in client's callback gives it (the client's record and its size), for
    // the phantom type bound to that client.
    void StorePush(zk_uint8 phantomType, zk_int32 kind, const void* record, zk_uint32 size);

    void FlushTo(INetSvrBreakInReceiver& receiver);
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }

    zk_size_t CountRequests() const { return m_requests.size(); }
    zk_size_t CountRejections() const { return m_rejections.size(); }
    zk_size_t CountPermissions() const { return m_permissions.size(); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    std::vector<NetSvrBreakInRequestRecord> m_requests;
    std::vector<NetSvrBreakInRejectionRecord> m_rejections;
    std::vector<NetSvrBreakInPermissionRecord> m_permissions;
};
