// The event system's packet controllers: the receivers and senders of the event packets of a
// multiplayer session (conditions 68-70, results 71-74, boss battles 75 and 76, the event flag 32
// and event values 33 and 34). Each registers all of its packet ids with the session or none.
//
// Every packet comes from outside: the sender is the session layer's, never a field of the
// payload, and a packet of the wrong size, with an out-of-range index or from a sender the packet
// is not meant to come from is dropped without effect. Flag changes from a non-host pass the
// guest filter; area values from anyone are taken only for slots 1-63 of the watched map; global
// values, condition 70, phantom counts and victories only from the host; conditions 68 and 69 and
// results only from session members, and the sender word of a decision (69) or of any condition
// from a guest is replaced by the sender's id (the host's relayed word names who decided and
// stands). Nothing received is sent back. Main thread only; each packet is O(1) plus its effect.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class INetSessionManager;

// What the four have in common: registration with the session, and the world's reset.
class EventPacketCtrl : public EventSubManager, public NetPacketReceiver {
public:
    // The minimum own member states the ids are registered with.
    static constexpr zk_int32 kModeOnce = 1;
    static constexpr zk_int32 kModeAlways = 2;

    // True only when every packet id of the controller was registered; otherwise none stays.
    bool Register();
    void Unregister();
    void Reset() {}

    struct PacketId {
        zk_uint8 type;
        zk_int32 mode;
    };

protected:
    virtual const PacketId* GetPacketIds(zk_int32* count) const = 0;
    // The session while the event manager exists (packets act only then), else null.
    static INetSessionManager* ReceivingSession();
    static void Send(zk_uint8 type, const void* body, zk_size_t size);

private:
    // The session manager that holds this controller's ids; null: none.
    INetSessionManager* m_registeredWith = nullptr;
};

class EventPacketConditionCtrl : public EventPacketCtrl {
public:
    static constexpr zk_size_t kSize = 12;
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

protected:
    const PacketId* GetPacketIds(zk_int32* count) const override;
};

class EventPacketResultCtrl : public EventPacketCtrl {
public:
    static constexpr zk_uint8 kVictoryReporter = 71, kResult7 = 72, kResult2 = 73, kBonfireLit = 74;
    static constexpr zk_size_t kSize = 4;
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    // Packets 71-73 with their word, and 74 with the bonfire's entity handle.
    void SendResult(zk_uint8 type, zk_uint32 word);
    void SendBonfireLit(zk_uint32 bonfireHandle) { SendResult(kBonfireLit, bonfireHandle); }

protected:
    const PacketId* GetPacketIds(zk_int32* count) const override;
};

class EventPacketBossBattleCtrl : public EventPacketCtrl {
public:
    static constexpr zk_uint8 kPhantomCount = 75, kVictory = 76;
    static constexpr zk_size_t kPhantomCountSize = 1, kVictorySize = 8;
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    // Packets 75 (the host's phantom count) and 76 (a victory).
    void SendPhantomCount(zk_uint8 count);
    void SendVictoryReport(zk_int32 battleId, zk_int32 mapIndex);

protected:
    const PacketId* GetPacketIds(zk_int32* count) const override;
};

class EventPacketFlagCtrl : public EventPacketCtrl {
public:
    static constexpr zk_uint8 kFlag = 32, kAreaValue = 33, kGlobalValue = 34;
    static constexpr zk_size_t kFlagSize = 8, kAreaValueSize = 8, kGlobalValueSize = 20;
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

protected:
    const PacketId* GetPacketIds(zk_int32* count) const override;
};
