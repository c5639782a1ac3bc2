// Packs the small packets for each remote member into one 1,200-byte batch, and splits received
// batches into packets for the receivers registered by packet type.
//
// A batch is a sequence of records: type byte, body length (16-bit little-endian), body.
#pragma once

#include <map>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetPacketReceiver;

namespace ZKKR {
class ZKAllocator;
}

// What the batcher asks of the session that owns it.
class NetP2pBatchOwner {
public:
    virtual ~NetP2pBatchOwner() = default;
    // Whether a session is attached: nothing is appended without one.
    virtual bool HasBatchSession() const = 0;
    // Whether the local player's own member state is at least level (signed compare).
    virtual bool IsOwnStateAtLeast(zk_int32 level) const = 0;
    // Sends one finished batch to the member; false when it could not.
    virtual bool SendBatch(const void* data, zk_uint32 size, const ZKJT::JTPlayerDataHandle& member) = 0;
};

// One remote member's batch.
struct NetP2pBatcherSlot {
    static constexpr zk_uint32 kBufferSize = 1200;

    // Empty: a free slot.
    ZKJT::JTPlayerDataHandle member;
    zk_uint8 buffer[kBufferSize] = {};
    zk_uint32 fill = 0;
    bool host = false;
};

class NetP2pPacketBatcher {
public:
    static constexpr zk_uint32 kSlotCount = 3;
    static constexpr zk_uint32 kRecordHeaderSize = 3;
    static constexpr zk_uint32 kBatchSize = NetP2pBatcherSlot::kBufferSize;

    explicit NetP2pPacketBatcher(NetP2pBatchOwner* owner, ZKKR::ZKAllocator* allocator = nullptr);
    ~NetP2pPacketBatcher();
    NetP2pPacketBatcher(const NetP2pPacketBatcher&) = delete;
    NetP2pPacketBatcher& operator=(const NetP2pPacketBatcher&) = delete;

    // The first free slot takes the member (no check for one already present); false when all
    // three are taken.
    bool AddMember(const ZKJT::JTPlayerDataHandle& member, bool host);
    bool RemoveMember(const ZKJT::JTPlayerDataHandle& member);
    void ClearAll();

    // Append a packet to the batch of one member, every member, the host, or every member but
    // one. checked: only while the local player is a ready member.
    bool SendToMember(zk_uint8 type, const void* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& member,
                      bool checked);
    bool SendToAll(zk_uint8 type, const void* body, zk_uint16 length, bool checked);
    bool SendToHost(zk_uint8 type, const void* body, zk_uint16 length, bool checked);
    bool SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& member,
                         bool checked);

    // Sends every non-empty batch; false when any send failed (that batch stays).
    bool FlushAll();
    // True when the member's batch was empty or was sent; false without a slot or on a failed send.
    bool FlushMember(const ZKJT::JTPlayerDataHandle& member);

    bool RegisterReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver);
    bool UnregisterReceiver(zk_uint8 type);

    // Splits a received batch and calls the receivers. False for a null or too short batch,
    // while the game is still starting up, and for a batch that ends inside a record (the
    // receivers of the records before it have been called).
    bool Dispatch(const void* batch, zk_uint32 length, const ZKJT::JTPlayerDataHandle& sender);

    // The bytes waiting for the member (0 without a slot).
    zk_uint32 GetFill(const ZKJT::JTPlayerDataHandle& member) const;
    // Packets of the type the sends above took (once per call, whatever the number of members)
    // and the received packets of the type handed to its receiver, since the batcher was made.
    zk_uint32 GetSentCount(zk_uint8 type) const;
    zk_uint32 GetReceivedCount(zk_uint8 type) const;

    // Where Dispatch asks for the game's phase (batches are dropped in phases 0 and 1); the
    // running game's phase unless set. Null: the running game's.
    using PhaseQuery = zk_int32 (*)();
    void SetPhaseQuery(PhaseQuery query) { m_phaseQuery = query; }
    // The running game's phase (NetSessionGamePhase); -1 (not starting up) without a running game.
    static zk_int32 RunningGamePhase();

private:
    struct ReceiverEntry {
        NetPacketReceiver* receiver;
        zk_int32 minimumState;
    };
    enum class Target { Member, All, Host, AllExcept };

    // Appends under the lock and counts a send the batcher took.
    bool Append(Target target, zk_uint8 type, const void* body, zk_uint16 length,
                const ZKJT::JTPlayerDataHandle& member, bool checked);
    // The same with the lock held.
    bool AppendHeld(Target target, zk_uint8 type, const void* body, zk_uint16 length,
                    const ZKJT::JTPlayerDataHandle& member, bool checked);
    // Appends to one slot; false when the slot's earlier batch had to go first and could not.
    bool AppendToSlot(NetP2pBatcherSlot& slot, zk_uint8 type, const void* body, zk_uint16 length);
    // Sends the record alone as a batch from a temporary buffer.
    bool SendAlone(zk_uint8 type, const void* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& member);
    bool SendSlot(NetP2pBatcherSlot& slot);
    NetP2pBatcherSlot* FindSlot(const ZKJT::JTPlayerDataHandle& member);
    const NetP2pBatcherSlot* FindSlot(const ZKJT::JTPlayerDataHandle& member) const;
    static void EmptySlot(NetP2pBatcherSlot& slot);

    NetP2pBatchOwner* m_owner;
    NetP2pBatcherSlot m_slots[kSlotCount];
    std::map<zk_uint8, ReceiverEntry> m_receivers;
    ZKKR::ZKAllocator* m_allocator;
    PhaseQuery m_phaseQuery = nullptr;
    zk_uint32 m_sentCounts[256] = {};
    zk_uint32 m_receivedCounts[256] = {};
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};
