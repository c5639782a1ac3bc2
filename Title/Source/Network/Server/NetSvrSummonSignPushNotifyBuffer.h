// Carries the summon-sign pushes (a summons of the own sign, a rejection of a summon, the removal of
// a sign being summoned) from the client library's remote-call thread to the main thread. The push
// callback of a sign interface hands each push to StorePush under the buffer's lock; FlushTo hands
// the stored summons, then the rejections, then the removals, each in arrival order, to a receiver
// and empties the buffer (capacity kept).
//
// Contract: StorePush takes the lock itself; the stores and FlushTo are called with the buffer
// locked (Lock/Unlock, infinite wait). A summons whose session information does not read is
// dropped, as is any record whose size is not its kind's.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

namespace ZKKR {
class ZKAllocator;
}

// Someone wants to summon the player through one of the player's signs.
struct NetSvrSummonSignSummonsRecord {
    zk_uint32 summonerPlayerId = 0;
    NetSvrPlayerIdentity summoner;
    zk_uint32 signId = 0;
    NetSvrSummonSignSessionAppData session;
};
// A sign owner refused a summon of this player.
struct NetSvrSummonSignRejectionRecord {
    zk_uint32 signId = 0;
    zk_uint32 rejectCode = 0;
};
// A sign this player is summoning was removed.
struct NetSvrSummonSignRemovalRecord {
    zk_uint32 playerId = 0;
    zk_uint32 signId = 0;
};

class INetSvrSummonSignReceiver {
public:
    virtual ~INetSvrSummonSignReceiver() {}
    virtual void OnSummons(const NetSvrSummonSignSummonsRecord& record) = 0;
    virtual void OnRejection(const NetSvrSummonSignRejectionRecord& record) = 0;
    virtual void OnRemoval(const NetSvrSummonSignRemovalRecord& record) = 0;
};

class NetSvrSummonSignPushNotifyBuffer : public INetSvrSummonSignReceiver {
public:
    // The kinds of push a sign client's callback passes.
    enum PushType : zk_int32 { kSummonsPush = 0, kRejectionPush = 1, kRemovalPush = 2 };

    explicit NetSvrSummonSignPushNotifyBuffer(ZKKR::ZKAllocator* allocator);
    ~NetSvrSummonSignPushNotifyBuffer() override;

    // Stores.
    void OnSummons(const NetSvrSummonSignSummonsRecord& record) override { m_summons.push_back(record); }
    void OnRejection(const NetSvrSummonSignRejectionRecord& record) override { m_rejections.push_back(record); }
    void OnRemoval(const NetSvrSummonSignRemovalRecord& record) override { m_removals.push_back(record); }

    // One push as the sign client's callback gives it (type, the client's record and its size):
    // a summons is stored only when its session information reads; other types are ignored.
    void StorePush(zk_int32 type, const void* record, zk_uint32 size);

    void FlushTo(INetSvrSummonSignReceiver& receiver);
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }

    zk_size_t CountSummons() const { return m_summons.size(); }
    zk_size_t CountRejections() const { return m_rejections.size(); }
    zk_size_t CountRemovals() const { return m_removals.size(); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    std::vector<NetSvrSummonSignSummonsRecord> m_summons;
    std::vector<NetSvrSummonSignRejectionRecord> m_rejections;
    std::vector<NetSvrSummonSignRemovalRecord> m_removals;
};
