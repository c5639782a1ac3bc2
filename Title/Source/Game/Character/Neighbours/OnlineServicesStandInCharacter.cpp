/*
 * Passes packets between session managers inside one process and translates between entities and
 * online ids. SendPacket records the packet and then, with a peer set, calls the peer's receiver
 * before it returns, so a receiver runs inside the sender's call. The managers keep plain receiver
 * pointers, so a receiver must be unregistered before it is destroyed.
 */
#include "Title/Source/Game/Character/Neighbours/OnlineServicesStandInCharacter.h"

#include <algorithm>

#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/ChrNetworkStandIns.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectStandIns.h"

namespace NetSessionStandInsDetail {

NetSessionManager*& Installed() {
    // Starts null, so play counts as offline until NetSetSessionManager writes through the
    // returned reference.
    static NetSessionManager* session = nullptr;
    return session;
}

}  // namespace NetSessionStandInsDetail

NetPacketReceiver::~NetPacketReceiver() = default;

bool NetSessionManager::RegisterReceiver(zk_uint8 type, zk_int32 mode, NetPacketReceiver* receiver) {
    (void)mode;
    // A second receiver for a type is refused and the first one stays.
    if (!receiver || receivers.count(type) != 0) return false;
    if (std::find(refusedTypes.begin(), refusedTypes.end(), type) != refusedTypes.end()) return false;
    receivers[type] = receiver;
    return true;
}

void NetSessionManager::UnregisterReceiver(zk_uint8 type) {
    receivers.erase(type);
    // Noted even when the type had no receiver.
    unregistered.push_back(type);
}

bool NetSessionManager::SendPacket(zk_uint8 type, const void* body, zk_size_t size) {
    SentPacket packet;
    packet.type = type;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(body);
    // A null body gives an empty packet, whatever size says.
    if (bytes) packet.body.assign(bytes, bytes + size);
    sent.push_back(packet);
    // The receiver reads the local packet, not the entry in sent: if it sends in turn on this
    // manager, sent may grow and move its entries.
    if (peer)
        if (NetPacketReceiver* receiver = peer->FindReceiver(type))
            receiver->OnReceivePacket(type, packet.body.data(), packet.body.size(), localPeer);
    return sendResult;
}

NetPacketReceiver* NetSessionManager::FindReceiver(zk_uint8 type) const {
    const auto found = receivers.find(type);
    return found != receivers.end() ? found->second : nullptr;
}

bool NetSessionManager::IsDrivenByPeer(const GameEntity* entity, NetPeerId peer) const {
    // A null entity is never driven, even if a pair in the list holds null.
    for (const auto& entry : driven)
        if (entry.first == peer && entry.second == entity) return entity != nullptr;
    return false;
}

NetSessionManager* NetGetSessionManager() {
    return NetSessionStandInsDetail::Installed();
}

void NetSetSessionManager(NetSessionManager* session) {
    NetSessionStandInsDetail::Installed() = session;
}

GameEntity* NetIdToEntity(zk_int32 id) {
    // 0 means no entity, the same value NetEntityToId answers when it finds none.
    return id != 0 ? NetGetCharacterByOnlineId(id) : nullptr;
}

zk_int32 NetEntityToId(const GameEntity* entity) {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    if (!registry || !entity) return 0;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.entity == entity) return entry.id;
    return 0;
}

CharacterCtrl* NetIdToCharacter(zk_int32 id) {
    return CharacterCtrl::CastFrom(NetIdToEntity(id));
}

// The one angle convention of every packet: the sync record's.
zk_float32 NetPitchFromDirection(const Vector4& d) {
    return ChrSyncRecord::PitchOf(d.x, d.y, d.z);
}

zk_float32 NetYawFromDirection(const Vector4& d) {
    return ChrSyncRecord::YawOf(d.x, d.z);
}
