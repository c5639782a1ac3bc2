// Recording stand-ins for the session layer of online play, until it lands (delete each when the
// real one lands):
//   - NetPacketReceiver, the interface a packet type's receiver implements;
//   - NetSessionManager: receiver registration by packet type, the packets sent (kept in order),
//     and, with a peer set, a two-peer loopback that hands each sent packet to the peer's receiver
//     of its type with this session's peer id as the sender; it also answers which peer is the
//     session host and which peer drives which entity;
//   - the network id look-ups NetIdToEntity and NetIdToCharacter (over the online-id table of the
//     net-manager registry, the one NetCharacterToId reads);
//   - NetPitchFromDirection and NetYawFromDirection, the angles packets carry for a direction.
// NetGetSessionManager answers the installed manager, null for offline play. Main thread only.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntity;

// A peer of the session as the session names the sender of a packet (its player-data handle).
using NetPeerId = zk_int32;

class NetPacketReceiver {
public:
    virtual ~NetPacketReceiver();
    // One packet of a registered type: its body of size bytes from the sending peer.
    virtual void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) = 0;
};

class NetSessionManager {
public:
    struct SentPacket {
        zk_uint8 type = 0;
        std::vector<zk_uint8> body;
    };

    // False for a type listed in refusedTypes or one that already has a receiver.
    bool RegisterReceiver(zk_uint8 type, zk_int32 mode, NetPacketReceiver* receiver);
    void UnregisterReceiver(zk_uint8 type);
    // Kept in sent; with a peer, its receiver of the type gets the body from localPeer. Answers
    // sendResult.
    bool SendPacket(zk_uint8 type, const void* body, zk_size_t size);
    NetPacketReceiver* FindReceiver(zk_uint8 type) const;

    bool IsHost(NetPeerId peer) const { return peer == hostPeer; }
    // Whether the peer drives the entity (listed in driven).
    bool IsDrivenByPeer(const GameEntity* entity, NetPeerId peer) const;

    std::map<zk_uint8, NetPacketReceiver*> receivers;
    std::vector<zk_uint8> refusedTypes;
    // The types unregistered, in order.
    std::vector<zk_uint8> unregistered;
    std::vector<SentPacket> sent;
    bool sendResult = true;
    // The other machine of a two-peer loopback (may be this one), or null.
    NetSessionManager* peer = nullptr;
    NetPeerId localPeer = 1;
    NetPeerId hostPeer = 1;
    std::vector<std::pair<NetPeerId, const GameEntity*>> driven;
};

NetSessionManager* NetGetSessionManager();
void NetSetSessionManager(NetSessionManager* session);

// The entity of a network id (an online id), or null; NetIdToCharacter answers it as a character.
GameEntity* NetIdToEntity(zk_int32 id);
// The network id of any entity of the online-id table (the id NetCharacterToId gives a
// character), 0 for none.
zk_int32 NetEntityToId(const GameEntity* entity);
CharacterCtrl* NetIdToCharacter(zk_int32 id);
// atan2(y, sqrt(x² + z²)) and atan2(x, z), each in [-pi, pi].
zk_float32 NetPitchFromDirection(const Vector4& direction);
zk_float32 NetYawFromDirection(const Vector4& direction);
