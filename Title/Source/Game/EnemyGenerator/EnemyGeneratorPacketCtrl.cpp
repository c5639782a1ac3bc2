/*
 * Turns generator events into byte payloads for types 77 to 81, and applies such payloads to the
 * records of the watched map's block. Outgoing calls pack their arguments and pass through one
 * helper that sends to all members, or does nothing when there is no session. Incoming packets run
 * through a chain of checks in Receive, from type and sender to size and index, before any record
 * is touched. Register must succeed before the session delivers packets here, and the bit mask it
 * fills tells Unregister what to give back. The manager's own methods at the end supply the map
 * test and forward registration.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace EnemyGeneratorPacketCtrlDetail {

constexpr zk_float32 kPi = 3.1415927f;
// The largest zk_int16, so a yaw of pi maps to 32767 and -pi to -32767.
constexpr zk_float32 kYawScale = 32767.0f;
// Offsets of packet 79.
constexpr zk_size_t kSpawnYaw = 12;
constexpr zk_size_t kSpawnIndex = 14;
constexpr zk_size_t kSpawnFlags = 15;
constexpr zk_size_t kSpawnPart = 16;
// One byte; bytes 21 to 23 after it pad the payload to kSpawnPacketSize.
constexpr zk_size_t kSpawnReset = 20;

zk_float32 LoadFloat(const zk_uint8* p) {
    // The bytes are assembled as little-endian first, then memcpy reinterprets the bits. This
    // works for an unaligned p and any host byte order, and avoids the undefined behaviour of a
    // pointer cast.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(p);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
void StoreFloat(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    ZKUT::StoreLittleEndian32(p, bits);
}

// The default covers the three index-only types but also answers 1 for an unknown type, so Receive
// tests the type range before it relies on this.
zk_size_t PayloadSize(zk_uint8 type) {
    switch (type) {
    case EnemyGeneratorPacketCtrl::kSpawn:
        return EnemyGeneratorPacketCtrl::kSpawnPacketSize;
    case EnemyGeneratorPacketCtrl::kDeath:
        return EnemyGeneratorPacketCtrl::kDeathPacketSize;
    default:
        return EnemyGeneratorPacketCtrl::kIndexPacketSize;
    }
}

void LogDropped(zk_uint8 type, const ZKJT::JTPlayerDataHandle& sender, const char* why) {
    char line[160];
    // snprintf cuts a long reason to fit the buffer and still terminates it.
    std::snprintf(line, sizeof(line), "EnemyGeneratorPacketCtrl: packet %d from member %016llx dropped: %s",
                  static_cast<int>(type), static_cast<unsigned long long>(sender.GetSteamId()), why);
    AppLog::Line(line);
}

// The session to send on, or null offline (no network registry or no session manager).
INetSessionManager* SendSession() {
    // The registry is tested first, so the session manager is not asked for while there is no
    // registry.
    return GetNetManagerRegistry() != nullptr ? NetGetSessionManager() : nullptr;
}

void SendIndexed(zk_uint8 type, const zk_uint8* payload, zk_size_t size) {
    if (INetSessionManager* session = SendSession()) session->SendToAll(type, payload, static_cast<zk_uint16>(size));
}

}  // namespace EnemyGeneratorPacketCtrlDetail

EnemyGeneratorPacketCtrl::~EnemyGeneratorPacketCtrl() { Unregister(); }

bool EnemyGeneratorPacketCtrl::Register() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    bool all = true;
    // The loop ends at the first refusal, because all is part of its condition.
    for (zk_uint32 type = kFirstType; type <= kLastType && all; ++type) {
        const zk_uint32 bit = 1u << (type - kFirstType);
        // A type already held is skipped, so a repeated Register call doesn't register it twice.
        // Type 79, for example, is bit 1u << 2 = 4, and all five together make 31.
        if ((m_registeredTypes & bit) != 0) continue;
        all = session->RegisterPacketReceiver(static_cast<zk_uint8>(type),
                                              NetPacketId::MinimumState(static_cast<zk_uint8>(type)), this);
        if (all) m_registeredTypes |= bit;
    }
    // All or nothing: a refusal also gives back types held from an earlier call.
    if (!all) Unregister();
    return all;
}

void EnemyGeneratorPacketCtrl::Unregister() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    for (zk_uint32 type = kFirstType; type <= kLastType; ++type) {
        // Only this receiver's own registrations go: a type another receiver holds stays with it.
        const zk_uint32 bit = 1u << (type - kFirstType);
        if ((m_registeredTypes & bit) != 0) session->UnregisterPacketReceiver(static_cast<zk_uint8>(type));
    }
    m_registeredTypes = 0;
}

void EnemyGeneratorPacketCtrl::SendAlertCleared(zk_uint8 index) {
    EnemyGeneratorPacketCtrlDetail::SendIndexed(kAlertCleared, &index, kIndexPacketSize);
}

void EnemyGeneratorPacketCtrl::SendRespawn(zk_uint8 index) {
    EnemyGeneratorPacketCtrlDetail::SendIndexed(kRespawn, &index, kIndexPacketSize);
}

void EnemyGeneratorPacketCtrl::SendSpawn(const zk_float32 (&position)[3], zk_float32 yaw, zk_uint8 index,
                                         zk_uint8 spawnFlags, zk_int32 spawnPart, bool reset) {
    SpawnPacket packet;
    for (int i = 0; i < 3; ++i) packet.position[i] = position[i];
    packet.yaw = yaw;
    packet.index = index;
    packet.spawnFlags = spawnFlags;
    packet.spawnPart = spawnPart;
    packet.reset = reset;
    zk_uint8 payload[kSpawnPacketSize];
    EncodeSpawn(packet, payload);
    EnemyGeneratorPacketCtrlDetail::SendIndexed(kSpawn, payload, sizeof(payload));
}

void EnemyGeneratorPacketCtrl::SendDeath(zk_uint8 index, bool deathFlag) {
    const zk_uint8 payload[kDeathPacketSize] = {index, static_cast<zk_uint8>(deathFlag ? 1 : 0)};
    EnemyGeneratorPacketCtrlDetail::SendIndexed(kDeath, payload, sizeof(payload));
}

void EnemyGeneratorPacketCtrl::SendResetToSpawn(zk_uint8 index) {
    EnemyGeneratorPacketCtrlDetail::SendIndexed(kResetToSpawn, &index, kIndexPacketSize);
}

bool EnemyGeneratorPacketCtrl::IsTrustedSender(const ZKJT::JTPlayerDataHandle& sender) {
    if (NetGetSessionManager() == nullptr) return false;
    // The bound map is the world of the session's host: only the host speaks for it.
    return NetIsSessionHost(sender);
}

void EnemyGeneratorPacketCtrl::Receive(zk_uint8 type, const zk_uint8* data, zk_size_t size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace EnemyGeneratorPacketCtrlDetail;
    // This test and the next return without a log line; later refusals that concern the packet
    // itself are logged.
    if (type < kFirstType || type > kLastType) return;
    NetSummonManager* summons = NetGetSummonManager();
    if (m_manager == nullptr || GetNetManagerRegistry() == nullptr || summons == nullptr) return;
    if (!IsTrustedSender(sender)) {
        LogDropped(type, sender, "the sender does not own the bound map");
        return;
    }
    // The exact size is settled before any byte is read, which is what allows data[0] and, for
    // kDeath, data[1] below.
    if (data == nullptr || size != PayloadSize(type)) {
        LogDropped(type, sender, "a payload of the wrong size");
        return;
    }
    // Stays -1 if GetWatchedId writes nothing.
    zk_int32 mapId = -1;
    summons->GetWatchedId(mapId);
    EnemyGeneratorAreaChrStatus* block = m_manager->GetBlock(mapId);
    if (block == nullptr) return;
    SpawnPacket spawn;
    // Decoding comes before the index lookup because a spawn carries its index at byte 14; its
    // byte 0 belongs to the x position.
    if (type == kSpawn && !DecodeSpawn(data, size, &spawn)) {
        LogDropped(type, sender, "a position that is not finite");
        return;
    }
    const zk_uint32 index = type == kSpawn ? spawn.index : data[0];
    EnemyGeneratorChrRecord* record = block->GetRecord(index);
    if (record == nullptr) {
        LogDropped(type, sender, "an index beyond the block");
        return;
    }
    // May be null. Respawn, spawn and death need the generator and return without it, while the
    // other two types work on the record alone.
    EnemyGeneratorCtrl* generator = record->GetGenerator();
    switch (type) {
    case kAlertCleared:
        // The character has no special behaviour control yet, whose cleared-alert flag would be set.
        record->alertByte = 0;
        break;
    case kRespawn:
        if (generator == nullptr) return;
        m_manager->OnCharacterDead(generator, false, false);
        generator->Replace();
        record->Reset();
        break;
    case kSpawn: {
        if (generator == nullptr) return;
        const Vector4 position{spawn.position[0], spawn.position[1], spawn.position[2], 1.0f};
        // A turn about the y axis as a quaternion (x, y, z, w) takes the half angle: yaw pi/2
        // gives about (0, 0.707, 0, 0.707).
        const zk_float32 half = spawn.yaw * 0.5f;
        const Vector4 rotation{0.0f, std::sin(half), 0.0f, std::cos(half)};
        // The part is stored on the record before the spawn is requested. The cast keeps the
        // handle's 32 bits unchanged, even when the signed value is negative.
        record->SetSpawnPart(GameEntityHandle(static_cast<zk_uint32>(spawn.spawnPart)));
        m_manager->RequestSpawn(generator, spawn.spawnFlags, position, rotation, spawn.reset, false);
        break;
    }
    case kDeath:
        if (generator == nullptr) return;
        m_manager->OnCharacterDead(generator, data[1] != 0, false);
        break;
    case kResetToSpawn:
        // A record that has a character here is left as it is.
        if (record->GetCharacter() == nullptr) record->ResetToSpawnPoint();
        break;
    default:
        break;
    }
}

void EnemyGeneratorPacketCtrl::EncodeSpawn(const SpawnPacket& packet, zk_uint8 (&out)[kSpawnPacketSize]) {
    using namespace EnemyGeneratorPacketCtrlDetail;
    // Clears the spare bytes too, so no uninitialised stack data is sent.
    std::memset(out, 0, sizeof(out));
    for (int i = 0; i < 3; ++i) StoreFloat(out + 4 * i, packet.position[i]);
    ZKUT::StoreLittleEndian16(out + kSpawnYaw, static_cast<zk_uint16>(QuantizeYaw(packet.yaw)));
    out[kSpawnIndex] = packet.index;
    out[kSpawnFlags] = packet.spawnFlags;
    ZKUT::StoreLittleEndian32(out + kSpawnPart, static_cast<zk_uint32>(packet.spawnPart));
    out[kSpawnReset] = packet.reset ? 1 : 0;
}

bool EnemyGeneratorPacketCtrl::DecodeSpawn(const zk_uint8* data, zk_size_t size, SpawnPacket* out) {
    using namespace EnemyGeneratorPacketCtrlDetail;
    if (data == nullptr || out == nullptr || size != kSpawnPacketSize) return false;
    // Read into a local first, so a rejected position leaves *out unchanged.
    const zk_float32 position[3] = {LoadFloat(data), LoadFloat(data + 4), LoadFloat(data + 8)};
    for (zk_float32 v : position)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 3; ++i) out->position[i] = position[i];
    // The cast to zk_int16 brings the sign back: -16383 travels as 0xC001.
    out->yaw = DequantizeYaw(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(data + kSpawnYaw)));
    out->index = data[kSpawnIndex];
    out->spawnFlags = data[kSpawnFlags];
    out->spawnPart = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + kSpawnPart));
    out->reset = data[kSpawnReset] != 0;
    return true;
}

zk_int16 EnemyGeneratorPacketCtrl::QuantizeYaw(zk_float32 yaw) {
    using namespace EnemyGeneratorPacketCtrlDetail;
    // Converting a NaN or infinity to an integer would be undefined.
    if (!std::isfinite(yaw)) return 0;
    // The wrapped angle lies in [-pi, pi]; the clamp only guards the last bit of rounding.
    zk_float32 scaled = NetWrapAngle(yaw) * kYawScale / kPi;
    if (scaled > kYawScale) scaled = kYawScale;
    if (scaled < -kYawScale) scaled = -kYawScale;
    // The cast truncates toward zero: pi/2 scales to about 16383.5 and is sent as 16383, which
    // decodes to about 1.57075.
    return static_cast<zk_int16>(scaled);
}

zk_float32 EnemyGeneratorPacketCtrl::DequantizeYaw(zk_int16 value) {
    using namespace EnemyGeneratorPacketCtrlDetail;
    // An input of -32768, which QuantizeYaw never produces, decodes to slightly below -pi.
    return static_cast<zk_float32>(value) / kYawScale * kPi;
}

// ---- The manager's side of the packets

bool EnemyGeneratorManager::IsBoundMap(zk_int32 mapId) const {
    // Offline, every map counts as bound, and the same holds online without a summon manager.
    if (!NetIsOnlineSetUp()) return true;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return true;
    zk_int32 bound = -1;
    summons->GetWatchedId(bound);
    return bound == mapId;
}

// False without a packet controller as well as when registration fails.
bool EnemyGeneratorManager::RegisterPackets() { return m_packetCtrl != nullptr && m_packetCtrl->Register(); }

void EnemyGeneratorManager::UnregisterPackets() {
    if (m_packetCtrl != nullptr) m_packetCtrl->Unregister();
}
