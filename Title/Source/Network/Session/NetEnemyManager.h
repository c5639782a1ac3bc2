// The table of the current map block's enemies while players share a world. Each enemy is driven by
// exactly one participant, its owner: the owner runs its AI and sends its state (packet 20, at
// most 8 states every 0.066 s), the others show it as a network-driven character. The session host
// arbitrates ownership (requests 21, notices 22, refusals 24); an owner that leaves, loses the enemy
// or moves away releases it (23). It also keeps the AI values the AI packets carry.
//
// Slot 5 of the registry; made, initialised, stepped and destroyed by the basic manager. Every
// operation takes the basic manager's lock (packets arrive inside the session's update on the main
// thread, MarkSessionStarted comes from the library's event thread). What it needs of the game
// comes through INetEnemyGame. An update is O(records); a packet is O(log records).
#pragma once

#include <functional>
#include <map>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class INetEnemyGame;
class INetSessionManager;

namespace ZKKR {
class ZKAllocator;
class ZKPlainLightMutex;
}  // namespace ZKKR

struct NetEnemyRecord {
    static constexpr zk_uint8 kValid = 0x01;
    static constexpr zk_uint8 kWorldOwnerBound = 0x02;
    static constexpr zk_uint8 kClaimPending = 0x04;
    static constexpr zk_uint8 kUnsettled = 0x08;
    static constexpr zk_uint8 kModeHandedOver = 0x10;

    zk_int16 owner = 0x7FFF;
    zk_int16 previousOwner = 0x7FFF;
    zk_float32 timer = 0.0f;
    zk_uint16 syncId = 0;
    zk_uint8 flags = 0;
    // The game's generator entry (not owned).
    void* entry = nullptr;
};

class NetEnemyManager : public NetPacketReceiver, public INetAiPacketEnemies {
public:
    static constexpr zk_int32 kRecordCount = 255;
    static constexpr zk_int16 kNoOwner = 0x7FFF;
    static constexpr zk_int16 kWorldOwner = 0x7F00;
    static constexpr zk_int32 kStateSize = 20;
    static constexpr zk_int32 kMaxStates = 8;
    static constexpr zk_float32 kSendInterval = 0.066f;
    static constexpr zk_float32 kClaimSeconds = 10.0f;
    static constexpr zk_float32 kSettleSeconds = 2.0f;
    static constexpr zk_float32 kRange2 = 900.0f;
    static constexpr zk_float32 kWideRange2 = 4900.0f;
    static constexpr zk_float32 kNearRange2 = 100.0f;
    // The bit of AI data word 2 that marks an enemy driven on this machine.
    static constexpr zk_uint32 kDrivenHereBit = 1u << 16;
    enum Mode : zk_int32 { kModeIdle = 0, kModeHost = 1, kModeGuest = 2 };
    enum ControlMode : zk_int32 { kControlNetwork = 0, kControlHost = 1, kControlGuest = 2 };
    enum ReleaseReason : zk_uint8 { kReleaseGone = 1, kReleaseNotKept = 2 };
    enum RefusalCode : zk_uint8 { kRefused = 1, kRefusedWorldOwner = 2 };

    // lock: the basic manager's (null: none); heap: where the records go (null: Initialize fails).
    NetEnemyManager(ZKKR::ZKPlainLightMutex* lock, ZKKR::ZKAllocator* heap);
    ~NetEnemyManager() override;
    NetEnemyManager(const NetEnemyManager&) = delete;
    NetEnemyManager& operator=(const NetEnemyManager&) = delete;

    // The records and the id list, the receivers of 21-24 (member state 3) then 20 (state 2), the
    // special-effect group. False (both tables freed) when an allocation or a registration fails.
    bool Initialize();
    // Unregisters the receivers and frees the tables.
    void Finalize();
    void Update(zk_float32 frameSeconds);
    void MarkSessionStarted();
    // The shared world ended: the host gives every enemy back to its own AI; the table goes idle.
    void Reset();

    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // Ownership by sync id. An untracked enemy is this machine's.
    virtual bool IsOwnedLocally(zk_uint16 syncId) const;
    bool IsUnownedOrInvalid(zk_uint16 syncId) const override;
    bool IsDrivenLocally(zk_uint16 syncId) const override;
    bool IsTrackedAndValid(zk_uint16 syncId) const override;
    void ApplyAiPacket(zk_uint8 type, const zk_uint8 (&body)[12], bool fromNetwork) override;

    // AI values by sync id; only for valid records, and a network one is ignored while this
    // machine's claim is pending.
    void ApplyAiFlag(zk_uint16 syncId, const zk_uint8 (&payload)[6], bool fromNetwork);
    void ApplyAiData(zk_uint16 syncId, zk_uint32 word1, zk_uint32 word2, bool fromNetwork);
    void ApplyAiGroup(zk_uint16 syncId, zk_uint32 word1, zk_uint32 word2, bool fromNetwork);

    // Takes the enemy for the local player (host: notice 22; guest: request 21); false when the
    // send failed (the owner restored).
    bool RequestOwnership(zk_int32 index, zk_int16 requestedOwner);
    // Gives the enemy up (owner none) and tells the others (23) unless the claim was pending.
    void ReleaseEnemy(zk_int32 index, zk_uint8 reason);

    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetEnemyCount() const { return m_count; }
    zk_int32 GetBlockId() const { return m_blockId; }
    bool IsSessionStarted() const { return m_sessionStarted; }
    // Record i (0..254) or null (outside, or before Initialize).
    const NetEnemyRecord* GetRecord(zk_int32 index) const;
    // The record index of a sync id, -1 when untracked.
    zk_int32 FindIndex(zk_uint16 syncId) const;
    zk_int32 GetQueuedCount() const { return static_cast<zk_int32>(m_queued.size()); }
    // True when the local player is not the host and no character has the world owner's id.
    bool IsWorldOwnerGone() const;

private:
    class Lock;
    struct Context;

    bool MakeContext(Context& context) const;
    void BuildTable(const Context& context, bool host);
    void HostReset();
    void GuestReset();
    void OwnershipPass(const Context& context, zk_float32 frameSeconds);
    void SendStates(const Context& context, zk_float32 frameSeconds);
    void TakeMode(NetEnemyRecord& record, zk_int32 mode);
    void SetDrivenHere(NetEnemyRecord& record, bool on);
    bool ClaimSucceeded(zk_int32 index, zk_int16 requested);
    zk_float32 RangeOf(const NetEnemyRecord& record) const;
    void ReceiveStates(const zk_uint8* body, zk_uint16 length, zk_int16 senderId);
    void ReceiveRequest(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& sender,
                        zk_int16 senderId);
    void ReceiveNotice(const zk_uint8* body, zk_uint16 length);
    void ReceiveRelease(const zk_uint8* body, zk_uint16 length, zk_int16 senderId);
    void ReceiveRefusal(const zk_uint8* body, zk_uint16 length);
    NetEnemyRecord* ValidRecord(zk_int32 index) const;
    const NetEnemyRecord* TrackedRecord(zk_uint16 syncId) const;

    zk_int32 m_mode = kModeIdle;
    zk_int32 m_count = 0;
    NetEnemyRecord* m_records = nullptr;
    zk_int32 m_blockId = -1;
    std::map<zk_uint16, zk_uint8> m_idMap;
    zk_uint16* m_idList = nullptr;
    std::multimap<zk_int32, zk_uint8, std::greater<zk_int32>> m_sendQueue;
    std::set<zk_uint8> m_queued;
    zk_float32 m_sendTimer = 0.0f;
    bool m_sessionStarted = false;
    ZKKR::ZKPlainLightMutex* m_lock;
    ZKKR::ZKAllocator* m_heap;
    bool m_registered = false;
};
