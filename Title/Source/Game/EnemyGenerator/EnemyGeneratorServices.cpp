// The manager's services to the rest of the game: spawn requests, deaths and removals, zone
// changes and overrides, area unloading, rest, the player's creation at the start of play, hit
// counting and the look-ups from characters back to their generators.
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"

#include <cmath>
#include <vector>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
// The records first: the block's record table reads them inline.
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"

namespace EnemyGeneratorServicesDetail {

// Either of these two bits in the manager's hold flags keeps RequestSpawn from creating a
// character; the requested placement is then left in the record.
constexpr zk_uint8 kHoldHeld = 0x03;
// Generator param flag: the record re-anchors to its spawn point when nobody watches it.
constexpr zk_uint8 kReAnchor = 0x10;
constexpr zk_int32 kSummonStartEffect = 110000010;
constexpr zk_uint8 kSummonEffectSourceKind = 2;
// The map rule of OnCharacterHit: the record with the first id passes its damage to the live
// character of the second in the same map.
constexpr zk_int32 kSharedDamageFrom = 2100;
constexpr zk_int32 kSharedDamageTo = 811;
constexpr const zk_wchar* kSharedDamageMap = u"m40_03_00_00";
// A chain of bullets is short; the bound keeps a looped chain from hanging the hit.
constexpr zk_int32 kOwnerChainLimit = 64;

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
CharacterCtrlBase* Player() {
    CharacterManager* characters = Characters();
    return characters != nullptr ? characters->FindLocalPlayer() : nullptr;
}
EventPointManager* EventPoints() {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetPointManager() : nullptr;
}
// A point's facing: its turn about Y (the row's degrees) as a rotation.
Vector4 PointRotation(const MapGeneralLocation* point) {
    // A rotation about Y stores the sine and cosine of half the angle, hence the 0.5. A row of 90
    // degrees gives a half angle of 0.785 and the rotation (0, 0.707, 0, 0.707).
    const zk_float32 half = 0.5f * point->GetAngles().y * 3.14159265358979f / 180.0f;
    return Vector4{0.0f, std::sin(half), 0.0f, std::cos(half)};
}
// Guards the per-slot arrays, which are indexed with slots that come from callers and areas.
bool IsValidSlot(zk_int32 slot) { return slot >= 0 && slot < EnemyGeneratorManager::kSlotCount; }
// Stays at 255 instead of wrapping to 0, so a much-hit record does not look unhit.
zk_uint8 SaturatingAdd(zk_uint8 value) { return value == 255 ? value : static_cast<zk_uint8>(value + 1); }
// The record the character's packed origin names; null for none.
EnemyGeneratorChrRecord* RecordOf(const CharacterCtrl* character) {
    return character != nullptr ? GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin) : nullptr;
}
CharacterCtrl* AsCharacter(CharacterCtrlBase* base) { return base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr; }

// "mAA_BB_CC_DD" as the map id AA<<24 | BB<<16 | CC<<8 | DD; -1 for any other text.
zk_int32 SharedDamageMapId() {
    // Parsed on the first call and kept from then on. The name above gives 40<<24 | 3<<16, which
    // is 0x28030000.
    static const zk_int32 id = MapWorldHooks::ParseMapName(kSharedDamageMap);
    return id;
}

// Follows a bullet's owner chain to its first entity that is not a bullet.
GameEntity* RootAttacker(GameEntity* attacker) {
    GameEntity* root = attacker;
    // A bullet without an owner ends the walk with null, so such a hit counts for nobody. If the
    // bound is reached, the entity found at that point is returned, even if it is a bullet.
    for (zk_int32 i = 0; i < kOwnerChainLimit && root != nullptr; ++i) {
        BulletObject* bullet = BulletObject::CastFrom(root);
        if (bullet == nullptr) break;
        root = bullet->GetOwner().GetEntity();
    }
    return root;
}

// Hit points lowered by the amount, kept within the character's minimum and maximum.
void ApplyDamage(CharacterCtrl* character, zk_int32 amount) {
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    // Widened to 64 bits so that the subtraction cannot overflow before the limits are applied.
    // With 50 points, a minimum of 0 and an amount of 80, the value is -30 and is stored as 0. A
    // negative amount heals, up to the maximum.
    zk_int64 value = static_cast<zk_int64>(gauge->hitPoints) - amount;
    if (value < gauge->minHitPoints) value = gauge->minHitPoints;
    if (value > gauge->maxHitPoints) value = gauge->maxHitPoints;
    gauge->hitPoints = static_cast<zk_int32>(value);
}

}  // namespace EnemyGeneratorServicesDetail

// ---- Spawning

zk_int32 EnemyGeneratorManager::RequestSpawn(EnemyGeneratorCtrl* generator, zk_uint32 spawnFlags,
                                             const Vector4& position, const Vector4& rotation, bool reset, bool send) {
    // Either a character is created now, or the placement is kept in the record for a later
    // creation. The result is the packed origin when a character lives and -1 otherwise, so -1
    // covers both a refusal and a request that was merely stored.
    if (generator == nullptr || !generator->CanSpawnMore()) return -1;
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    if (record == nullptr) return -1;
    // Lifts the mark that OnCharacterDead leaves. It comes before the test for a living character,
    // so the mark goes in that case too.
    record->holdByte = static_cast<zk_uint8>(record->holdByte & ~EnemyGeneratorChrRecord::kHoldRemoved);
    // A character that already lives is left where it is: the position, the rotation and the reset
    // are ignored and nothing is sent.
    if (record->GetCharacter() != nullptr) return generator->GetPackedOrigin();
    zk_int32 result = -1;
    const EnemyGeneratorState state = generator->state;
    // In other states, such as Dormant, Preparing or Leaving, no character is created here; the
    // request goes into the record.
    const bool placeable = state == EnemyGeneratorState::Idle || state == EnemyGeneratorState::Ready ||
                           state == EnemyGeneratorState::Active || state == EnemyGeneratorState::Despawning ||
                           state == EnemyGeneratorState::Exhausted;
    bool created = false;
    if (placeable) {
        const bool visible = m_observedGroups.Intersects(generator->GetFloorGroups());
        // At the limit one active character gives way to the new one: with a maximum of 10 and 10
        // alive, the farthest is sent back to Idle first. If none can be picked, for instance
        // without a player, the creation goes ahead anyway.
        if (visible && m_aliveCount >= m_maxAlive) {
            if (EnemyGeneratorCtrl* farthest = PickFarthestActive()) {
                EnemyGeneratorChrRecord* farRecord = farthest->GetRecord();
                // The snapshot has to come before the move to Idle, while the character is still
                // there to be read.
                if (farRecord != nullptr && farRecord->GetCharacter() != nullptr) farRecord->Snapshot();
                MoveToState(EnemyGeneratorState::Idle, farthest);
            }
        }
        // Runs before the creation, which takes the record and its spawn part as they are after
        // the reset.
        if (reset) {
            record->Reset();
            generator->Replace();
        }
        record->holdByte = 0;
        // A generator outside the observed groups gets no character even when its state allows
        // one, since nobody would see it.
        if (visible && (m_holdFlags & EnemyGeneratorServicesDetail::kHoldHeld) == 0) {
            CharacterCtrl* character =
                CreateCharacter(record, generator, position, rotation, record->spawnPart, spawnFlags);
            if (character != nullptr) {
                created = true;
                // Its character already lives: Active's own spawn finds it and creates nothing.
                MoveToState(EnemyGeneratorState::Ready, generator);
                MoveToState(EnemyGeneratorState::Active, generator);
                result = generator->GetPackedOrigin();
            }
        }
    } else if (reset) {
        // A reset is honoured even when the state allows no placement, so the stored request
        // starts from a fresh record.
        record->Reset();
        generator->Replace();
    }
    // With no character to carry the placement, the record takes it and is flagged as having
    // state. The floor part comes from the generator, not from the caller.
    if (!created) {
        record->stateFlags = static_cast<zk_uint8>(record->stateFlags | EnemyGeneratorChrRecord::kHasState);
        record->SetPosition(position);
        record->SetYawFromRotation(rotation);
        record->spawnPart = generator->floorPart;
    }
    // Reached both after a creation and after a stored request, so the other side hears of either.
    // The place sent is read back from the record rather than from the arguments.
    if (send && m_packetCtrl != nullptr && IsBoundMap(generator->GetMapId())) {
        const zk_float32 at[3] = {record->position[0], record->position[1], record->position[2]};
        m_packetCtrl->SendSpawn(at, record->yaw, static_cast<zk_uint8>(generator->GetIndex()),
                                static_cast<zk_uint8>(spawnFlags), static_cast<zk_int32>(record->spawnPart.GetWord()),
                                reset);
    }
    return result;
}

zk_int32 EnemyGeneratorManager::RequestSpawnById(zk_int32 mapId, zk_int32 id, zk_uint32 spawnFlags,
                                                 const Vector4& position, const Vector4& rotation, bool reset,
                                                 bool send) {
    // The id is unique only within its map's block, so the block is found first. An unknown map
    // and an unknown id both give -1.
    EnemyGeneratorAreaCtrl* block = GetAreaCtrl(mapId);
    EnemyGeneratorCtrl* generator = block != nullptr ? block->FindGenerator(id) : nullptr;
    if (generator == nullptr) return -1;
    return RequestSpawn(generator, spawnFlags, position, rotation, reset, send);
}

CharacterCtrl* EnemyGeneratorManager::SpawnAtOwnPoint(GameEntityHandle handle, bool reset) {
    GameEntity* entity = handle.GetEntity();
    EnemyGeneratorCtrl* generator = entity != nullptr ? EnemyGeneratorCtrl::CastFrom(entity) : nullptr;
    if (generator == nullptr) return nullptr;
    // The origin is turned back into a character below, so the caller gets null when the request
    // was merely stored, and the existing character when one already lived. This path sends
    // nothing.
    const zk_int32 origin =
        RequestSpawn(generator, 0, generator->GetSpawnPosition(), generator->GetSpawnRotation(), reset, false);
    return FindCharacterByOrigin(origin);
}

zk_int32 EnemyGeneratorManager::SpawnAtEventPoint(zk_int32 slot, zk_int32 id, zk_int32 reference, zk_int32 category,
                                                  zk_int32 filter, zk_int32 choice, bool facePlayer, bool reset,
                                                  bool send) {
    const EnemyGeneratorAreaCtrl* block = GetAreaCtrlAt(slot);
    if (block == nullptr) return -1;
    const EventPointManager* eventPoints = EnemyGeneratorServicesDetail::EventPoints();
    if (eventPoints == nullptr) return -1;
    const std::vector<const MapGeneralLocation*> points =
        eventPoints->FindPoints(block->GetMapId(), reference, category, filter);
    // Must come before the index is worked out: with no points, count - 1 would wrap to a huge
    // index.
    if (points.empty()) return -1;
    const zk_size_t count = points.size();
    // The choice counts from 1 and is clamped to the list. With three points, 0 and 1 take the
    // first, 2 takes the second, and 7 takes the last.
    const zk_size_t index = choice <= 0 ? 0 : (static_cast<zk_size_t>(choice) > count ? count - 1 : choice - 1);
    const Vector4 position = points[index]->GetPosition();
    Vector4 rotation = EnemyGeneratorServicesDetail::PointRotation(points[index]);
    CharacterCtrlBase* player = EnemyGeneratorServicesDetail::Player();
    if (facePlayer && player != nullptr) {
        // The turn about Y that brings +Z onto the horizontal direction to the player.
        Vector4 target{0.0f, 0.0f, 0.0f, 1.0f};
        player->GetPosition(&target);
        const zk_float32 dx = target.x - position.x;
        const zk_float32 dz = target.z - position.z;
        // The arguments are x then z because the turn is measured from +Z. A player straight along
        // +X gives 90 degrees, so half is 45 and the rotation is (0, 0.707, 0, 0.707). Height
        // plays no part. A player exactly above or below the point has no direction, and the turn
        // is set to zero.
        const zk_float32 half = (dx == 0.0f && dz == 0.0f) ? 0.0f : 0.5f * std::atan2(dx, dz);
        rotation = Vector4{0.0f, std::sin(half), 0.0f, std::cos(half)};
    }
    return RequestSpawnById(block->GetMapId(), id, 0, position, rotation, reset, send);
}

EnemyGeneratorCtrl* EnemyGeneratorManager::PickFarthestActive() {
    CharacterCtrlBase* player = EnemyGeneratorServicesDetail::Player();
    // Distance is measured from the local player, so without one there is nothing to rank.
    if (player == nullptr) return nullptr;
    Vector4 from{0.0f, 0.0f, 0.0f, 1.0f};
    player->GetPosition(&from);
    EnemyGeneratorCtrl* farthest = nullptr;
    // Below any squared distance, so a character standing exactly on the player can still be
    // picked.
    zk_float32 best = -1.0f;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Active); g != nullptr; g = g->next) {
        const EnemyGeneratorChrRecord* record = g->GetRecord();
        if (record == nullptr) continue;
        // Uses the position held in the record, not the character's own.
        const zk_float32 dx = record->position[0] - from.x;
        const zk_float32 dy = record->position[1] - from.y;
        const zk_float32 dz = record->position[2] - from.z;
        // The square root is left out because the squares rank the same: offsets of 3, 0 and 4
        // give 25, which beats 16 just as 5 beats 4. On a tie the earlier one in the list stays.
        const zk_float32 distance = dx * dx + dy * dy + dz * dz;
        if (distance > best) {
            best = distance;
            farthest = g;
        }
    }
    // Done after the walk, because a state change relinks the generator and would break the list
    // being followed. The caller therefore receives a generator that is already Despawning.
    if (farthest != nullptr) MoveToState(EnemyGeneratorState::Despawning, farthest);
    return farthest;
}

// ---- Deaths and removals

void EnemyGeneratorManager::OnCharacterDead(EnemyGeneratorCtrl* generator, bool deathFlag, bool send) {
    if (generator == nullptr) return;
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    if (record != nullptr) {
        // Without the flag the character is taken away but its record is not marked dead, which is
        // how rest and script releases remove one.
        if (deathFlag) record->MarkDead(true, 1, true);
        // Set even when no character lives; the next RequestSpawn for this generator that passes
        // its first checks clears it.
        record->holdByte = static_cast<zk_uint8>(record->holdByte | EnemyGeneratorChrRecord::kHoldRemoved);
        if (record->GetCharacter() != nullptr) {
            // Snapshot first: once the character is killed its state can no longer be read into
            // the record.
            record->Snapshot();
            KillCharacter(record);
        }
    }
    // One step per call. An Active generator goes to Despawning, and a second call takes it on to
    // Idle; in other states the generator stays where it is.
    if (generator->state == EnemyGeneratorState::Active)
        MoveToState(EnemyGeneratorState::Despawning, generator);
    else if (generator->state == EnemyGeneratorState::Despawning)
        MoveToState(EnemyGeneratorState::Idle, generator);
    if (send && m_packetCtrl != nullptr && IsBoundMap(generator->GetMapId()))
        m_packetCtrl->SendDeath(static_cast<zk_uint8>(generator->GetIndex()), deathFlag);
}

void EnemyGeneratorManager::OnRecordCharacterDead(EnemyGeneratorChrRecord* record, bool deathFlag, bool send) {
    // A record without a generator passes null on, which OnCharacterDead ignores.
    if (record != nullptr) OnCharacterDead(record->GetGenerator(), deathFlag, send);
}

void EnemyGeneratorManager::OnGeneratorCharacterDead(GameEntityHandle handle) {
    GameEntity* entity = handle.GetEntity();
    EnemyGeneratorCtrl* generator = entity != nullptr ? EnemyGeneratorCtrl::CastFrom(entity) : nullptr;
    EnemyGeneratorChrRecord* record = generator != nullptr ? generator->GetRecord() : nullptr;
    // Neither marks the record dead nor sends a message.
    if (record != nullptr) OnCharacterDead(record->GetGenerator(), false, false);
}

void EnemyGeneratorManager::OnDeathActionFinished(CharacterCtrl* character, bool deathFlag, bool send) {
    if (character == nullptr) return;
    // A character with a generator leaves through its generator, so record, state and message stay
    // in step. One without has no such bookkeeping and is deleted directly.
    EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin);
    if (record != nullptr && record->GetGenerator() != nullptr)
        OnCharacterDead(record->GetGenerator(), deathFlag, send);
    else
        character->RequestDelete();
}

bool EnemyGeneratorManager::MarkCharacterDead(CharacterCtrl* character, bool remote, zk_uint8 kind, bool quiet,
                                              bool bit2, bool bit3) {
    EnemyGeneratorChrRecord* record = EnemyGeneratorServicesDetail::RecordOf(character);
    if (record == nullptr) return false;
    record->MarkDead(remote, kind, quiet);
    // The action bits are replaced, not added to: those of an earlier death are cleared before the
    // two arguments set theirs. This follows MarkDead so that the arguments have the last word on
    // these bits.
    zk_uint8 state = static_cast<zk_uint8>(record->deathState & ~EnemyGeneratorChrRecord::kDeathActionBits);
    if (bit2) state = static_cast<zk_uint8>(state | 0x04);
    if (bit3) state = static_cast<zk_uint8>(state | 0x08);
    record->deathState = state;
    return true;
}

void EnemyGeneratorManager::ClearDeathBit2(CharacterCtrl* character) {
    EnemyGeneratorChrRecord* record = EnemyGeneratorServicesDetail::RecordOf(character);
    // Clears this one bit and leaves the rest of the death state, so the record stays marked dead
    // if it was. A character without a generator record is ignored.
    if (record != nullptr) record->deathState = static_cast<zk_uint8>(record->deathState & ~0x04);
}

void EnemyGeneratorManager::ClearDeathBit3(CharacterCtrl* character) {
    EnemyGeneratorChrRecord* record = EnemyGeneratorServicesDetail::RecordOf(character);
    // The counterpart for the other action bit; the two can be cleared in either order.
    if (record != nullptr) record->deathState = static_cast<zk_uint8>(record->deathState & ~0x08);
}

void EnemyGeneratorManager::ResetRecordToSpawn(EnemyGeneratorChrRecord* record) {
    if (record == nullptr) return;
    // The local reset happens in any case; the message follows only for a generator in a bound
    // map.
    record->ResetToSpawnPoint();
    const EnemyGeneratorCtrl* generator = record->GetGenerator();
    if (generator != nullptr && m_packetCtrl != nullptr && IsBoundMap(generator->GetMapId()))
        m_packetCtrl->SendResetToSpawn(static_cast<zk_uint8>(generator->GetIndex()));
}

// ---- The player's start

void EnemyGeneratorManager::SetPlayerStart(zk_int32 mapId, zk_uint8 startFlag, const Vector4& position,
                                           const Vector4& rotation) {
    // Only stores the values. The character is made later by SpawnPlayer, which waits until the
    // start map is ready.
    m_startMapId = mapId;
    m_startFlag = startFlag;
    m_startPosition = position;
    m_startRotation = rotation;
}

zk_uint32 EnemyGeneratorManager::PlayerReadFlags(zk_int32 kind, bool optionBit, bool summoned) {
    zk_uint32 flags = 0;
    // The option matters for kind 1 alone, and being summoned adds the lowest bit to whatever the
    // kind gave. Kind 3 summoned gives 4 | 1 = 5, kind 1 without the option gives 0, or 1 when
    // summoned, and kind 2 gives 15 either way.
    if (kind == 1)
        flags = optionBit ? 15u : 0u;
    else if (kind == 2)
        flags = 15u;
    else if (kind == 3)
        flags = 4u;
    return summoned ? (flags | 1u) : flags;
}

bool EnemyGeneratorManager::IsPlayerPlaced() const {
    // Both tests are needed: the player's character exists before SpawnPlayer has finished setting
    // it up, and the pending mark drops at the very end.
    return !m_startPending && EnemyGeneratorServicesDetail::Player() != nullptr;
}

CharacterCtrl* EnemyGeneratorManager::SpawnPlayer() {
    using namespace EnemyGeneratorServicesDetail;
    // Meant to be called again until it succeeds. Each early return below leaves the pending mark
    // set, so the next call tries afresh; once the player is placed, further calls return null.
    if (!m_startPending) return nullptr;
    GameWorld* game = GetGameWorld();
    MapManager* maps = Maps();
    CharacterManager* characters = Characters();
    if (game == nullptr || maps == nullptr || characters == nullptr) return nullptr;
    // The start map's area must be active for the generators. While the entered world has not set
    // its areas up the map answers the start map loaded with no area in its slot: the player is
    // placed at once then, and the area builds around it.
    const zk_int32 area = maps->FindAreaIndex(m_startMapId);
    const MapAreaCtrl* areaCtrl = area >= 0 ? maps->GetAreaCtrl(area) : nullptr;
    const MapWorld* world = maps->GetWorld();
    // All four conditions together separate a world that has no slots yet from an area that is
    // merely still loading, for which the player has to wait.
    const bool beforeTheArea = area >= 0 && areaCtrl == nullptr && world != nullptr && world->GetSlotCount() == 0 &&
                               maps->IsAreaLoaded(m_startMapId);
    if (!beforeTheArea && (areaCtrl == nullptr || !areaCtrl->active)) return nullptr;

    const zk_int32 startKind = game->GetStartKind();
    // Settles the stored start itself, so a later attempt begins from the settled point. Start
    // kinds 0 and 4 keep the position exactly as it was given.
    if (startKind != 0 && startKind != 4) ProbeGround(&m_startPosition, m_startPosition);
    zk_uint8 summonByte = 0;
    zk_int32 summonValue = 0;
    bool summoned = startKind == 1;
    if (const NetSummonManager* summons = NetGetSummonManager()) {
        summonByte = summons->GetStartByte();
        zk_uint8 flagByte = 0;
        zk_int32 value = 0;
        // The value and the flag are used only when the query succeeds; otherwise the extra value
        // stays 0 and the start kind alone decides whether the player counts as summoned.
        if (summons->QueryStart(&flagByte, &value)) {
            summonValue = value;
            if (flagByte == 1) summoned = true;
        }
    }
    PlayerCreateRequest request;
    request.position = m_startPosition;
    request.orientation = m_startRotation;
    // The local player is the resident character, whose resources the character manager keeps.
    request.characterId = characters->GetResidentCharacterId();
    request.chrType = 1;
    request.phantomType = summonByte;
    request.paramBytes[0] = m_startFlag;
    request.paramBytes[1] = 1;
    request.paramBytes[2] = 1;
    GameEntityHandle created;
    characters->CreatePlayer(created, request);
    CharacterCtrl* character = AsCharacter(created.GetCharacter());
    // Nothing has been handed to the world yet and the start is still pending, so a failed
    // creation can be tried again.
    if (character == nullptr) return nullptr;

    game->TakePlayer(character);
    GameDataManager* data = game->GetGameDataManager();
    GameDataPlayerTempData* kept = data != nullptr ? data->GetTempData() : nullptr;
    // Decides between two directions below: a valid block is read into the new player, an invalid
    // one is filled from it.
    const bool held = kept != nullptr && kept->IsValid();
    if (EquipData* equipment = character->GetEquipData()) {
        if (EquipSet* set = equipment->GetSet()) {
            // A new player starts in its player status's equipment (which the inventory takes
            // too); a saved one wears what its record holds, read below.
            if (!held) set->LoadFromPlayerStatusForPlayer();
            // Every slot re-applied from the set's own ids, normalised for the new owner.
            set->ApplyIdBlock(*set);
        }
        // The next update takes the weapons' bytes, the armour levels and the durability from
        // the player's inventory.
        equipment->RequestInventoryReload();
    }
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    if (held) {
        const SaveSlotSummaryTable* summaries = data->GetSaveSlotSummaries();
        // Passed on as the option bit of PlayerReadFlags, where it makes a difference for source
        // kind 1 only.
        const bool kind5 = summaries != nullptr && (summaries->GetCurrentFlags() & SaveSlotSummaryTable::kFlagKind5) != 0;
        const bool read = kept->ApplyTo(character, PlayerReadFlags(kept->GetSourceKind(), kind5, summoned));
        // A refused record leaves the player as it was made; say so rather than pass it over.
        if (!read) AppLog::Line("EnemyGeneratorManager: the player's saved record was refused");
        // Runs whether or not the record was accepted, and before the spell slots are recounted
        // below.
        if (inventory != nullptr) inventory->RebuildFromBlock();
    } else if (kept != nullptr) {
        // The session's first player: its own state becomes the held block.
        kept->CaptureFrom(character, GameDataPlayerTempData::kSourceLoaded);
    }
    if (inventory != nullptr) {
        // Done for new and saved players alike, after any rebuild, so that the recount works on
        // the final contents.
        inventory->SetNotReady();
        inventory->RecountSpellSlots();
    }
    // Zero is also the default when no summon data was found, so it is left unwritten.
    if (summonValue > 0) character->SetExtraValue(summonValue);
    if (summoned) {
        if (ChrSpEffectCtrl* effects = character->GetSpEffectCtrl())
            effects->AddSpEffect(SpEffectRequest::Make(kSummonStartEffect, 0, kSummonEffectSourceKind));
    }
    ChrRefreshAffiliationEffects(character);
    if (PadOwnershipManager* pad = game->GetPadOwnershipManager()) pad->SetOwner(character);
    if (EventPointManager* eventPoints = EnemyGeneratorServicesDetail::EventPoints())
        eventPoints->OnPlayerCreated(character);
    // Cleared last: until here IsPlayerPlaced answers false, even to the calls made above with the
    // finished character.
    m_startPending = false;
    return character;
}

// ---- Zones, areas and rest

void EnemyGeneratorManager::OverrideZone(zk_int32 mapId, zk_uint8 zone) {
    // An override in state 2 or 3 is swapped back first, so that the pair saved below is the one
    // RestoreZone brings back.
    if (m_overrideState == 2 || m_overrideState == 3) RestoreZone();
    m_prevZoneMapId = m_zoneMapId;
    m_prevZone = m_zone;
    m_zoneMapId = mapId;
    m_zone = zone;
    m_overrideState = 1;
}

void EnemyGeneratorManager::RestoreZone() {
    // State 1 ends at 0 and state 2 goes to 3; other states keep their value, but the zones are
    // swapped all the same.
    if (m_overrideState == 1)
        m_overrideState = 0;
    else if (m_overrideState == 2)
        m_overrideState = 3;
    // A swap rather than a copy: the zone being left becomes the previous one. With zone 5 current
    // and zone 2 previous, the call leaves 2 current and 5 previous, and a second call would swap
    // them again.
    const zk_int32 mapId = m_zoneMapId;
    const zk_uint8 zone = m_zone;
    m_zoneMapId = m_prevZoneMapId;
    m_zone = m_prevZone;
    m_prevZoneMapId = mapId;
    m_prevZone = zone;
}

void EnemyGeneratorManager::OnZoneChanged(zk_int32 oldMapId, zk_uint8 oldZone, zk_int32 newMapId, zk_uint8 newZone) {
    using EnemyGeneratorServicesDetail::kReAnchor;
    (void)oldZone;
    // True when the row asks for re-anchoring and neither the record's anchor groups nor the
    // generator's floor groups are watched, so nobody sees the enemy jump back. A missing param or
    // record means no.
    const auto reAnchors = [this](const EnemyGeneratorCtrl* g, const EnemyGeneratorChrRecord* record) {
        const void* param = g->GetParam();
        if (param == nullptr || record == nullptr) return false;
        if ((ReadRow(param, EnemyGeneratorParamRow::kParamFlags) & kReAnchor) == 0) return false;
        return !IsGroupMaskWatched(record->anchorGroups | g->GetFloorGroups());
    };
    // The states from which a generator can be sent to Leaving. Dormant and Leaving are absent, so
    // generators that are already out of play are not moved again.
    const auto inPlay = [](EnemyGeneratorState state) {
        return state == EnemyGeneratorState::Preparing || state == EnemyGeneratorState::Idle ||
               state == EnemyGeneratorState::Ready || state == EnemyGeneratorState::Active ||
               state == EnemyGeneratorState::Despawning || state == EnemyGeneratorState::Exhausted;
    };
    if (EnemyGeneratorAreaCtrl* block = GetAreaCtrl(newMapId)) {
        for (zk_uint32 i = 0; i < block->GetCount(); ++i) {
            EnemyGeneratorCtrl* g = block->GetGenerator(i);
            if (g == nullptr) continue;
            EnemyGeneratorChrRecord* record = g->GetRecord();
            // An old map of -1 means there was no zone before, so nothing was left behind to
            // re-anchor. This path also sends the reset for bound maps, which the pass over the
            // old map below does not.
            if (oldMapId != -1 && reAnchors(g, record)) ResetRecordToSpawn(record);
            // Zone membership is settled first. A generator outside the new zone leaves; one
            // inside it is brought back by the branches below, and if it is Idle, Ready, Active,
            // Preparing or Exhausted it stays as it is.
            if (g->GetMapId() != newMapId || !g->HasZone(newZone)) {
                if (inPlay(g->state)) MoveToState(EnemyGeneratorState::Leaving, g);
            } else if (g->state == EnemyGeneratorState::Dormant) {
                MoveToState(EnemyGeneratorState::Preparing, g);
            } else if (g->state == EnemyGeneratorState::Despawning) {
                // A character on its way out is kept when its zone is entered again, instead of
                // being removed and made anew.
                MoveToState(EnemyGeneratorState::Active, g);
            } else if (g->state == EnemyGeneratorState::Leaving) {
                MoveToState(EnemyGeneratorState::Idle, g);
            }
        }
    }
    // Within one map the block was fully handled above. Going on would send the generators just
    // brought into play to Leaving.
    if (oldMapId == newMapId) return;
    if (EnemyGeneratorAreaCtrl* block = GetAreaCtrl(oldMapId)) {
        for (zk_uint32 i = 0; i < block->GetCount(); ++i) {
            EnemyGeneratorCtrl* g = block->GetGenerator(i);
            if (g == nullptr) continue;
            EnemyGeneratorChrRecord* record = g->GetRecord();
            if (reAnchors(g, record)) record->ResetToSpawnPoint();
            if (inPlay(g->state)) MoveToState(EnemyGeneratorState::Leaving, g);
        }
    }
}

void EnemyGeneratorManager::OnObservedPartChanged(GameEntityHandle oldPart, GameEntityHandle newPart) {
    // Runs on each change of part, even when map and zone stay the same and no zone change
    // follows.
    UpdateMaxAlive();
    const auto partOf = [](GameEntityHandle handle) -> MapEntity* {
        GameEntity* entity = handle.GetEntity();
        return entity != nullptr ? MapEntity::CastFrom(entity) : nullptr;
    };
    MapEntity* oldEntity = partOf(oldPart);
    MapEntity* newEntity = partOf(newPart);
    zk_int32 oldMap = -1;
    zk_int32 newMap = -1;
    if (oldEntity != nullptr) oldEntity->GetMapId(&oldMap);
    if (newEntity != nullptr) newEntity->GetMapId(&newMap);
    // With both parts known, a step between two parts of the same map and zone changes nothing. A
    // missing part stands in as map -1 and zone 0, so entering and leaving the world take the same
    // route.
    if (oldEntity != nullptr && newEntity != nullptr) {
        if (oldMap != newMap || oldEntity->zoneByte != newEntity->zoneByte)
            OnZoneChanged(oldMap, oldEntity->zoneByte, newMap, newEntity->zoneByte);
    } else if (newEntity != nullptr) {
        OnZoneChanged(-1, 0, newMap, newEntity->zoneByte);
    } else if (oldEntity != nullptr) {
        OnZoneChanged(oldMap, oldEntity->zoneByte, -1, 0);
    } else {
        OnZoneChanged(-1, 0, -1, 0);
    }
}

void EnemyGeneratorManager::OnAreaUnloaded(const MapAreaCtrl* area) {
    if (area == nullptr || !EnemyGeneratorServicesDetail::IsValidSlot(area->slot)) return;
    const zk_int32 slot = area->slot;
    // The slot is validated above because it indexes the manager's per-slot data. Unlinking comes
    // first and the request to destroy the block last, after the zone has been dealt with.
    UnlinkBlock(slot);
    GameEntity* part = m_observedPart.GetEntity();
    MapEntity* observed = part != nullptr ? MapEntity::CastFrom(part) : nullptr;
    zk_int32 partMap = -1;
    if (observed != nullptr) observed->GetMapId(&partMap);
    // The zone is dropped only if the observed part lies in the map being unloaded; unloading
    // another map leaves it alone.
    if (observed != nullptr && partMap == area->mapId) {
        UpdateMaxAlive();
        OnZoneChanged(partMap, observed->zoneByte, -1, 0);
        // Cleared after OnZoneChanged, which still reads the observed part to tell which groups
        // are watched.
        m_observedPart = GameEntityHandle();
        m_zoneMapId = -1;
        m_zone = 0;
    }
    RequestBlockDestroy(slot);
}

void EnemyGeneratorManager::RestAll() {
    const EnemyGeneratorState removing[2] = {EnemyGeneratorState::Active, EnemyGeneratorState::Despawning};
    // Active comes before Despawning. A generator that the first pass moves to Despawning is met
    // again in the second, and is skipped there if its record no longer has a character.
    for (EnemyGeneratorState state : removing) {
        EnemyGeneratorCtrl* next = nullptr;
        for (EnemyGeneratorCtrl* g = GetStateHead(state); g != nullptr; g = next) {
            // Read before the body runs, because removing the character can move the generator to
            // another list and change its link.
            next = g->next;
            EnemyGeneratorChrRecord* record = g->GetRecord();
            CharacterCtrl* character = record != nullptr ? EnemyGeneratorServicesDetail::AsCharacter(record->GetCharacter())
                                                         : nullptr;
            if (character == nullptr) continue;
            if (GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin) != nullptr)
                OnCharacterDead(g, false, false);
            else
                character->RequestDelete();
        }
    }
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        // A slot needs both its block and its status table; the links are refreshed before the
        // records are reset through them.
        if (m_areaCtrl[slot] == nullptr || m_chrStatus[slot] == nullptr) continue;
        m_chrStatus[slot]->RefreshLinks();
        m_chrStatus[slot]->ResetAll();
    }
    if (MapManager* maps = EnemyGeneratorServicesDetail::Maps())
        if (MapSnapDataManager* snaps = maps->GetSnapDataManager()) snaps->MarkEnemySnapshots();
    EnemyGeneratorCtrl* next = nullptr;
    // Follows the reset, so the spawn limits are tested against the records as rest leaves them.
    // Idle generators that have used up their count become Exhausted.
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Idle); g != nullptr; g = next) {
        next = g->next;
        if (!g->CanSpawnMoreCountingDead()) MoveToState(EnemyGeneratorState::Exhausted, g);
    }
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Ready); g != nullptr; g = next) {
        next = g->next;
        // Empties the Ready list: each generator either returns to Idle or, with no spawns left,
        // becomes Exhausted.
        MoveToState(g->CanSpawnMoreCountingDead() ? EnemyGeneratorState::Idle : EnemyGeneratorState::Exhausted, g);
    }
}

void EnemyGeneratorManager::OnValueEntryChanged(zk_int32 entryId) {
    // The blocks take the new value first, since the test on the exhausted generators below may
    // depend on it.
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_areaCtrl[slot] != nullptr) m_areaCtrl[slot]->OnValueChanged(entryId);
    EnemyGeneratorCtrl* next = nullptr;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Exhausted); g != nullptr; g = next) {
        next = g->next;
        // Works in one direction: a change can bring an Exhausted generator back to Idle, but does
        // not exhaust one here.
        if (g->CanSpawnMore()) MoveToState(EnemyGeneratorState::Idle, g);
    }
}

// ---- Hits

void EnemyGeneratorManager::OnCharacterHit(GameEntity* attacker, GameEntity* target, const HitDamageResult* result) {
    using namespace EnemyGeneratorServicesDetail;
    // A hit counts only if it has a result of a kind other than 0 and strikes a character made by
    // a generator; everything else ends in the checks that follow.
    if (result == nullptr || result->kind == 0 || target == nullptr) return;
    CharacterCtrl* struck = CharacterCtrl::CastFrom(target);
    if (struck == nullptr) return;
    EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(struck->generatorOrigin);
    if (record == nullptr) return;
    // Bullets are traced to whoever fired them, so the player's shots count as the player's hits.
    GameEntity* root = RootAttacker(attacker);
    CharacterCtrlBase* player = Player();
    if (root != nullptr && player != nullptr && root == static_cast<GameEntity*>(player)) {
        bool known = false;
        // While a generator is in the recent table, further player hits do not raise its player
        // count. Three quick hits add 1 to playerHitCount but 3 to hitCount.
        for (zk_uint32 i = 0; i < m_recentHitCount; ++i) known = known || m_recentHits[i].generator == record->generator;
        if (!known) {
            // A full table gives up its oldest entry, so a generator hit again and again keeps
            // being counted once a second, whatever else the player hits in between.
            zk_uint32 at = m_recentHitCount;
            if (at < kRecentHitCount) {
                ++m_recentHitCount;
            } else {
                at = 0;
                // Starts from entry 0 and moves to any entry with a greater age, so the first of
                // equally old ones is replaced.
                for (zk_uint32 i = 1; i < kRecentHitCount; ++i)
                    if (m_recentHits[i].age > m_recentHits[at].age) at = i;
            }
            m_recentHits[at].generator = record->generator;
            m_recentHits[at].age = 0.0f;
            record->playerHitCount = SaturatingAdd(record->playerHitCount);
        }
    }
    // Counts each hit that gets this far, whoever dealt it.
    record->hitCount = SaturatingAdd(record->hitCount);
    if (record->id != kSharedDamageFrom) return;
    const zk_int32 mapId = record->GetMapId();
    // The -1 test is needed because a map name that fails to parse is -1 as well, and the two
    // would otherwise match.
    if (mapId == -1 || mapId != SharedDamageMapId()) return;
    EnemyGeneratorChrRecord* partner = FindRecordById(mapId, kSharedDamageTo);
    CharacterCtrl* shared = partner != nullptr ? AsCharacter(partner->GetCharacter()) : nullptr;
    const ChrStatusRecord* status = struck->GetStatusRecord();
    // The amount is the last damage in the struck character's status record, not a value from the
    // hit result, so that record must be up to date before this call. The partner's hit points are
    // held within its own limits.
    if (shared != nullptr && status != nullptr) ApplyDamage(shared, status->lastDamage);
}

// ---- Look-ups

EnemyGeneratorChrRecord* EnemyGeneratorManager::FindRecordById(zk_int32 mapId, zk_int32 id) const {
    // Yields null for an unknown map as well as for an id its block does not have.
    EnemyGeneratorAreaCtrl* block = GetAreaCtrl(mapId);
    EnemyGeneratorCtrl* generator = block != nullptr ? block->FindGenerator(id) : nullptr;
    return generator != nullptr ? generator->GetRecord() : nullptr;
}

void EnemyGeneratorManager::CollectGroup(std::vector<EnemyGeneratorCtrl*>* out, zk_int32 slot, zk_int32 groupId) const {
    EnemyGeneratorAreaCtrl* block = GetAreaCtrlAt(slot);
    // The range is checked before the cast to a byte; without it group 256 would turn into group 0
    // and collect the wrong generators.
    if (out != nullptr && block != nullptr && groupId >= 0 && groupId <= 255)
        block->CollectGroup(out, static_cast<zk_uint8>(groupId));
}

CharacterCtrl* EnemyGeneratorManager::FindCharacterByOrigin(zk_int32 packed) const {
    // Finds the character through its record, without searching the active list.
    EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(packed);
    return record != nullptr ? EnemyGeneratorServicesDetail::AsCharacter(record->GetCharacter()) : nullptr;
}

CharacterCtrl* EnemyGeneratorManager::FindCharacterBySlotAndId(zk_int32 slot, zk_int32 id) const {
    CharacterManager* characters = EnemyGeneratorServicesDetail::Characters();
    if (characters == nullptr || !EnemyGeneratorServicesDetail::IsValidSlot(slot)) return nullptr;
    // Walks the active characters and compares their packed origins, so the cost grows with their
    // number, and a character that is not in that list is not found.
    for (CharacterCtrlBase* base : characters->GetActiveList()) {
        CharacterCtrl* character = EnemyGeneratorServicesDetail::AsCharacter(base);
        if (character == nullptr || character->generatorOrigin == -1) continue;
        const zk_uint32 word = static_cast<zk_uint32>(character->generatorOrigin);
        // The slot is the low byte and the id the 14 bits above it. Slot 3 with id 2100 is packed
        // as 2100 * 256 + 3 = 537603, which unpacks to 3 and 2100. The two top bits are ignored,
        // and the unsigned word keeps a sign bit from spreading in the shift.
        if (static_cast<zk_int32>(word & 0xFFu) == slot && static_cast<zk_int32>((word >> 8) & 0x3FFFu) == id)
            return character;
    }
    return nullptr;
}

CharacterCtrl* EnemyGeneratorManager::FindCharacterByMapAndId(zk_int32 mapId, zk_int32 id) const {
    const EnemyGeneratorAreaCtrl* block = GetAreaCtrl(mapId);
    // Translates the map into its block's slot, which is what the packed origin holds.
    return block != nullptr ? FindCharacterBySlotAndId(block->GetSlot(), id) : nullptr;
}

bool EnemyGeneratorManager::HasZones(zk_int32 zoneA, zk_int32 zoneB, const CharacterCtrl* character) const {
    // A character without a generator is bound to no zone, so it passes, as does a null one.
    // Otherwise the generator must belong to both zones.
    if (character == nullptr) return true;
    const EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin);
    const EnemyGeneratorCtrl* generator = record != nullptr ? record->GetGenerator() : nullptr;
    if (generator == nullptr) return true;
    return generator->HasZone(zoneA) && generator->HasZone(zoneB);
}

zk_int32 EnemyGeneratorManager::GetScriptCounter(const CharacterCtrl* character, zk_int32 n) const {
    return GetRecordScriptCounter(EnemyGeneratorServicesDetail::RecordOf(character), n);
}

zk_int32 EnemyGeneratorManager::GetRecordScriptCounter(const EnemyGeneratorChrRecord* record, zk_int32 n) {
    // There are four counters, 0 to 3; another index or a null record reads as 0.
    return record != nullptr && n >= 0 && n < 4 ? record->scriptCounters[n] : 0;
}

bool EnemyGeneratorManager::IsGroupMaskWatched(const EnemyGeneratorGroupMask& mask) const {
    EnemyGeneratorGroupMask watched;
    // The watched groups are gathered anew at each call, because the observed part and the remote
    // players' floors can change between calls.
    GameEntity* part = m_observedPart.GetEntity();
    if (const MapEntity* observed = part != nullptr ? MapEntity::CastFrom(part) : nullptr)
        watched = EnemyGeneratorGroupMask{observed->drawGroups[0], observed->drawGroups[1]};
    // The parts under the online group's remote players are watched too.
    if (const NetPlayerManager* players = NetGetSummonManager() != nullptr ? NetGetPlayerManager() : nullptr)
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            // Inactive entries, and players without a character, proxy or floor part, add no
            // groups.
            const CharacterCtrl* character = entry != nullptr && entry->IsActive() ? entry->character : nullptr;
            const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
            GameEntity* floor = proxy != nullptr ? proxy->GetFloorPartEntity() : nullptr;
            if (const MapEntity* under = floor != nullptr ? MapEntity::CastFrom(floor) : nullptr)
                watched = watched | EnemyGeneratorGroupMask{under->drawGroups[0], under->drawGroups[1]};
        }
    // One shared group is enough for the mask to count as watched.
    return watched.Intersects(mask);
}

bool EnemyGeneratorManager::DropToFloor(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length) {
    return EnemyGeneratorSpawning::DropToFloor(out, position, up, length);
}

// ---- Boss battles and event scripts

void EnemyGeneratorManager::MarkInBattle(zk_int32 slot) {
    // An invalid slot is ignored here and in UnmarkInBattle, and IsInBattle answers false for it.
    if (EnemyGeneratorServicesDetail::IsValidSlot(slot)) m_inBattle[slot] = true;
}

void EnemyGeneratorManager::UnmarkInBattle(zk_int32 slot) {
    if (EnemyGeneratorServicesDetail::IsValidSlot(slot)) m_inBattle[slot] = false;
}

bool EnemyGeneratorManager::IsInBattle(zk_int32 slot) const {
    return EnemyGeneratorServicesDetail::IsValidSlot(slot) && m_inBattle[slot];
}

void EnemyGeneratorManager::ReleaseEntry(EnemyGeneratorChrRecord* record) {
    EnemyGeneratorCtrl* generator = record != nullptr ? record->GetGenerator() : nullptr;
    if (generator == nullptr) return;
    // Removes the character without marking its record dead and without a message.
    OnCharacterDead(generator, false, false);
    const zk_int32 origin = generator->GetPackedOrigin();
    // Keeps each origin in the list once, so releasing the same entry twice does not add a second
    // one. The search is linear in the length of the list.
    for (zk_int32 released : m_released)
        if (released == origin) return;
    m_released.push_back(origin);
}

zk_int32 EnemyGeneratorManager::PlacePhantom(EnemyGeneratorCtrl* entry, const Vector4& position,
                                             const Vector4& rotation) {
    // An ordinary spawn request with no flags, no reset and no message. If the entry's character
    // already lives it stays where it is, and its origin is returned.
    return RequestSpawn(entry, 0, position, rotation, false, false);
}
