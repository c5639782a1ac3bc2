/*
 * Converts between live characters and the id words that name them in packets, packs placements
 * into eight bytes, and asks the session which machine drives a character. A sender takes an id
 * from ToNetCharacterId, lays out its body with the store functions and hands it to SendToAll; a
 * receiver resolves the id and asks IsSentByOwner before it applies anything. The generator
 * look-up override is the only state kept here. Session, player table and game world are fetched
 * anew on each call, and a missing one gives a null or false result.
 */
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace ChrPacketWire {

// Packing and unpacking share this scale, so both ends must agree on it: an int16 then spans about
// -1024 to 1023.97 metres in steps of 3.125 cm.
constexpr zk_float32 kPlacementUnitsPerMetre = 32.0f;
constexpr zk_float32 kPlacementPi = 3.1415927f;

zk_int32 ToNetCharacterId(const CharacterCtrl* character) {
    return NetGetCharacterRef(character);
}

CharacterCtrl* FromNetCharacterId(zk_int32 id) {
    return id != 0 ? CharacterCtrl::CastFrom(NetGetEntityByRef(id)) : nullptr;
}

EnemyGeneratorCtrl* (*g_generatorLookUp)(zk_int32 enemyId) = nullptr;

void SetGeneratorLookUp(EnemyGeneratorCtrl* (*lookUp)(zk_int32 enemyId)) { g_generatorLookUp = lookUp; }

EnemyGeneratorCtrl* FromNetGeneratorId(zk_int32 id) {
    if (id <= 0) return nullptr;
    // The mask keeps bits 0-13, so higher bits of the word do not affect the match: 0x4005 looks
    // up enemy 5.
    const zk_int32 enemyId = static_cast<zk_int32>(static_cast<zk_uint32>(id) & 0x3FFFu);
    // An installed look-up replaces the block walk entirely, a null answer included, and needs no
    // game world.
    if (g_generatorLookUp != nullptr) return g_generatorLookUp(enemyId);
    GameWorld* game = GetGameWorld();
    const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    if (generators == nullptr) return nullptr;
    for (zk_int32 slot = 0; slot < static_cast<zk_int32>(GameEntityHandle::kGeneratorBlockCount); ++slot) {
        const EnemyGeneratorAreaCtrl* block = generators->GetAreaCtrlAt(slot);
        if (EnemyGeneratorCtrl* generator = block != nullptr ? block->FindGenerator(enemyId) : nullptr) return generator;
    }
    return nullptr;
}

// The sign is not looked at: -1 gives 0x3FFF, so the result means an enemy only for a positive
// word.
zk_uint16 EnemyIdOf(zk_int32 id) {
    return static_cast<zk_uint16>(static_cast<zk_uint32>(id) & 0x3FFFu);
}

// Map blocks carry no origin of their own yet: positions are relative to the world's.
zk_int16 PackCoordinate(zk_float32 metres) {
    // NaN would pass both range tests below, and converting it to an integer is undefined, so it
    // is caught first.
    if (!std::isfinite(metres)) return 0;
    const zk_float32 units = std::trunc(metres * kPlacementUnitsPerMetre);
    // The clamp comes before the cast because a float outside the int16 range has no defined
    // conversion. 1.99 metres gives 63.68, cut to 63; 2000 metres gives 64000, held at 32767.
    if (units >= 32767.0f) return 32767;
    if (units <= -32768.0f) return -32768;
    return static_cast<zk_int16>(units);
}

NetPackedPlacement PackPlacement(const Vector4& position, zk_float32 angle) {
    NetPackedPlacement placement;
    placement.x = PackCoordinate(position.x);
    placement.y = PackCoordinate(position.y);
    placement.z = PackCoordinate(position.z);
    const zk_float32 wrapped = std::isfinite(angle) ? NetWrapAngle(angle) : 0.0f;
    // Half a turn maps to 32767 and a quarter turn to 16383 (16383.5 with its fraction cut).
    // Without the wrap a larger angle would not fit the int16.
    placement.angle = static_cast<zk_int16>(wrapped / kPlacementPi * 32767.0f);
    return placement;
}

void WritePlacement(const NetPackedPlacement& placement, zk_uint8* out) {
    // The unsigned casts keep the bit pattern: -2 is stored as FE FF, and the cast back in
    // ReadPlacement restores the sign. The offsets must match the ones there.
    ZKUT::StoreLittleEndian16(out + 0, static_cast<zk_uint16>(placement.x));
    ZKUT::StoreLittleEndian16(out + 2, static_cast<zk_uint16>(placement.y));
    ZKUT::StoreLittleEndian16(out + 4, static_cast<zk_uint16>(placement.z));
    ZKUT::StoreLittleEndian16(out + 6, static_cast<zk_uint16>(placement.angle));
}

NetPackedPlacement ReadPlacement(const zk_uint8* in) {
    NetPackedPlacement placement;
    placement.x = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + 0));
    placement.y = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + 2));
    placement.z = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + 4));
    placement.angle = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + 6));
    return placement;
}

void UnpackPlacement(const NetPackedPlacement& placement, Vector4* position, zk_float32* angle) {
    // Either output may be null when the caller needs just the other. What packing cut off is not
    // recovered: 1.99 metres comes back as 63 / 32 = 1.96875.
    if (position != nullptr)
        *position = {placement.x / kPlacementUnitsPerMetre, placement.y / kPlacementUnitsPerMetre,
                     placement.z / kPlacementUnitsPerMetre, 1.0f};
    if (angle != nullptr) *angle = placement.angle / 32767.0f * kPlacementPi;
}

bool IsSentByOwner(const CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& sender) {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || character == nullptr) return false;
    if (HasGeneratorId(character)) return !IsEnemyOwnedHere(GeneratorIdOf(character));
    const NetPlayerManager* players = NetGetPlayerManager();
    // A character without a generator belongs to a peer only through the player table; without a
    // table the answer is false.
    return players != nullptr && players->IsCharacterOfMember(character, sender);
}

bool IsOwnedHere(const CharacterCtrl* character) {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || character == nullptr) return false;
    if (HasGeneratorId(character)) return IsEnemyOwnedHere(GeneratorIdOf(character));
    const NetPlayerManager* players = NetGetPlayerManager();
    // The same table test as for a peer, with this machine's own handle as the member.
    return players != nullptr && players->IsCharacterOfMember(character, session->GetOwnHandle());
}

bool SendToAll(zk_uint8 type, const void* body, zk_size_t size) {
    INetSessionManager* session = NetGetSessionManager();
    // The size is narrowed to 16 bits, so a body must not exceed 65535 bytes.
    return session != nullptr && session->SendToAll(type, body, static_cast<zk_uint16>(size));
}

void StoreF32(zk_uint8* out, zk_float32 value) {
    zk_uint32 bits = 0;
    // Copying the bytes gets the bit pattern without breaking the aliasing rules; 1.0 is
    // 0x3F800000 and goes out as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    ZKUT::StoreLittleEndian32(out, bits);
}

}  // namespace ChrPacketWire
