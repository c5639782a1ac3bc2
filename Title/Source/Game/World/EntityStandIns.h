// Stand-ins for the entity kinds, target controls and map-object services that the world's core
// reads, until their own modules land: the target controls, the map-entity component base with
// the target, state-act and reaction components, the prefab library with its parts factory, and minimal
// enemy-generator, sign, item-pack and bullet-emitter entities with their runtime classes. The game character
// itself is CharacterCtrl (Character/). Delete each when the real one lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameEntity.h"

class BulletObject;
class EnemyGeneratorCtrl;

// Target controls: what the lock-on and the sensors see of a target. Delete when the real target
// controls land.
class TargetCtrl {
public:
    enum Category : zk_int32 {
        kCharacter = 0,
        kMapObject = 1,
        kMapLocation = 2,
        kGenerator = 3,
        kBullet = 4,
    };
    TargetCtrl() = default;
    TargetCtrl(const TargetCtrl&) = delete;
    TargetCtrl& operator=(const TargetCtrl&) = delete;
    virtual ~TargetCtrl();
    virtual zk_int32 GetCategory() const = 0;
    virtual GameEntity* GetEntity() const { return nullptr; }
    // What the sensors read; the stand-in answers the fields below, which start at the base's
    // answers (targetable, priority 0, flags false, group word -1, no team type).
    virtual void GetPosition(Vector4* out) const { *out = position; }
    virtual void GetAimPosition(Vector4* out) const { *out = aimPosition; }
    virtual zk_int8 GetTeamType() const { return teamType; }
    virtual bool IsTargetable() const { return targetable; }
    virtual zk_int32 GetPriority() const { return priority; }
    virtual bool GetKindFlag() const { return kindFlag; }
    virtual zk_int32 GetTypeFlag() const { return typeFlag; }
    virtual zk_int32 GetGroupWord() const { return groupWord; }
    virtual bool GetStateFlag() const { return stateFlag; }
    // Whether bullets may home on and re-aim at the target.
    virtual bool IsActive() const { return active; }

    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 aimPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int8 teamType = -1;
    bool targetable = true;
    zk_int32 priority = 0;
    bool kindFlag = false;
    zk_int32 typeFlag = 0;
    zk_int32 groupWord = -1;
    bool stateFlag = false;
    bool active = true;
    // Scales the target's distance and priority in the sensor's sorts.
    zk_float32 distanceWeight = 1.0f;
};

class TargetCharacterCtrl : public TargetCtrl {
public:
    explicit TargetCharacterCtrl(GameEntity* character = nullptr, zk_int32 lockPointIndex = 0)
        : m_character(character), m_lockPointIndex(lockPointIndex) {}
    zk_int32 GetCategory() const override { return kCharacter; }
    GameEntity* GetEntity() const override { return m_character; }
    zk_int32 GetLockPointIndex() const { return m_lockPointIndex; }
    // The request record's target value, handed over every frame.
    void SetTargetValue(zk_int32 value) { m_targetValue = value; }
    zk_int32 GetTargetValue() const { return m_targetValue; }

private:
    GameEntity* m_character;
    zk_int32 m_lockPointIndex;
    zk_int32 m_targetValue = 0;
};

class TargetMapCtrl : public TargetCtrl {
public:
    explicit TargetMapCtrl(GameEntity* mapEntity = nullptr) : m_mapEntity(mapEntity) {}
    zk_int32 GetCategory() const override { return kMapObject; }
    GameEntity* GetEntity() const override { return m_mapEntity; }
    // The map entity's value, an entity linked to it, and whether its object kind makes it a
    // target (stand-in answers).
    zk_int32 GetMapValue() const { return mapValue; }
    GameEntity* GetLinkedEntity() const { return linkedEntity; }
    bool IsObjectKindTarget() const { return objectKindTarget; }
    // The level test of its map entity for index -1; true without one.
    bool IsLevelAvailable() const;

    zk_int32 mapValue = 0;
    GameEntity* linkedEntity = nullptr;
    bool objectKindTarget = true;

    // Where a character stands to use the object (its map entity's dummy polygon 191): whether
    // there is one, and its world matrix (translation row the spot, Z row the facing); the identity
    // without one (stand-in answers).
    bool HasApproachPoint() const { return hasApproachPoint; }
    void GetApproachMatrix(Matrix44* out) const {
        *out = hasApproachPoint ? approachMatrix : Matrix44::Identity();
    }

    bool hasApproachPoint = false;
    Matrix44 approachMatrix = Matrix44::Identity();

private:
    GameEntity* m_mapEntity;
};

// A map location as a target: its value and two ids (stand-in answers).
class TargetMapGeneralLocationCtrl : public TargetCtrl {
public:
    zk_int32 GetCategory() const override { return kMapLocation; }
    zk_int32 GetLocationValue() const { return locationValue; }
    zk_uint8 GetFirstId() const { return firstId; }
    zk_int32 GetSecondId() const { return secondId; }

    zk_int32 locationValue = 0;
    zk_uint8 firstId = 0;
    zk_int32 secondId = 0;
    // The direction a character standing at the point faces.
    Vector4 facing{0.0f, 0.0f, 1.0f, 0.0f};
};

class TargetGeneratorCtrl : public TargetCtrl {
public:
    explicit TargetGeneratorCtrl(GameEntity* generator = nullptr) : m_generator(generator) {}
    zk_int32 GetCategory() const override { return kGenerator; }
    GameEntity* GetEntity() const override { return m_generator; }

private:
    GameEntity* m_generator;
};

class TargetBulletCtrl : public TargetCtrl {
public:
    explicit TargetBulletCtrl(zk_uint8 switchByte, GameEntity* bullet = nullptr)
        : m_switch(switchByte), m_bullet(bullet) {}
    zk_int32 GetCategory() const override { return kBullet; }
    GameEntity* GetEntity() const override { return m_bullet; }
    zk_uint8 GetSwitch() const { return m_switch; }

private:
    zk_uint8 m_switch;
    GameEntity* m_bullet;
};

// The base of the map layer's components. Delete when the map components land.
class MapEntityComponent : public GameEntityComponent {
public:
    explicit MapEntityComponent(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Holds a map entity's target control (not owned).
class MapTargetComponent : public MapEntityComponent {
public:
    explicit MapTargetComponent(TargetCtrl* target = nullptr) : m_target(target) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    TargetCtrl* GetTargetCtrl() const { return m_target; }

private:
    TargetCtrl* m_target;
};

// A map object's state-act graph: enters a state on request when it accepts. The stand-in accepts
// while its accept flag is set and records each request.
class MapObjStateActComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual bool RequestEnterState(zk_int32 stateId);

    bool accepts = true;
    std::vector<zk_int32> requestedStates;
    zk_int32 enteredState = -1;

    // ---- What the event sub-actions read (stand-in answers).
    // The state the graph reports; kStateIdle while it runs none.
    static constexpr zk_int32 kStateIdle = 0x3FFFFFFF;
    // Set in busyBits while the object is taken by an interaction.
    static constexpr zk_uint32 kBusyBit = 0x4;
    zk_int32 currentState = kStateIdle;
    zk_uint32 busyBits = 0;
    zk_float32 playRate = 1.0f;
    // The gimmick's own state (2: done, e.g. a door that finished opening).
    zk_int32 gimmickState = 0;
    // The state-act record: byte 16 the approach dummy polygon, 17 use its position, 18 the
    // gimmick variant, 19 the facing choice.
    zk_uint8 record[20] = {};
};

// The request a prefab action hands to a map object's reaction.
struct MapObjReactionRequest {
    zk_int32 id = -1;
    zk_int32 fields[4] = {0, 0, 0, 0};
    zk_uint8 enable = 1;
};

// The data record of a map object's reaction: its kind byte (11: a lift that carries characters,
// 18: a ladder whose bottom exit ends the climb).
struct MapObjReactionData {
    zk_uint8 kind = 0;
    // The first word of the record (non-zero on a lift that carries its rider), and the reaction's
    // sub type (byte 24) and type (byte 25) by which an AI tells what use the object asks for.
    zk_int32 firstWord = 0;
    zk_uint8 subType = 0;
    zk_uint8 reactionType = 0;
};

// A map object's reaction: passes requests on only while active. The stand-in records what it
// passed on.
class MapObjReactionComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual void Request(const MapObjReactionRequest& request);
    // Whether the object lets a character use it now (the field below).
    virtual bool Accepts() const { return accepts; }

    bool active = true;
    bool accepts = true;
    std::vector<MapObjReactionRequest> passedOn;
    MapObjReactionData data;
};

// The data record of the entity's reaction component; null without one.
const MapObjReactionData* GetMapObjReactionData(GameEntity* entity);

// The prefab library as the world's core reads it: prefabs (entries of a kind; kind 1 names the
// owner map entity), part lists (entries with an id and properties; property 102 carries a
// state-act state byte), part transforms and action parameter blocks, each by a 32-bit
// reference (its index here); an action item names its parameter block the same way.
// Out-of-range references find nothing. The current library is
// process-wide; null until set. Delete when the real library lands.
struct PrefabEntry {
    zk_int32 kind = 0;
};
struct PrefabPartProperty {
    zk_int32 id = 0;
    zk_uint8 value = 0;
};
struct PrefabPartListEntry {
    zk_int32 id = 0;
    std::vector<PrefabPartProperty> properties;
};
struct PrefabPartTransform {
    zk_float32 translation[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};  // radians about x, y, z
    zk_float32 scale = 1.0f;
};
struct PrefabActionItem {
    zk_uint32 parameters = 0;
};
struct PrefabPartRecord {
    zk_int32 id = 0;
    PrefabPartTransform transform;
};

class PrefabLibrary {
public:
    static constexpr zk_int32 kStateActProperty = 102;

    static PrefabLibrary* GetCurrent();
    static void SetCurrent(PrefabLibrary* library);

    const std::vector<PrefabEntry>* GetEntries(zk_uint32 prefab) const;
    const std::vector<PrefabPartListEntry>* GetPartList(zk_uint32 partList) const;
    const PrefabPartRecord* GetPartRecord(zk_uint32 part) const;
    // The action's parameter words; null for a null item or an unknown block.
    const std::vector<zk_uint32>* GetActionParameters(const void* actionItem) const;

    std::vector<std::vector<PrefabEntry>> prefabs;
    std::vector<std::vector<PrefabPartListEntry>> partLists;
    std::vector<PrefabPartRecord> parts;
    std::vector<std::vector<zk_uint32>> actions;
};

// The entity factory of a prefab instance: the entity built for an entry of the prefab.
class PrefabPartsEntityFactory {
public:
    virtual ~PrefabPartsEntityFactory() = default;
    virtual GameEntity* FindEntity(GameEntity* owner, const PrefabEntry* entry) = 0;
};

// An enemy generator's control: block slot, index in the block's list, spawn reference word,
// placement matrix and target control. Delete when the enemy generators land.
class EnemyGeneratorCtrl : public GameEntity {
public:
    explicit EnemyGeneratorCtrl(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EnemyGeneratorCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<EnemyGeneratorCtrl>(entity); }

    zk_uint8 blockSlot = 0;
    zk_uint16 index = 0;
    // The id its block finds it by.
    zk_int32 generatorId = 0;
    zk_uint32 spawnReference = 0;
    // The entry's flag word (bit 16: its character is controlled on this machine) and its
    // record's state (3: packets may wait for its character).
    zk_uint32 flagWord = 0;
    zk_int32 recordState = 0;
    Matrix44 placement = Matrix44::Identity();
    TargetGeneratorCtrl* target = nullptr;
};

// An online sign's key-guide entity. Delete when the sign system lands.
class SignKeyGuideEntity : public GameEntity {
public:
    explicit SignKeyGuideEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static SignKeyGuideEntity* CastFrom(GameEntity* entity) { return CastGameEntity<SignKeyGuideEntity>(entity); }

    // Its index in the sign manager's table.
    zk_uint32 tableIndex = 0;
};

// An item pack's entity. Delete when the item-pack system lands.
class MapItemPackEntity : public GameEntity {
public:
    explicit MapItemPackEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static MapItemPackEntity* CastFrom(GameEntity* entity) { return CastGameEntity<MapItemPackEntity>(entity); }

    // Its slot in the map item-pack system (0 to 3 when it holds one).
    zk_uint32 slot = 0;
};

// An event point's bullet emitter: its placement matrix. Delete when the event system lands.
class EventPointBulletEmitter : public GameEntity {
public:
    explicit EventPointBulletEmitter(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EventPointBulletEmitter* CastFrom(GameEntity* entity) {
        return CastGameEntity<EventPointBulletEmitter>(entity);
    }

    Matrix44 placement = Matrix44::Identity();
};

// Names the stand-ins' runtime classes and links their bases; called by the world module's
// registration.
void RegisterEntityStandIns();
