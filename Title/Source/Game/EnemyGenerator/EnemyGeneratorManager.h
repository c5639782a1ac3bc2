// Owns every enemy generator of the loaded map blocks and decides, once a frame, which generator
// may have a live enemy character, when it is created and when it is removed. Each generator sits
// in exactly one of nine intrusive state lists (linked through its `next` field); MoveToState is
// the one way a generator changes list and applies that state's side effects. Per frame at most 10
// generators register, one character is created and, below the limit, one removed; the population
// check runs once a second. Moving a generator costs a walk of its old list.
//
// The game manager creates it (configuration flag 0x40) on the enemy-generator heap and keeps it
// until the world is torn down; it steps it every frame and sets holdFlags. Blocks are created and
// destroyed with the map areas (the area controller and the character records are the block's
// objects). Every operation does nothing when the game manager's character or map manager is
// missing, a slot is outside 0..41 or a block is not created. Game thread only, no locks.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorState.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class EnemyGeneratorAreaChrStatus;
class EnemyGeneratorAreaCtrl;
class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;
class EnemyGeneratorDeadCounter;
class EnemyGeneratorPacketCtrl;
class GameEntity;
class MapEntity;
class ParamTable;
struct GameFrameRecord;
struct HitDamageResult;
struct MapAreaCtrl;

class EnemyGeneratorManager {
public:
    static constexpr zk_int32 kSlotCount = 42;
    static constexpr zk_uint32 kPendingCount = 4;
    static constexpr zk_uint32 kRecentHitCount = 8;
    static constexpr zk_uint8 kDefaultMaxAlive = 15;
    static constexpr zk_uint32 kRegistrationsPerFrame = 10;
    // holdFlags bits.
    static constexpr zk_uint8 kHoldCutScene = 0x1;
    static constexpr zk_uint8 kHoldGameManager = 0x2;
    static constexpr zk_uint8 kSpawningEnabled = 0x4;

    explicit EnemyGeneratorManager(ZKKR::ZKAllocator* heap);
    virtual ~EnemyGeneratorManager();
    EnemyGeneratorManager(const EnemyGeneratorManager&) = delete;
    EnemyGeneratorManager& operator=(const EnemyGeneratorManager&) = delete;

    // The frame step; the frame's first float is the elapsed seconds.
    void Update(const GameFrameRecord& frame);
    // Nothing for null or a generator already in that list; otherwise relinks it at the head of
    // the state's list and applies the state's side effects.
    void MoveToState(EnemyGeneratorState state, EnemyGeneratorCtrl* generator);
    // Removes the record's live character (the record keeps a snapshot); counts the removal.
    void KillCharacter(EnemyGeneratorChrRecord* record);

    // Run from the pending entries.
    void CreateBlock(zk_int32 slot);
    void DestroyBlock(zk_int32 slot);
    // Called by the map's area loader when an area has loaded and when it is unloaded.
    void RequestBlockCreate(const MapAreaCtrl* area, const ParamTable* generatorTable);
    void RequestBlockDestroy(zk_int32 slot);
    // The world is torn down: every block destroyed and the manager back to its empty state.
    void DestroyAllBlocks();
    // A new map starts: lists, slots and pending entries forgotten (nothing destroyed).
    void ResetForNewMap();
    // What the loading screen waits on.
    bool IsSettled() const;

    // By map id (the slot whose block holds it); null when none.
    EnemyGeneratorAreaChrStatus* GetBlock(zk_int32 mapId) const;
    EnemyGeneratorAreaCtrl* GetAreaCtrl(zk_int32 mapId) const;
    // By map-block slot; null outside 0..41 or without a block.
    EnemyGeneratorAreaChrStatus* GetBlockAt(zk_int32 slot) const;
    EnemyGeneratorAreaCtrl* GetAreaCtrlAt(zk_int32 slot) const;
    // The generator is in the player's zone and its character's and AI's resources are loaded.
    bool IsGeneratorReady(const EnemyGeneratorCtrl* generator) const;

    // ---- Character creation and the floor ray (the manager's services the generators rely on).
    // Creates the record's character at its position and yaw; null on failure.
    CharacterCtrl* SpawnFromRecord(EnemyGeneratorChrRecord* record);
    CharacterCtrl* CreateCharacter(EnemyGeneratorChrRecord* record, EnemyGeneratorCtrl* generator,
                                   const Vector4& position, const Vector4& rotation, GameEntityHandle spawnPart,
                                   zk_uint32 spawnFlags);
    // maxAlive from the observed part's brightness component, 15 without one.
    void UpdateMaxAlive();
    // A ray from position + (0, up, 0) by (0, -length, 0), collision filter 31: the map entity hit
    // (null for none); out takes the hit point.
    MapEntity* CastDown(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length);

    // ---- Spawn requests. RequestSpawn answers the packed origin of the generator's character
    // (-1 unless the generator exists, may spawn more and has a record); a generator out of sight
    // or held only has its record placed. With send and the bound map, peers receive packet 79.
    zk_int32 RequestSpawn(EnemyGeneratorCtrl* generator, zk_uint32 spawnFlags, const Vector4& position,
                          const Vector4& rotation, bool reset, bool send);
    zk_int32 RequestSpawnById(zk_int32 mapId, zk_int32 id, zk_uint32 spawnFlags, const Vector4& position,
                              const Vector4& rotation, bool reset, bool send);
    // RequestSpawn at the generator's own spawn point, without sending; the character or null.
    CharacterCtrl* SpawnAtOwnPoint(GameEntityHandle generator, bool reset);
    // A spawn of generator id in the slot's map at one of the map's event points matching category
    // and filter, ordered against reference: point choice - 1 (the first for 0 or below, the last
    // beyond the count), facing the point's way or, with facePlayer, the player. -1 without a
    // point or a generator.
    zk_int32 SpawnAtEventPoint(zk_int32 slot, zk_int32 id, zk_int32 reference, zk_int32 category, zk_int32 filter,
                               zk_int32 choice, bool facePlayer, bool reset, bool send);
    // Among Active generators with records, the one farthest from the player moves to Despawning
    // and is returned; null without a player or candidate.
    EnemyGeneratorCtrl* PickFarthestActive();

    // ---- Deaths and removals.
    // deathFlag marks the record dead by a remote report; the live character is removed, Active
    // moves to Despawning and Despawning to Idle. With send and the bound map, packet 80.
    void OnCharacterDead(EnemyGeneratorCtrl* generator, bool deathFlag, bool send);
    void OnRecordCharacterDead(EnemyGeneratorChrRecord* record, bool deathFlag, bool send);
    void OnGeneratorCharacterDead(GameEntityHandle generator);
    // A dead character is to be removed: through its generator when its origin names a record,
    // else it is marked for deletion.
    void OnDeathActionFinished(CharacterCtrl* character, bool deathFlag, bool send);
    // The record of the character's origin is marked dead; bit2 and bit3 go to deathState bits 2
    // and 3 (its death action is running). False when the character has no record.
    bool MarkCharacterDead(CharacterCtrl* character, bool remote, zk_uint8 kind, bool quiet, bool bit2, bool bit3);
    void ClearDeathBit2(CharacterCtrl* character);
    void ClearDeathBit3(CharacterCtrl* character);
    // The record back at its spawn point; with the bound map, packet 81.
    void ResetRecordToSpawn(EnemyGeneratorChrRecord* record);

    // ---- Zones, areas and rest.
    // Where the player starts; Update creates the player through SpawnPlayer while start is
    // pending (the game manager sets it).
    void SetPlayerStart(zk_int32 mapId, zk_uint8 startFlag, const Vector4& position, const Vector4& rotation);
    void SetStartPending(bool pending) { m_startPending = pending; }
    // Creates the local player at the stored start (CharacterManager::CreatePlayer) and hands it
    // to the game manager (GameWorld::TakePlayer); null while the map's area or the character
    // manager is missing or the creation fails (start stays pending).
    CharacterCtrl* SpawnPlayer();
    // The flag word the created player reads a saved player record of the kind with (kind 1:
    // everything when the game data's option bit is set, kind 2 everything, kind 3 bit 2, others
    // nothing; bit 0 for a summoned player).
    static zk_uint32 PlayerReadFlags(zk_int32 kind, bool optionBit, bool summoned);
    // A player exists and the start is no longer pending.
    bool IsPlayerPlaced() const;
    // Forces (mapId, zone) as the current zone from the next frame; RestoreZone undoes it.
    void OverrideZone(zk_int32 mapId, zk_uint8 zone);
    void RestoreZone();
    void OnZoneChanged(zk_int32 oldMapId, zk_uint8 oldZone, zk_int32 newMapId, zk_uint8 newZone);
    void OnObservedPartChanged(GameEntityHandle oldPart, GameEntityHandle newPart);
    // The map's area loader unloads an area (slots 0..41): its generators leave every list.
    void OnAreaUnloaded(const MapAreaCtrl* area);
    // The player rests: characters removed, records reset, spent generators Exhausted.
    void RestAll();
    // An event value changed: every block re-reads its conditions; spent generators may wake.
    void OnValueEntryChanged(zk_int32 entryId);

    // ---- Boss battles and event scripts.
    // A boss battle marks the generators of its map block (slot) as in battle and unmarks them as
    // it ends; no generator's own flag excludes it from the mark. Slots outside 0..41 do nothing.
    void MarkInBattle(zk_int32 slot);
    void UnmarkInBattle(zk_int32 slot);
    bool IsInBattle(zk_int32 slot) const;
    // An event script releases the record's entry: its character goes quietly (its record keeps a
    // snapshot and holds the entry back from spawning by itself) and the entry joins the released
    // list, once.
    void ReleaseEntry(EnemyGeneratorChrRecord* record);
    // The packed origins of the released entries, in the order they were released.
    const std::vector<zk_int32>& GetReleasedEntries() const { return m_released; }
    // A non-player phantom of the entry at a location: a spawn request there (no reset, not sent).
    zk_int32 PlacePhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation);

    // ---- Hits: a hit that took effect on a generated character (attacker may be a bullet).
    void OnCharacterHit(GameEntity* attacker, GameEntity* target, const HitDamageResult* result);

    // ---- Look-ups.
    EnemyGeneratorChrRecord* FindRecordById(zk_int32 mapId, zk_int32 id) const;
    void CollectGroup(std::vector<EnemyGeneratorCtrl*>* out, zk_int32 slot, zk_int32 groupId) const;
    // The live character of that record; null for -1.
    CharacterCtrl* FindCharacterByOrigin(zk_int32 packed) const;
    CharacterCtrl* FindCharacterBySlotAndId(zk_int32 slot, zk_int32 id) const;
    CharacterCtrl* FindCharacterByMapAndId(zk_int32 mapId, zk_int32 id) const;
    // True for a character without a generator (or whose generator is gone); else whether its
    // generator's zone mask holds both zones.
    bool HasZones(zk_int32 zoneA, zk_int32 zoneB, const CharacterCtrl* character) const;
    zk_int32 GetScriptCounter(const CharacterCtrl* character, zk_int32 n) const;
    static zk_int32 GetRecordScriptCounter(const EnemyGeneratorChrRecord* record, zk_int32 n);
    // True unless online with a summon manager whose bound map differs from mapId.
    bool IsBoundMap(zk_int32 mapId) const;
    // Whether the observed part's groups, or those under the group's remote players, meet mask.
    bool IsGroupMaskWatched(const EnemyGeneratorGroupMask& mask) const;
    // CastDown's ray; out takes the hit point; whether something was hit.
    bool DropToFloor(Vector4* out, const Vector4& position, zk_float32 up, zk_float32 length);
    zk_uint32 GetRecentHitCount() const { return m_recentHitCount; }

    // ---- Persistence and packets (the dead counter and the packet receiver).
    // The map's item-pack words lose their transient bits (the game manager reloads the map).
    void ClearTransientBits(zk_int32 mapId);
    // The packet receiver's registration for types 77-81 (all or none) and its removal.
    bool RegisterPackets();
    void UnregisterPackets();

    // ---- State.
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    // Made with the manager (null when its heap could not hold them).
    EnemyGeneratorDeadCounter* GetDeadCounter() const { return m_deadCounter; }
    EnemyGeneratorPacketCtrl* GetPacketCtrl() const { return m_packetCtrl; }
    EnemyGeneratorCtrl* GetStateHead(EnemyGeneratorState state) const {
        return m_stateHead[static_cast<zk_uint32>(state)];
    }
    zk_uint16 GetStateCount(EnemyGeneratorState state) const {
        return m_stateCount[static_cast<zk_uint32>(state)];
    }
    // The generators whose character resources are wanted, in the order they were added.
    zk_uint32 GetResourceCount() const;
    EnemyGeneratorCtrl* GetResource(zk_uint32 i) const;
    zk_int32 GetAliveCount() const { return m_aliveCount; }
    // The characters the generators created since the manager was made (removals do not lower it).
    zk_int32 GetCreatedCount() const { return m_createdCount; }
    zk_uint8 GetMaxAlive() const { return m_maxAlive; }
    void SetMaxAlive(zk_uint8 maxAlive) { m_maxAlive = maxAlive; }
    zk_uint8 GetHoldFlags() const { return m_holdFlags; }
    // The game manager and the cut-scene manager write holdFlags directly.
    void SetHoldFlags(zk_uint8 bits) { m_holdFlags = static_cast<zk_uint8>(m_holdFlags | bits); }
    void ClearHoldFlags(zk_uint8 bits) { m_holdFlags = static_cast<zk_uint8>(m_holdFlags & ~bits); }
    zk_uint8 GetSpawnsThisFrame() const { return m_spawnsThisFrame; }
    zk_uint8 GetDespawnsThisFrame() const { return m_despawnsThisFrame; }
    zk_int32 GetZoneMapId() const { return m_zoneMapId; }
    zk_uint8 GetZone() const { return m_zone; }
    zk_int32 GetPrevZoneMapId() const { return m_prevZoneMapId; }
    zk_uint8 GetPrevZone() const { return m_prevZone; }
    GameEntityHandle GetObservedPart() const { return m_observedPart; }
    const EnemyGeneratorGroupMask& GetObservedGroups() const { return m_observedGroups; }
    zk_float32 GetPopulationTimer() const { return m_populationTimer; }
    zk_float32 GetPopulationPeriod() const { return m_populationPeriod; }
    zk_float32 GetSwapDistance() const { return m_swapDistance; }
    zk_uint8 GetOverrideState() const { return m_overrideState; }
    zk_int8 GetPendingCreate(zk_uint32 i) const { return i < kPendingCount ? m_pendingCreate[i] : -1; }
    zk_int8 GetPendingDestroy(zk_uint32 i) const { return i < kPendingCount ? m_pendingDestroy[i] : -1; }
    bool IsStartPending() const { return m_startPending; }
    zk_int32 GetStartMapId() const { return m_startMapId; }
    zk_uint8 GetStartFlag() const { return m_startFlag; }
    const Vector4& GetStartPosition() const { return m_startPosition; }
    const Vector4& GetStartRotation() const { return m_startRotation; }

private:
    struct RecentHit {
        GameEntityHandle generator;
        zk_float32 age = 0.0f;
    };

    void Unlink(EnemyGeneratorCtrl* generator);
    void PushHead(EnemyGeneratorState state, EnemyGeneratorCtrl* generator);
    void AddResource(EnemyGeneratorCtrl* generator);
    void RemoveResource(EnemyGeneratorCtrl* generator);
    void AgeRecentHits(zk_float32 dt);
    void TrackZone(zk_float32 dt);
    void RunRegister();
    void RunPrepare();
    void RunPopulation(zk_float32 dt);
    void RunLeave();
    void RunDespawn();
    void RunSpawnSelect();
    void RunWake();
    void OrderResources();
    void ClearLists();
    void ClearPending();
    // Takes every generator of the slot's block out of its list (character removed, resources
    // released), so no list keeps a generator the block's destruction frees.
    void UnlinkBlock(zk_int32 slot);
    void DeleteBlockObjects(zk_int32 slot);

    ZKKR::ZKAllocator* m_heap = nullptr;
    EnemyGeneratorDeadCounter* m_deadCounter = nullptr;
    EnemyGeneratorPacketCtrl* m_packetCtrl = nullptr;
    EnemyGeneratorAreaChrStatus* m_chrStatus[kSlotCount] = {};
    EnemyGeneratorAreaCtrl* m_areaCtrl[kSlotCount] = {};
    GameEntityHandle m_observedPart;
    zk_float32 m_partTimer = 0.0f;
    zk_float32 m_populationPeriod = 1.0f;
    zk_float32 m_populationTimer = 0.0f;
    zk_float32 m_swapDistance = 30.0f;
    EnemyGeneratorGroupMask m_observedGroups;
    zk_int32 m_zoneMapId = -1;
    zk_int32 m_prevZoneMapId = -1;
    zk_uint8 m_zone = 0;
    zk_uint8 m_prevZone = 0;
    zk_uint8 m_spawnsThisFrame = 0;
    zk_uint8 m_despawnsThisFrame = 0;
    zk_uint8 m_maxAlive = kDefaultMaxAlive;
    zk_uint8 m_holdFlags = 0;
    zk_uint8 m_prevAreaState[kSlotCount] = {};
    zk_uint8 m_overrideState = 0;
    zk_int8 m_pendingCreate[kPendingCount] = {-1, -1, -1, -1};
    zk_int8 m_pendingDestroy[kPendingCount] = {-1, -1, -1, -1};
    Vector4 m_startPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_startRotation{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_startMapId = -1;
    zk_uint8 m_startFlag = 0;
    bool m_startPending = false;
    zk_int32 m_aliveCount = 0;
    zk_int32 m_createdCount = 0;
    EnemyGeneratorCtrl* m_stateHead[kEnemyGeneratorStateCount] = {};
    zk_uint16 m_stateCount[kEnemyGeneratorStateCount] = {};
    ZKUT::PODVector<EnemyGeneratorCtrl*> m_resourceList;
    RecentHit m_recentHits[kRecentHitCount];
    zk_uint32 m_recentHitCount = 0;
    bool m_inBattle[kSlotCount] = {};
    std::vector<zk_int32> m_released;
};
