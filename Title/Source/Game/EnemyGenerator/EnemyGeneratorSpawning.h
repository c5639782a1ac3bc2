// The manager's services that create a generator's character and look at the floor: the creation
// record built from a generator and its record, the creation itself through the character
// manager, the re-creation of an absent character from its record, the alive limit of the
// observed map part and the floor ray. Free functions so that the manager's members (which add
// their own checks and counts: IsGeneratorReady, spawnsThisFrame, aliveCount) and tests call the
// same code.
//
// Main thread only. Each call is a handful of reads plus, for the creation, the character
// manager's work and, for the ray, one physics query.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrCreateRequests.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class EnemyGeneratorCtrl;
class EnemyGeneratorChrRecord;
class GameEntity;

namespace EnemyGeneratorSpawning {

inline constexpr zk_uint8 kDefaultMaxAlive = 15;
// spawnFlags bits: 0 a fresh spawn (the record has no state), 1 and 2 handed to the creation.
inline constexpr zk_uint8 kSpawnFresh = 0x01;
inline constexpr zk_uint8 kSpawnFlag1 = 0x02;
inline constexpr zk_uint8 kSpawnFlag2 = 0x04;

// The creation record of the generator's character at the position and rotation (the order of
// the character manager's request: see the .cpp for which field carries what).
CharacterCreateRequest BuildCreateRequest(const EnemyGeneratorChrRecord& record, const EnemyGeneratorCtrl& generator,
                                          const Vector4& position, const Vector4& rotation, zk_uint8 spawnFlags);

// Creates the record's character: null when the record or the generator is missing, the record's
// character lives, or it died by a remote report and its death action is over; needs the
// character manager, both rows and the character parameter row. On success the character keeps
// the packed origin, a fresh spawn clears the record's script and hit counters, kind 5 dresses
// its armour from global event values 240..243, controlFlags bit 3 adds the spawn alert effect,
// and the record attaches the character. The caller counts the creation.
CharacterCtrl* CreateCharacter(EnemyGeneratorChrRecord* record, EnemyGeneratorCtrl* generator,
                               const Vector4& position, const Vector4& rotation, const GameEntityHandle& spawnPart,
                               zk_uint8 spawnFlags);

// CreateCharacter at the record's position (w = 1) and yaw, on its spawn part, fresh exactly when
// the record has no state.
CharacterCtrl* SpawnFromRecord(EnemyGeneratorChrRecord* record);

// Byte 2 of the data of the observed part's brightness component, or 15 when the part or the
// component is missing.
zk_uint8 ComputeMaxAlive(const GameEntityHandle& observedPart);

// A ray from position + (0, up, 0) by (0, -length, 0) through the physics world (filter 31): the
// map entity hit (null when nothing is hit or there is no world); out takes the hit point.
GameEntity* CastDown(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length);

}  // namespace EnemyGeneratorSpawning
