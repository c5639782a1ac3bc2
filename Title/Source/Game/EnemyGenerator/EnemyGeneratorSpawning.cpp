/*
 * Turns a generator's saved record into a live character. SpawnFromRecord takes the pose and flags
 * from the record and passes them to CreateCharacter, which checks that a spawn is allowed, has
 * BuildCreateRequest fill the request, hands it to the character manager and then ties the result
 * to the record. The manager's spawn counters move only once that has succeeded. Separate helpers
 * find the ground under a point and take the alive limit from the observed map part.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"

#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyGeneratorSpawningDetail {

constexpr zk_int32 kSpawnAlertEffect = 91320030;
constexpr zk_uint8 kSpawnAlertSourceKind = 2;
constexpr zk_uint8 kArmourKind = 5;
constexpr zk_uint8 kTeamFlagKind = 6;
// Brings stateFlags bits 6 and 7 down to bits 0 and 1; 0xC1 becomes 3.
constexpr zk_uint8 kStateBitsShift = 6;

// The armour a generator of the armour kind dresses its character in: the event equipment of
// global event values 240..243 over the set's own entries.
void ApplyGlobalValueArmour(EquipData* equipment) {
    // Without equipment, a set or an event manager the character keeps what it wears.
    EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
    if (set == nullptr || GetEventManagerOfGame() == nullptr) return;
    // The whole set is copied before anything is written, so the event equipment is worked out
    // from the unmodified entries.
    EquipSetEntry current[kEquipSlotCount];
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) current[slot] = set->GetEntry(slot);
    EquipSetEntry dressed[kEquipSlotCount];
    ApplyEventEquipment(dressed, current);
    // Writes back just the slots whose parameter id or item type changed; a difference in any
    // other part of an entry is ignored.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        if (dressed[slot].ref.paramId != current[slot].ref.paramId || dressed[slot].ref.itemType != current[slot].ref.itemType)
            set->SetSlotItem(slot, dressed[slot]);
}

}  // namespace EnemyGeneratorSpawningDetail

namespace EnemyGeneratorSpawning {

// The generator's creation record in the character manager's request, field by field:
// characterId the character row's parameter id; value2 the starting hit points; value3 the
// record's alert byte (sign-extended); aiValues 0-2 the row's two AI ids and createValue; value4
// siblingGroup; parameter bytes 1-4 the low byte of chrRowId, createByte2, the weapon slot and the
// death kind; phantomType the mode flags (a phantom kind's multiplay type); parameter bytes 5-6
// the capped cycle value and stateFlags bits 6-7; allSlots spawn flag bit 1; parameter byte 7
// spawn flag bit 2 (or an alerted record whose row asks for it); usePlayerSlot mode column 1;
// teamFlag kind 6; lockOnValue the lock target; sharedObject the record's status effects; value5
// the packed origin. The fourth AI value, the generator itself in a 32-bit process, stays 0: a
// character finds its generator through the packed origin.
CharacterCreateRequest BuildCreateRequest(const EnemyGeneratorChrRecord& record, const EnemyGeneratorCtrl& generator,
                                          const Vector4& position, const Vector4& rotation, zk_uint32 spawnFlags) {
    using namespace EnemyGeneratorSpawningDetail;
    CharacterCreateRequest request;
    request.position = position;
    request.orientation = rotation;
    const void* chrRow = generator.GetChrRow();
    const void* param = generator.GetParam();
    // A missing row leaves the request's defaults in place. CreateCharacter refuses such
    // generators beforehand, so this matters to direct callers.
    if (chrRow != nullptr) {
        request.characterId = ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId);
        request.aiValues[0] = ReadRow(chrRow, EnemyGeneratorChrRow::kAiId1);
        request.aiValues[1] = ReadRow(chrRow, EnemyGeneratorChrRow::kAiId2);
    }
    const bool fresh = (spawnFlags & kSpawnFresh) != 0;
    // A fresh spawn sends -1 unless the record asks to keep its hit points. Otherwise negatives
    // are raised to 0, so a stored value cannot be mistaken for -1: 350 stays 350 and -20 becomes
    // 0.
    if (fresh && (record.controlFlags & EnemyGeneratorChrRecord::kKeepHitPoints) == 0)
        request.value2 = -1;
    else
        request.value2 = record.hitPoints > 0 ? record.hitPoints : 0;
    request.value3 = static_cast<zk_int8>(record.alertByte);
    if (param != nullptr) {
        request.aiValues[2] = ReadRow(param, EnemyGeneratorParamRow::kCreateValue);
        request.value4 = ReadRow(param, EnemyGeneratorParamRow::kSiblingGroup);
        // The array counts from 0, so parameter byte 1 of the list above is paramBytes[0]. Row id
        // 0x1234 is sent as 0x34.
        request.paramBytes[0] = static_cast<zk_uint8>(ReadRow(param, EnemyGeneratorParamRow::kChrRowId) & 0xFF);
        request.paramBytes[1] = ReadRow(param, EnemyGeneratorParamRow::kCreateByte2);
    }
    request.paramBytes[2] = record.weaponSlot;
    request.paramBytes[3] = record.GetDeathKind();
    request.phantomType = generator.GetModeFlags();
    request.paramBytes[4] = static_cast<zk_uint8>(generator.GetCappedCycleValue());
    request.paramBytes[5] = static_cast<zk_uint8>(record.stateFlags >> kStateBitsShift);
    request.allSlots = (spawnFlags & kSpawnFlag1) != 0 ? 1 : 0;
    // Needs both an alert byte above 0 and bit 0 of the row's create flags; either alone leaves
    // the choice to the spawn flag.
    const bool alertedSpawn = record.alertByte > 0 && chrRow != nullptr &&
                              (ReadRow(chrRow, EnemyGeneratorChrRow::kCreateFlags) & 0x01) != 0;
    request.paramBytes[6] = (spawnFlags & kSpawnFlag2) != 0 || alertedSpawn ? 1 : 0;
    request.usePlayerSlot = generator.GetModeColumn1();
    request.teamFlag = generator.GetKind() == kTeamFlagKind ? 1 : 0;
    request.lockOnValue = record.lockTargetId;
    // CreateCharacter replaces this pointer with the one whose reference it releases after the
    // call.
    request.sharedObject = record.PeekStatusAbnormalities();
    request.value5 = generator.GetPackedOrigin();
    return request;
}

// Casts one ray straight down from a point raised by up. The length counts from that raised start,
// so the ray reaches length - up below the position. With y 10, up 2 and length 5 it runs from 12
// to 7, and a hit at fraction 0.4 gives 12 - 2 = 10. The result is null, with out untouched, when
// there is no physics world, nothing is hit or the hit is not a map entity.
MapEntity* CastDown(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length) {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return nullptr;
    const Vector4 start{position.x, position.y + up, position.z, 1.0f};
    const Vector4 displacement{0.0f, -length, 0.0f, 0.0f};
    PXRayCastInput input;
    input.Init(start, displacement, EnemyGeneratorCtrl::kFloorRayFilter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return nullptr;
    GameEntity* entity = PXUserData::ToGameEntity(output.entity);
    MapEntity* hit = entity != nullptr ? MapEntity::CastFrom(entity) : nullptr;
    if (hit == nullptr) return nullptr;
    // The caller may pass null when it wants just the map entity.
    if (out != nullptr)
        *out = Vector4{start.x, start.y - length * output.fraction, start.z, 1.0f};
    return hit;
}

bool DropToFloor(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length) {
    // Answers whether ground was found, without naming the map entity as CastDown does.
    return ProbeGround(out, position, up, length);
}

}  // namespace EnemyGeneratorSpawning

// ---- The manager's creation members

CharacterCtrl* EnemyGeneratorManager::CreateCharacter(EnemyGeneratorChrRecord* record, EnemyGeneratorCtrl* generator,
                                                      const Vector4& position, const Vector4& rotation,
                                                      GameEntityHandle spawnPart, zk_uint32 spawnFlags) {
    using namespace EnemyGeneratorSpawningDetail;
    // A record that already has a character is refused, so calling twice cannot give it a second
    // one.
    if (record == nullptr || generator == nullptr || record->GetCharacter() != nullptr) return nullptr;
    // Both conditions are needed: a remote death that has not finished still allows the spawn.
    if ((record->stateFlags & EnemyGeneratorChrRecord::kRemoteDeath) != 0 && record->IsFinishedDying()) return nullptr;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // The parameter and character rows are checked here because BuildCreateRequest would skip
    // their fields silently and send a half-filled request.
    if (characters == nullptr || generator->GetParam() == nullptr || generator->GetChrRow() == nullptr) return nullptr;
    if (generator->GetChrParamRow() == nullptr || !IsGeneratorReady(generator)) return nullptr;

    // The request carries a counted reference of the record's status effects; the character takes
    // its own.
    ChrStatusAbnormalities* carried = record->GetStatusAbnormalities(m_heap);
    CharacterCreateRequest request =
        EnemyGeneratorSpawning::BuildCreateRequest(*record, *generator, position, rotation, spawnFlags);
    // Set after building, so that the request holds the same object that is released below.
    request.sharedObject = carried;
    GameEntityHandle created;
    characters->CreateCharacter(created, request);
    // Released whether or not a character came back, so a failed creation does not leak the
    // reference. It must stay after CreateCharacter, which reads the request.
    if (carried != nullptr) carried->Unref();
    CharacterCtrlBase* base = created.GetCharacter();
    CharacterCtrl* character = base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr;
    // Leaving here keeps the script counters, hit counts and spawn totals as they were.
    if (character == nullptr) return nullptr;

    character->generatorOrigin = request.value5;
    // A fresh spawn starts its counts over; one that resumes saved state keeps them.
    if ((spawnFlags & EnemyGeneratorSpawning::kSpawnFresh) != 0) {
        for (zk_uint8& counter : record->scriptCounters) counter = 0;
        record->hitCount = 0;
        record->playerHitCount = 0;
    }
    if (generator->GetKind() == kArmourKind) ApplyGlobalValueArmour(character->GetEquipData());
    if ((record->controlFlags & EnemyGeneratorChrRecord::kSpawnAlertEffect) != 0) {
        if (ChrSpEffectCtrl* effects = character->GetSpEffectCtrl())
            effects->AddSpEffect(SpEffectRequest::Make(kSpawnAlertEffect, 0, kSpawnAlertSourceKind));
    }
    // Comes after the equipment and effect steps, so the record takes on a character that is
    // already dressed. The pose passed is the requested one, not one read back from the character.
    record->AttachCharacter(character, position, rotation, spawnPart, record->alertByte);
    // The frame's count stops at 255, while the alive and created totals carry on.
    if (m_spawnsThisFrame < 255) ++m_spawnsThisFrame;
    ++m_aliveCount;
    ++m_createdCount;
    return character;
}

CharacterCtrl* EnemyGeneratorManager::SpawnFromRecord(EnemyGeneratorChrRecord* record) {
    if (record == nullptr) return nullptr;
    const Vector4 position{record->position[0], record->position[1], record->position[2], 1.0f};
    // The record holds a yaw alone, so a respawned character has no pitch or roll.
    const Vector4 rotation = YawToQuaternion(record->yaw);
    // A record without saved state spawns fresh. With 120 hit points and the state bit set the
    // request carries 120; without that bit it carries -1, unless the keep flag is set.
    const zk_uint32 flags =
        (record->stateFlags & EnemyGeneratorChrRecord::kHasState) == 0 ? EnemyGeneratorSpawning::kSpawnFresh : 0u;
    // The generator is passed on untested, because CreateCharacter turns a null one away.
    return CreateCharacter(record, record->GetGenerator(), position, rotation, record->spawnPart, flags);
}

void EnemyGeneratorManager::UpdateMaxAlive() {
    // The handle's kind is tested before it is resolved, and any kind other than map entity or map
    // hit counts as no part.
    const MapEntity* part = m_observedPart.GetKind() == kGameEntityHandleMapEntity ? m_observedPart.GetMapEntity()
                            : m_observedPart.GetKind() == kGameEntityHandleMapHit  ? m_observedPart.GetMapHit()
                                                                                   : nullptr;
    // Despite its name, the third brightnessData entry is the alive limit here, taken without
    // clamping. A part lacking the component falls back to the default, so an earlier part's limit
    // does not linger.
    m_maxAlive = part != nullptr && part->hasBrightnessComponent ? part->brightnessData[2] : kDefaultMaxAlive;
}

MapEntity* EnemyGeneratorManager::CastDown(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length) {
    // Forwards to the free function, so the same null results and untouched out apply.
    return EnemyGeneratorSpawning::CastDown(out, position, up, length);
}
