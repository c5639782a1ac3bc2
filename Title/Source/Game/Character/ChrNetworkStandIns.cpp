/*
 * Carries character messages from the send functions to a recording packet manager, and answers
 * online queries from the installed registry. The manager getters first ask NetIsOnlineSetUp, so
 * without online play they give null and the senders drop their message. The id lookups need only
 * a registry, not the online flag. Status notices and inventory entries live apart from the
 * registry, in function-local static lists that last until ResetChrNetworkStandIns clears them.
 */
#include "Title/Source/Game/Character/ChrNetworkStandIns.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectStandIns.h"

namespace ChrNetworkStandInsDetail {

constexpr double kPi = 3.14159265358979323846;

bool Contains(const std::vector<const CharacterCtrl*>& list, const CharacterCtrl* character) {
    return std::find(list.begin(), list.end(), character) != list.end();
}

// Common path of the senders that need no local echo. Offline play or null data ends here quietly,
// so callers need not check for either.
void Send(zk_int32 type, const CharacterCtrl* character, const zk_uint8* data, zk_size_t size) {
    NetPacketManager* packets = NetGetPacketManager();
    if (packets == nullptr || data == nullptr) return;
    packets->Send(type, character, data, size);
}

}  // namespace ChrNetworkStandInsDetail

void NetPacketManager::Send(zk_int32 type, const CharacterCtrl* source, const zk_uint8* data,
                            zk_size_t size) {
    NetPacket packet;
    packet.type = type;
    packet.source = source;
    packet.bytes.assign(data, data + size);
    // The peer's copy has to be made first, because the next line moves the packet's bytes away.
    // The peer's list is filled directly, not through its Send, so two managers that are each
    // other's peer do not loop.
    if (peer != nullptr) peer->received.push_back(packet);
    sent.push_back(static_cast<NetPacket&&>(packet));
}

// Returns copies, so the result stays valid when later sends grow the list.
std::vector<NetPacket> NetPacketManager::SentOfType(zk_int32 type) const {
    std::vector<NetPacket> out;
    for (const NetPacket& packet : sent)
        if (packet.type == type) out.push_back(packet);
    return out;
}

// The pointer leads into the map itself: writes through it change the stored object, and it holds
// until that player's entry is erased.
NetSyncObject* NetSyncManager::FindPlayerObject(zk_uint16 playerIndex) {
    auto it = players.find(playerIndex);
    return it != players.end() ? &it->second : nullptr;
}

bool NetEnemySync::IsDrivenLocally(const CharacterCtrl* character) const {
    return ChrNetworkStandInsDetail::Contains(drivenLocally, character);
}

bool NetEnemySync::AllowsLocalControl(const CharacterCtrl* character) const {
    return ChrNetworkStandInsDetail::Contains(locallyControllable, character);
}

bool NetIsOnlineSetUp() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr && registry->onlineSetUp;
}

NetPacketManager* NetGetPacketManager() {
    return NetIsOnlineSetUp() ? GetNetManagerRegistry()->packetManager : nullptr;
}

NetSyncManager* NetGetSyncManager() {
    return NetIsOnlineSetUp() ? GetNetManagerRegistry()->syncManager : nullptr;
}

NetEnemySync* NetGetEnemySync() {
    return NetIsOnlineSetUp() ? GetNetManagerRegistry()->enemySync : nullptr;
}

// Searches the list in order and the first match wins. An entry whose id is 0 cannot be told from
// a character without one.
zk_int32 NetCharacterToId(const CharacterCtrl* character) {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr || character == nullptr) return 0;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.entity == character) return entry.id;
    return 0;
}

GameEntity* NetGetCharacterByOnlineId(zk_int32 id) {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr) return nullptr;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.id == id) return entry.entity;
    return nullptr;
}

zk_float32 NetDequantizeYaw16(const zk_uint16 (&packed)[4]) {
    // The value is read as signed before scaling: 16384 gives about pi / 2, and 49153 becomes
    // -16383, about -pi / 2. The product is formed in double and narrowed only at the end.
    return static_cast<zk_float32>(static_cast<zk_int16>(packed[3]) *
                                   (ChrNetworkStandInsDetail::kPi / 32767.0));
}

bool NetEnemyIsDrivenLocally(const CharacterCtrl* character) {
    const NetEnemySync* sync = NetGetEnemySync();
    // A missing synchronisation object counts as local ownership, also when online play is set up
    // but its registry holds none. Once there is one, only listed characters are driven locally.
    return sync == nullptr || sync->IsDrivenLocally(character);
}

bool NetEnemyAllowsLocalControl(const CharacterCtrl* character) {
    const NetEnemySync* sync = NetGetEnemySync();
    return sync == nullptr || sync->AllowsLocalControl(character);
}

void ChrNetworkSender::SendActionMessage(const CharacterCtrl* character, const zk_uint8* data,
                                         zk_size_t size) {
    NetPacketManager* packets = NetGetPacketManager();
    if (packets == nullptr || data == nullptr) return;
    // Only a character with the local player role gets an echo; a null character skips the role
    // lookup but its message is still sent. The echo is stored before the send, with its own copy
    // of the bytes.
    if (character != nullptr && ChrType::GetRole(character->GetChrType()) == kChrTypeRoleLocalPlayer) {
        NetPacket echo;
        echo.type = kNetPacketAction;
        echo.source = character;
        echo.bytes.assign(data, data + size);
        packets->echoed.push_back(static_cast<NetPacket&&>(echo));
    }
    packets->Send(kNetPacketAction, character, data, size);
}

void ChrNetworkSender::SendShortActionMessage(const CharacterCtrl* character, const zk_uint8* data,
                                              zk_size_t size) {
    ChrNetworkStandInsDetail::Send(kNetPacketShortAction, character, data, size);
}

void ChrNetworkSender::SendLockOn(const CharacterCtrl* character, zk_int32 type, const zk_uint8* data,
                                  zk_size_t size) {
    ChrNetworkStandInsDetail::Send(type, character, data, size);
}

void ChrNetworkSender::SendShortPacket(const CharacterCtrl* character, const zk_uint8* data, zk_size_t size) {
    ChrNetworkStandInsDetail::Send(kNetPacketShort, character, data, size);
}

std::vector<PlayerStatusNotice>& GetPlayerStatusNotices() {
    static std::vector<PlayerStatusNotice> notices;
    return notices;
}

// A null character is kept as it is, so a notice for nobody still shows in the list.
void PlayerStatusHolderReceive(const CharacterCtrl* character, zk_int32 value) {
    GetPlayerStatusNotices().push_back({character, value});
}

zk_int32 ItemInventory::FindItemByCategory(zk_int32 itemId, zk_int32 category) {
    if (itemId < 1) return 0;
    zk_int32 count = 0;
    // Counts entries, not a stored quantity: three equal entries of item and category give 3.
    for (const Entry& entry : Entries())
        if (entry.itemId == itemId && entry.category == category) ++count;
    return count;
}

std::vector<ItemInventory::Entry>& ItemInventory::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

namespace ChrNetworkStandInsDetail {}  // namespace ChrNetworkStandInsDetail

// Leaves the registry alone, so its packets, ids and synchronisation objects survive this call.
void ResetChrNetworkStandIns() {
    GetPlayerStatusNotices().clear();
    ItemInventory::Entries().clear();
}
