// Shares the player-dropped item packs (kind 2) and the thrown markers (kind 3) between the
// machines of a multiplayer session. The host owns the shared packs: a guest asks it before
// picking one up, and creations and removals are announced with four peer-to-peer packets:
// 85 (a new pack: id and placement, 160 bytes), 86 (a removed pack's id, 8), 87 (a guest asks to
// pick up, 8, to the host) and 88 (the host's answer, 16, to that guest). Packets that may wait are
// kept in a 5120-byte queue in the order they were made and leave together once the save system
// is idle.
//
// Received packets come from outside: a packet counts only from a current session member and only
// with its exact size; 88 only from the host for a pick-up this machine asked for, 87 only while
// hosting, 85 only for kinds 2 and 3 with at most eight known items in sane quantities.
//
// Main thread only; a flush walks the queue once, a received packet is O(pack pool).
#pragma once

#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

// What the network control asks of the game. The default reaches the game's managers; tests
// install a recording one.
enum class SaveRequestCode : zk_int32;

class MapItemPackNetworkServices {
public:
    virtual ~MapItemPackNetworkServices() = default;
    // In a multiplayer session (the multiplay control reports 3 or a session is active).
    virtual bool IsInSession() const;
    // This machine hosts the session.
    virtual bool IsHosting() const;
    // The save system exists and is not busy writing.
    virtual bool IsSaveIdle() const;
    virtual void RequestSave(SaveRequestCode code);
    // Whether the item parameter table has a row of the id.
    virtual bool IsKnownItem(zk_uint32 itemId) const;

    static MapItemPackNetworkServices& Default();
};

class MapItemPackNetworkCtrl : public ChrPacketReceiver, public MapItemPackAnnouncer {
public:
    static constexpr zk_uint8 kCreatedPacket = 85;
    static constexpr zk_uint8 kRemovedPacket = 86;
    static constexpr zk_uint8 kRequestPacket = 87;
    static constexpr zk_uint8 kReplyPacket = 88;
    static constexpr zk_size_t kCreatedSize = 8 + MapItemPackPlacement::kByteSize;  // 160
    static constexpr zk_size_t kIdSize = 8;
    static constexpr zk_size_t kReplySize = 16;
    static constexpr zk_size_t kQueueBytes = 5120;
    static constexpr zk_size_t kCreatedRecordBytes = 8 + kCreatedSize;  // 168
    static constexpr zk_size_t kIdRecordBytes = 8 + kIdSize;             // 16
    static constexpr zk_size_t kReplyRecordBytes = 64;
    static constexpr zk_uint16 kMaxQuantity = 999;

    // Registers for the four packets (all or none) and becomes the system's announcer.
    MapItemPackNetworkCtrl(MapItemPackSystem* system, MapItemPackNetworkServices* services = nullptr);
    ~MapItemPackNetworkCtrl() override;

    // ---- MapItemPackAnnouncer
    void AnnounceCreated(const MapItemPackId& id, const MapItemPackPlacement& placement) override;
    void AnnounceRemoved(const MapItemPackId& id) override;
    bool NeedsHostConsent(const MapItemPackId& id, const MapItemPackRecord& contents) override;
    void RequestPickUp(const MapItemPackId& id) override;
    // Each frame: registers again once a session is there, and sends the queue when it may.
    void Flush() override;

    // The host's answer to a guest: a grant waits in the queue, a refusal leaves at once.
    void ReplyPickUp(const MapItemPackId& id, bool granted, const ZKJT::JTPlayerDataHandle& recipient);
    // Whether one more creation announcement (the largest record) fits.
    bool HasQueueRoom() const { return m_queue.size() - m_write >= kCreatedRecordBytes; }
    bool IsQueueEmpty() const { return m_write == 0; }
    zk_size_t GetQueueUsed() const { return m_write; }

    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

private:
    bool Queue(zk_uint32 recordType, const zk_uint8* payload, zk_size_t payloadSize, zk_size_t recordSize,
               const ZKJT::JTPlayerDataHandle& recipient);
    void ReceiveCreated(const zk_uint8* body);
    void ReceiveRemoved(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender);
    void ReceiveRequest(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender);
    void ReceiveReply(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender);
    bool IsSharedPack(const MapItemPackId& id) const;

    MapItemPackSystem* m_system;
    MapItemPackNetworkServices* m_services;
    std::vector<zk_uint8> m_queue;
    zk_size_t m_write = 0;
    // The recipients of the queued replies, in order.
    std::vector<ZKJT::JTPlayerDataHandle> m_recipients;
    // The packs this machine asked the host for and has no answer of yet.
    std::vector<MapItemPackId> m_asked;
};
