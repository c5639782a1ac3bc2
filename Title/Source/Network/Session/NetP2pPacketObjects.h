// The small peer-to-peer packets that keep discrete state in step between session members: event
// flags (type 32), the enemies' AI flag, data and group values (41, 42, 43) and special effects on
// characters (48). One object per type, kept in a ten-word table (words 5 to 9; 0 to 4 stay null)
// by the packet registry, which registers them with the session manager from member state 2.
//
// Bodies are little-endian. A body shorter than its type's size is ignored whole: nothing is read
// past what arrived. Event flags and special effects stay peer-controlled: the game's flag and
// effect owners decide which ids the network may set. Main thread only; the handlers run inside
// the session manager's update.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

// What the AI packets ask of the enemy table, by the enemy's 16-bit sync id (the low half of the
// enemy key in bytes 8 to 11 of a body).
class INetAiPacketEnemies {
public:
    virtual ~INetAiPacketEnemies() = default;
    // The enemy is tracked and its record is valid.
    virtual bool IsTrackedAndValid(zk_uint16 syncId) const = 0;
    // The local player owns the enemy and drives it here.
    virtual bool IsDrivenLocally(zk_uint16 syncId) const = 0;
    // Nobody owns the enemy (or its record is not valid).
    virtual bool IsUnownedOrInvalid(zk_uint16 syncId) const = 0;
    // Stores the 12-byte AI body of the type (41, 42 or 43) into the enemy's record; fromNetwork
    // marks a received one, which the table ignores for an enemy the local player drives.
    virtual void ApplyAiPacket(zk_uint8 type, const zk_uint8 (&body)[12], bool fromNetwork) = 0;
};

// What the event-flag and special-effect packets do to the running game. The game installs them
// when online play starts; without them a received packet changes nothing.
struct NetP2pPacketGameHooks {
    // Sets or clears the flag without sending it to the session again.
    void (*setEventFlag)(zk_uint32 flagId, bool on) = nullptr;
    // Target kind 0: a player by network id; 1: an enemy by network handle. The sender is the
    // member the packet came from (the host for a relayed one), so that the game can refuse an
    // effect on a character the sender does not drive.
    void (*applySpEffect)(const ZKJT::JTPlayerDataHandle& sender, zk_int32 targetKind, zk_int32 targetId,
                          zk_int32 effectId, zk_uint32 word, zk_float32 value) = nullptr;
    void (*cancelSpEffect)(const ZKJT::JTPlayerDataHandle& sender, zk_int32 targetKind, zk_int32 targetId,
                           zk_int32 effectId, zk_uint32 word) = nullptr;
};
void NetSetP2pPacketGameHooks(const NetP2pPacketGameHooks& hooks);

class NetP2pPacketBase : public NetPacketReceiver {
public:
    ~NetP2pPacketBase() override = default;
    // Hands the body on to HandlePacket; the type is the object's own.
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;
    virtual void Update(zk_float32 seconds);
    // The body (GetBodySize bytes) to the member, or to all members when target is null.
    virtual void Send(const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle* target) = 0;
    virtual void HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& sender) = 0;
    virtual zk_int32 GetTableIndex() const = 0;
    virtual zk_uint16 GetBodySize() const = 0;
};

// Body: the flag id (32 bits) and the state (set when the low byte of the next 32 bits is not 0).
class NetP2pPacketEventFlag final : public NetP2pPacketBase {
public:
    static constexpr zk_uint16 kBodySize = 8;
    void Send(const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle* target) override;
    void HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& sender) override;
    zk_int32 GetTableIndex() const override { return 5; }
    zk_uint16 GetBodySize() const override { return kBodySize; }
};

// The three AI packets: bytes 0-7 the payload, 8-11 the enemy key. A send applies the payload
// here and passes it on only for a tracked enemy that someone owns and the local player does not
// drive; a received one goes to the enemy table marked as from the network.
class NetP2pPacketAiBase : public NetP2pPacketBase {
public:
    static constexpr zk_uint16 kBodySize = 12;
    void SetEnemies(INetAiPacketEnemies* enemies) { m_enemies = enemies; }
    // Size and target are not used: AI values always go to every member.
    void Send(const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle* target) override;
    void HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& sender) override;
    zk_uint16 GetBodySize() const override { return kBodySize; }
    virtual zk_uint8 GetPacketType() const = 0;

private:
    INetAiPacketEnemies* m_enemies = nullptr;
};

// Payload: a 32-bit and a 16-bit value (bytes 6 and 7 are not read).
class NetP2pPacketAiFlag final : public NetP2pPacketAiBase {
public:
    zk_int32 GetTableIndex() const override { return 6; }
    zk_uint8 GetPacketType() const override;
};

// Payload: two 32-bit values.
class NetP2pPacketAiData final : public NetP2pPacketAiBase {
public:
    zk_int32 GetTableIndex() const override { return 7; }
    zk_uint8 GetPacketType() const override;
};

// Payload: two 32-bit values.
class NetP2pPacketAiGroup final : public NetP2pPacketAiBase {
public:
    zk_int32 GetTableIndex() const override { return 8; }
    zk_uint8 GetPacketType() const override;
};

// Body: the control word (bits 0-1 target kind, 0 a player and 1 an enemy; bits 2-3 operation,
// 0 apply and 1 cancel; bit 31 asks the host to relay it), the target id, the effect id, a word and
// a float. Only the host relays, and only effects on enemies: to every member but the sender,
// without the relay bit, before applying it itself.
class NetP2pPacketSpEffect final : public NetP2pPacketBase {
public:
    static constexpr zk_uint16 kBodySize = 20;
    static constexpr zk_uint32 kRelayBit = 0x80000000u;
    void Send(const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle* target) override;
    void HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& sender) override;
    zk_int32 GetTableIndex() const override { return 9; }
    zk_uint16 GetBodySize() const override { return kBodySize; }
};

class NetP2pPacketRegistry {
public:
    static constexpr zk_int32 kTableSize = 10;

    NetP2pPacketRegistry() = default;
    ~NetP2pPacketRegistry();
    NetP2pPacketRegistry(const NetP2pPacketRegistry&) = delete;
    NetP2pPacketRegistry& operator=(const NetP2pPacketRegistry&) = delete;

    // Makes the table and the five objects on the network heap and registers their types (member
    // state 2). False without a published registry or session manager, or when the table cannot
    // be made; the registrations' answers are not looked at.
    bool Initialize();
    // Unregisters the five types, destroys the objects and frees the table. Also on destruction.
    void Finalize();
    // Updates every object while the session has more than one member.
    void Update(zk_float32 seconds);
    // The enemy table the AI packets go through (may be null: they then do nothing).
    void SetEnemies(INetAiPacketEnemies* enemies);

    // Word 0 to 9 of the table; null outside it or before Initialize.
    NetP2pPacketBase* GetObject(zk_int32 word) const;

    // Each needs the local player to be a ready member. payload is 6 bytes (a 32-bit and a 16-bit
    // value) for the flag and 8 bytes for the data.
    void SendAiFlag(const zk_uint8* payload, zk_uint32 enemyKey);
    void SendAiData(const zk_uint8* payload, zk_uint32 enemyKey);
    void SendEventFlag(zk_uint32 flagId, zk_uint8 value);
    // To all members; a guest asking for the host's relay (toHost) sends only effects on enemies,
    // to the host with the relay bit.
    void SendSpEffect(zk_int32 operation, zk_int32 targetKind, zk_int32 targetId, zk_int32 effectId,
                      zk_uint32 word, zk_float32 value, bool toHost);

private:
    void SendAi(zk_int32 word, const zk_uint8* payload, zk_uint32 payloadSize, zk_uint32 enemyKey);

    NetP2pPacketBase** m_table = nullptr;
    INetAiPacketEnemies* m_enemies = nullptr;
};
