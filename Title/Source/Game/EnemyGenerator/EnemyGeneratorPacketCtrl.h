// The five peer-to-peer packets through which the members of an online group see the same
// generated enemies give up their alert, respawn, spawn, die and go back to their spawn points.
// Every packet names a generator by its index in the block of the map the group is bound to
// (the summon manager's watched map). Payloads are little-endian:
//
//   77 (1 byte)  generator index: the record's alert was cleared
//   78 (1 byte)  generator index: the record respawned by its timer
//   79 (24 bytes) 3 x float position | int16 yaw (wrapped into -pi..pi, x 32767 / pi, truncated)
//                | uint8 index | uint8 spawn flags | int32 spawn part handle | uint8 reset | 3 spare
//   80 (2 bytes) generator index, death flag
//   81 (1 byte)  generator index: the record was sent back to its spawn point
//
// Received packets are applied only when they come from the peer whose world the group is bound
// to or from the session host, have their exact size, and name an index inside the bound block;
// a spawn whose position is not finite is dropped. Senders do nothing offline (no network
// registry or no session manager); whether the generator's map is the bound map is the caller's
// test (EnemyGeneratorManager::IsBoundMap).
//
// The enemy-generator manager owns one and registers it while online play runs. Main thread
// only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class EnemyGeneratorManager;

class EnemyGeneratorPacketCtrl : public NetPacketReceiver {
public:
    static constexpr zk_uint8 kAlertCleared = 77;
    static constexpr zk_uint8 kRespawn = 78;
    static constexpr zk_uint8 kSpawn = 79;
    static constexpr zk_uint8 kDeath = 80;
    static constexpr zk_uint8 kResetToSpawn = 81;
    static constexpr zk_uint8 kFirstType = kAlertCleared;
    static constexpr zk_uint8 kLastType = kResetToSpawn;
    // The session's delivery mode the five types register with.
    static constexpr zk_size_t kIndexPacketSize = 1;
    static constexpr zk_size_t kSpawnPacketSize = 24;
    static constexpr zk_size_t kDeathPacketSize = 2;

    // Packet 79's content.
    struct SpawnPacket {
        zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
        zk_float32 yaw = 0.0f;
        zk_uint8 index = 0;
        zk_uint8 spawnFlags = 0;
        zk_int32 spawnPart = 0;
        bool reset = false;
    };

    // The manager the received packets act on (not owned; null: received packets do nothing).
    explicit EnemyGeneratorPacketCtrl(EnemyGeneratorManager* manager) : m_manager(manager) {}
    // Unregisters what it still holds, so the session never keeps a receiver that is gone.
    ~EnemyGeneratorPacketCtrl() override;
    EnemyGeneratorPacketCtrl(const EnemyGeneratorPacketCtrl&) = delete;
    EnemyGeneratorPacketCtrl& operator=(const EnemyGeneratorPacketCtrl&) = delete;

    // Registers this receiver for types 77 to 81 with the session manager (mode 2): true only
    // when all five succeed; otherwise none stays registered.
    bool Register();
    void Unregister();

    // Packet 77: the record of the generator index gave up its alert.
    void SendAlertCleared(zk_uint8 index);
    // Packet 78: the record of the generator index respawned by its timer.
    void SendRespawn(zk_uint8 index);
    // Packet 79: a spawn request made with the send flag.
    void SendSpawn(const zk_float32 (&position)[3], zk_float32 yaw, zk_uint8 index, zk_uint8 spawnFlags,
                   zk_int32 spawnPart, bool reset);
    // Packet 80: the generator's character died or was removed.
    void SendDeath(zk_uint8 index, bool deathFlag);
    // Packet 81: the record was reset to its spawn point by request.
    void SendResetToSpawn(zk_uint8 index);

    // One received packet (types outside 77..81 and packets that fail the checks above are
    // ignored).
    void Receive(zk_uint8 type, const zk_uint8* data, zk_size_t size, const ZKJT::JTPlayerDataHandle& sender);
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override {
        Receive(type, body, size, sender);
    }

    // Packet 79's payload and back; DecodeSpawn is false (out untouched) for a payload of another
    // size or a position that is not finite.
    static void EncodeSpawn(const SpawnPacket& packet, zk_uint8 (&out)[kSpawnPacketSize]);
    static bool DecodeSpawn(const zk_uint8* data, zk_size_t size, SpawnPacket* out);
    // The packets' yaw: trunc(NetWrapAngle(yaw) x 32767 / pi), and value / 32767 x pi; a yaw that
    // is not finite goes as 0.
    static zk_int16 QuantizeYaw(zk_float32 yaw);
    static zk_float32 DequantizeYaw(zk_int16 value);

private:
    // Whether the sender may speak for the bound map's generators.
    static bool IsTrustedSender(const ZKJT::JTPlayerDataHandle& sender);

    EnemyGeneratorManager* m_manager;
    // Bit n: type kFirstType + n is registered by this receiver.
    zk_uint32 m_registeredTypes = 0;
};
