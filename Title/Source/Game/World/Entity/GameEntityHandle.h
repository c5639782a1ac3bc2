// The value by which one part of the game names an entity of any kind without owning it: one
// 32-bit word whose low 4 bits give the entity's kind and whose other 28 bits say where the entity
// lives in the manager of that kind. Handles are made from an entity, stored freely and resolved
// again on every use through the game manager's managers; a handle whose entity is gone, whose
// area is unloaded or whose table position now holds another entity resolves to nothing, or to
// the new occupant.
//
// Layout by kind (bits 4-31):
//   1 map entity   bits 4-9 area slot, 10-15 sub-index (0 when made here), 16-31 entity-table index
//   2 character    the character's handle word: bits 4-10 slot, 11-31 serial
//   3 bullet       bits 4-27 the low 24 bits of the bullet id
//   4 generator    bits 4-9 generator block slot (below 42), 10-25 index in the block's list
//   5 sign entity  index in the sign manager's table
//   7 map hit      bits 4-9 area slot, 10-31 map-hit table index
//   8 item pack    slot of the map item-pack system, 0 to 3
// Kinds 0 (the empty handle, word 0), 6 and 9-15 name nothing.
//
// Made and resolved on the main thread, which owns every manager's tables; no lock, no allocation,
// nothing reported. Resolution is a few table reads (a linear search over the live bullets for
// kind 3). Without a game manager, or without the manager of a kind, nothing resolves.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;
class MapEntity;
class CharacterCtrlBase;
class BulletObject;
class EnemyGeneratorCtrl;
class EnemyGeneratorChrRecord;
class SignKeyGuideEntity;
class MapItemPackEntity;
struct MapAreaCtrl;

enum GameEntityHandleKind : zk_uint32 {
    kGameEntityHandleNone = 0,
    kGameEntityHandleMapEntity = 1,
    kGameEntityHandleCharacter = 2,
    kGameEntityHandleBullet = 3,
    kGameEntityHandleGenerator = 4,
    kGameEntityHandleSign = 5,
    kGameEntityHandleMapHit = 7,
    kGameEntityHandleItemPack = 8,
};

class GameEntityHandle {
public:
    static constexpr zk_uint32 kKindMask = 0xF;
    // Generator blocks 0 to 41; item-pack slots 0 to 3.
    static constexpr zk_uint32 kGeneratorBlockCount = 42;
    static constexpr zk_uint32 kItemPackSlotCount = 4;
    // Map entities resolve only from this area load state on.
    static constexpr zk_int32 kAreaLoadedState = 12;

    GameEntityHandle() = default;
    explicit GameEntityHandle(zk_uint32 word) : m_word(word) {}

    zk_uint32 GetWord() const { return m_word; }
    zk_uint32 GetKind() const { return m_word & kKindMask; }
    bool IsEmpty() const { return m_word == 0; }
    bool operator==(const GameEntityHandle& other) const { return m_word == other.m_word; }
    bool operator!=(const GameEntityHandle& other) const { return m_word != other.m_word; }

    // The kind of an entity by class test, in this order: a map entity of part type 1, 4 or 5 is
    // kind 1 and of part type 2 kind 7; a character 2; a bullet 3; an enemy-generator control 4; a
    // sign entity 5; an item-pack entity 8; anything else (and null) 0.
    static zk_uint32 KindOf(const GameEntity* entity);

    // ---- Making (each answers the empty handle when the entity cannot be named).
    // By KindOf, the matching From operation below.
    static GameEntityHandle FromEntity(const GameEntity* entity);
    static GameEntityHandle MakeMapEntity(zk_int8 areaSlot, zk_uint32 subIndex, zk_uint16 index);
    // Needs the map manager, the entity's area at load state 12 or more with an entity table, and
    // the entity's index (signed 16-bit) below the table's count.
    static GameEntityHandle FromMapEntity(const MapEntity* entity);
    static GameEntityHandle FromCharacter(const CharacterCtrlBase* character);
    static GameEntityHandle FromBullet(const BulletObject* bullet);
    static GameEntityHandle MakeGenerated(zk_int8 blockSlot, zk_uint16 index);
    static GameEntityHandle FromGenerator(const EnemyGeneratorCtrl* generator);
    // The control with the generator id in the block (slot below 42) of the enemy-generator
    // manager (the block's area controller by slot).
    static GameEntityHandle FromGeneratorEntry(zk_uint8 blockSlot, zk_int32 generatorId);
    // The generator a character's packed origin names (block slot in the low byte, index from bit
    // 22), and its character record; null for -1 (made without generator) or when none resolves.
    static EnemyGeneratorCtrl* GetGeneratorFromPacked(zk_int32 packedOrigin);
    static EnemyGeneratorChrRecord* GetGeneratorRecordFromPacked(zk_int32 packedOrigin);
    static GameEntityHandle FromSignEntity(const SignKeyGuideEntity* entity);
    static GameEntityHandle MakeMapHit(zk_int8 areaSlot, zk_uint32 index);
    // Needs part type 2, the map manager, the area with a map-hit table and the entity's index
    // (signed 16-bit) below its count; no load-state test.
    static GameEntityHandle FromMapHit(const MapEntity* entity);
    // Slots 0 to 3 only.
    static GameEntityHandle FromItemPackEntity(const MapItemPackEntity* entity);

    // ---- Resolving (null, or 0, when the word's kind is not the operation's own).
    // By kind; null for kinds 0, 6 and 9-15.
    GameEntity* GetEntity() const;
    // Kind 1. A part-type-1 entry is the answer whatever the sub-index; any other entry (a prefab
    // part) leads, with sub-index 0, to its prefab's owner map entity.
    MapEntity* GetMapEntity() const;
    CharacterCtrlBase* GetCharacter() const;
    // Kind 2, only characters whose type has class 1 or 2.
    CharacterCtrlBase* GetActiveCharacter() const;
    // Kind 2, only characters whose type has class 2.
    CharacterCtrlBase* GetPlayerClassCharacter() const;
    // Kind 3: the bullet manager's first live bullet with the 24-bit id.
    BulletObject* GetBullet() const;
    EnemyGeneratorCtrl* GetGeneratorEntry() const;
    // The handle word of the generator's live character (its record's); 0 when it has none or
    // the look-up fails.
    zk_uint32 GetGeneratorEntryId() const;
    // The character the generator spawned, as a kind-2 handle; empty when it is gone.
    GameEntityHandle GetGeneratedCharacter() const;
    SignKeyGuideEntity* GetSignEntity() const;
    // Kind 7, at any load state.
    MapEntity* GetMapHit() const;
    MapItemPackEntity* GetItemPackEntity() const;

private:
    zk_uint32 m_word = 0;
};

// The area's entity table, or null while its load state is below 12.
const struct MapEntityTable* GetLoadedAreaEntityTable(const MapAreaCtrl* area);
