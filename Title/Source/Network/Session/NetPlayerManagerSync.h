// The player table's mailbox for two kinds of per-player values that members send each other:
// type 84 (a player's network id and two words; delivered from member state 3) and type 89 (a
// network id and one word; from state 2). Received bodies wait, oldest first, until the table
// takes the oldest one of a player; each queue keeps at most nine, dropping the oldest for a new
// one. A player is found by the low 16 bits of the network id. What the words mean is the player
// table's. Bodies shorter than their type's size are ignored. Main thread only.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class NetPlayerManagerSync final : public NetPacketReceiver {
public:
    static constexpr zk_uint32 kQueueCapacity = 9;
    static constexpr zk_uint16 kValueBodySize = 12;
    static constexpr zk_uint16 kFlagsBodySize = 8;

    NetPlayerManagerSync() = default;
    ~NetPlayerManagerSync() override;
    NetPlayerManagerSync(const NetPlayerManagerSync&) = delete;
    NetPlayerManagerSync& operator=(const NetPlayerManagerSync&) = delete;

    // Registers the receiver for both types with the session manager, once (nothing without one).
    void Register();
    // Unregisters both types when registered. Also on destruction.
    void Unregister();
    bool IsRegistered() const { return m_registered; }

    // Checked sends to all members; nothing without a session manager.
    void SendValue(zk_uint32 networkId, zk_uint32 first, zk_uint32 second);
    void SendFlags(zk_uint32 networkId, zk_uint32 word);

    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // Takes the oldest waiting type-84 body of the player: its two words into out; false when
    // none waits.
    bool TakeValue(zk_uint16 key, zk_uint32 (&out)[2]);
    // The same for type 89.
    bool TakeFlags(zk_uint16 key, zk_uint32& out);

    zk_uint32 GetWaitingValueCount() const { return m_valueQueue.size(); }
    zk_uint32 GetWaitingFlagsCount() const { return m_flagQueue.size(); }

private:
    struct ValueEntry {
        zk_uint32 networkId;
        zk_uint32 words[2];
    };
    struct FlagsEntry {
        zk_uint32 networkId;
        zk_uint32 word;
    };

    ZKUT::ZKFixedVector<ValueEntry, kQueueCapacity> m_valueQueue;
    ZKUT::ZKFixedVector<FlagsEntry, kQueueCapacity> m_flagQueue;
    bool m_registered = false;
};
