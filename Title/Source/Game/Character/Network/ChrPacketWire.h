// The wire conventions every character packet shares: the character id word (NetCharacterId), the
// packed placement of a position and a facing, the owner test that decides whether a peer may
// speak for a character, and the send through the session. All reads are bounded by the caller's
// size check; these functions read exactly the bytes they name.
//
// Main thread only; every call is O(1) apart from the reference look-ups (the player table's three
// entries, the character list, the loaded generator blocks).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class CharacterCtrl;
class EnemyGeneratorCtrl;
struct Vector4;

namespace ChrPacketWire {

// A position and facing as three int16 coordinates in 1/32 units relative to the origin of the
// current map block, then an int16 angle a (a / 32767 * pi radians).
struct NetPackedPlacement {
    static constexpr zk_size_t kSize = 8;
    zk_int16 x = 0;
    zk_int16 y = 0;
    zk_int16 z = 0;
    zk_int16 angle = 0;
};

// The character's id word: negative for a network player, positive for a generated character, 0
// for none.
zk_int32 ToNetCharacterId(const CharacterCtrl* character);
// The character of an id word, or null (0, an unknown id or an entity that is not a character).
CharacterCtrl* FromNetCharacterId(zk_int32 id);

// The enemy generator a positive id word names while its character is absent: a generated
// character's id word is its generator's 14-bit id (bits 8-21 of its packed origin), so the first
// loaded generator block holding a generator of that id; null for other words.
EnemyGeneratorCtrl* FromNetGeneratorId(zk_int32 id);
// Replaces the generator look-up (tests that hold generators outside a loaded block; null: the
// game's generator manager).
void SetGeneratorLookUp(EnemyGeneratorCtrl* (*lookUp)(zk_int32 enemyId));
// The 14-bit enemy id of a generated character's id word, as the online enemy synchronisation
// knows it.
zk_uint16 EnemyIdOf(zk_int32 id);

// Coordinates are rounded toward zero and held inside the int16 range; a non-finite value packs
// as 0. The angle is wrapped into -pi..pi first.
NetPackedPlacement PackPlacement(const Vector4& position, zk_float32 angle);
void WritePlacement(const NetPackedPlacement& placement, zk_uint8* out);
NetPackedPlacement ReadPlacement(const zk_uint8* in);
// The world position (w = 1) and the facing angle of a packed placement.
void UnpackPlacement(const NetPackedPlacement& placement, Vector4* position, zk_float32* angle);

// Whether the peer may speak for the character: an enemy of a generator when the online enemy
// synchronisation says another machine owns it, any other character when the session lists the
// peer as the one that drives it. False without a session or character.
bool IsSentByOwner(const CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& sender);
// Whether this machine drives the character (the receiver of a damage sent to its owner).
bool IsOwnedHere(const CharacterCtrl* character);

// The body to all peers; false without a session or when the send fails.
bool SendToAll(zk_uint8 type, const void* body, zk_size_t size);

// A little-endian float at the bytes (the integers go through ZKByteOrder's stores).
void StoreF32(zk_uint8* out, zk_float32 value);

}  // namespace ChrPacketWire
