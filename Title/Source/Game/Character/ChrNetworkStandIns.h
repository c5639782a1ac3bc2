// Recording stand-ins for the multiplayer services a character's network data and network
// manipulator use, and for the character send functions in front of them:
//   - the peer-to-peer packet manager: a recording sink that keeps every packet (type, source,
//     bytes) and, when a peer manager is set, hands it a copy as the other machine would receive it;
//   - the synchronisation manager: this machine's own synchronisation object and one per remote
//     player, each a byte image with a has-data flag, as the online layer keeps them;
//   - the online ids of characters (both directions), the 16-bit yaw dequantiser and the ownership
//     queries of the enemy synchronisation;
//   - the character network send functions (types 55, 56, 45, 46 and 65, and the local echo of a
//     local player's type-55 messages);
//   - the player status holder that received status notices reach;
//   - the item inventory's count of an item (the item check of held items);
//   - where a character's damage action controller is found (until its action controller holds it).
// They live in the multiplayer registry of the special-effect stand-ins (GetNetManagerRegistry),
// so one installed registry is "online play"; without one every query answers as offline play
// does (no packets, no objects, no ids, every ownership query true).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class GameEntity;

// Packet types of the characters' messages.
enum NetPacketType : zk_int32 {
    kNetPacketLockOnPlayer = 45,
    kNetPacketLockOnCharacter = 46,
    kNetPacketAction = 55,
    kNetPacketShortAction = 56,
    kNetPacketShort = 65,
};

// One packet as the packet manager was handed it.
struct NetPacket {
    zk_int32 type = 0;
    const CharacterCtrl* source = nullptr;
    std::vector<zk_uint8> bytes;
};

class NetPacketManager {
public:
    virtual ~NetPacketManager() = default;
    // Keeps the packet in sent; a peer manager gets a copy in its received list.
    virtual void Send(zk_int32 type, const CharacterCtrl* source, const zk_uint8* data, zk_size_t size);
    // The packets of one type that were sent, in order.
    std::vector<NetPacket> SentOfType(zk_int32 type) const;

    std::vector<NetPacket> sent;
    std::vector<NetPacket> received;
    // The local echo of a local player's type-55 messages (applied on this machine before sending).
    std::vector<NetPacket> echoed;
    // The other machine of a two-peer loopback (not owned), or null.
    NetPacketManager* peer = nullptr;
};

// A synchronisation object: the bytes of one player's per-frame record as the online layer holds
// them, and whether any record ever arrived (or, for the local object, was written).
struct NetSyncObject {
    bool hasData = false;
    std::vector<zk_uint8> data;
};

class NetSyncManager {
public:
    // The object of a remote player (by the player manager's index), or null when there is none.
    NetSyncObject* FindPlayerObject(zk_uint16 playerIndex);
    NetSyncObject local;
    std::map<zk_uint16, NetSyncObject> players;
};

// The online enemy synchronisation's ownership queries of a non-player character.
class NetEnemySync {
public:
    bool IsDrivenLocally(const CharacterCtrl* character) const;
    // The second query: whether this machine may control the character although another owns it.
    bool AllowsLocalControl(const CharacterCtrl* character) const;
    std::vector<const CharacterCtrl*> drivenLocally;
    std::vector<const CharacterCtrl*> locallyControllable;
};

// ---- Queries over the installed registry (offline answers without one)

// True while a registry is installed and marks online play as set up.
bool NetIsOnlineSetUp();
NetPacketManager* NetGetPacketManager();
NetSyncManager* NetGetSyncManager();
NetEnemySync* NetGetEnemySync();
// The character's network id, 0 when it has none.
zk_int32 NetCharacterToId(const CharacterCtrl* character);
// The entity of an online id, or null.
GameEntity* NetGetCharacterByOnlineId(zk_int32 id);
// The fourth 16-bit value of a packed position as radians (value times pi / 32767).
zk_float32 NetDequantizeYaw16(const zk_uint16 (&packed)[4]);
// Ownership: true offline.
bool NetEnemyIsDrivenLocally(const CharacterCtrl* character);
bool NetEnemyAllowsLocalControl(const CharacterCtrl* character);

// ---- The character network send functions

struct ChrNetworkSender {
    // Type 55 to all peers; for a local player (ChrType column 1 = 0) the local echo first.
    static void SendActionMessage(const CharacterCtrl* character, const zk_uint8* data, zk_size_t size);
    // Type 56.
    static void SendShortActionMessage(const CharacterCtrl* character, const zk_uint8* data, zk_size_t size);
    // Type 45 (player characters) or 46.
    static void SendLockOn(const CharacterCtrl* character, zk_int32 type, const zk_uint8* data,
                           zk_size_t size);
    // Type 65.
    static void SendShortPacket(const CharacterCtrl* character, const zk_uint8* data, zk_size_t size);
};

// ---- The player status holder

// What received status notices handed the player status holder: the character (null when the
// notice was not for a local player's character) and the value.
struct PlayerStatusNotice {
    const CharacterCtrl* character = nullptr;
    zk_int32 value = 0;
};
void PlayerStatusHolderReceive(const CharacterCtrl* character, zk_int32 value);
std::vector<PlayerStatusNotice>& GetPlayerStatusNotices();

// ---- The item inventory

struct ItemInventory {
    // How many of the item the local player's inventory holds in the category; 0 for an id below 1.
    static zk_int32 FindItemByCategory(zk_int32 itemId, zk_int32 category);
    // What it holds: (item id, category) entries, each counting once.
    struct Entry {
        zk_int32 itemId = 0;
        zk_int32 category = 0;
    };
    static std::vector<Entry>& Entries();
};

// Forgets the notices and the inventory.
void ResetChrNetworkStandIns();
