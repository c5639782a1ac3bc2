// The creation record of a generator's character, built from the generator and its record: what
// EnemyGeneratorManager::CreateCharacter hands the character manager (its members CreateCharacter,
// SpawnFromRecord, UpdateMaxAlive and CastDown live in EnemyGeneratorSpawning.cpp beside it).
// Main thread only; a handful of reads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"

class EnemyGeneratorCtrl;
class EnemyGeneratorChrRecord;
class MapEntity;

namespace EnemyGeneratorSpawning {

// spawnFlags bits: 0 a fresh spawn (the record has no state), 1 and 2 handed to the creation.
inline constexpr zk_uint32 kSpawnFresh = 0x01;
inline constexpr zk_uint32 kSpawnFlag1 = 0x02;
inline constexpr zk_uint32 kSpawnFlag2 = 0x04;

// The creation record of the generator's character at the position and rotation (the order of
// the character manager's request: see the .cpp for which field carries what).
CharacterCreateRequest BuildCreateRequest(const EnemyGeneratorChrRecord& record, const EnemyGeneratorCtrl& generator,
                                          const Vector4& position, const Vector4& rotation, zk_uint32 spawnFlags);

// The floor ray of the manager's CastDown: from position + (0, up, 0) by (0, -length, 0) through
// the game's physics world with filter 31; the map entity hit (null when nothing is hit or there
// is no world) and out the hit point. One physics query.
MapEntity* CastDown(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length);
// The same ray: out takes the hit point of whatever it hits; whether something was hit.
bool DropToFloor(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length);

}  // namespace EnemyGeneratorSpawning
