// Stand-in for: map objects
// The map layer's entities as the wind reactor helpers, the world's core, the bullets and the
// characters read them: a map entity with its layout part record, part type, area slot, table
// index and world matrix, its part object, the physics user data that names it, and the map
// components (the base, the target, state-act, reaction and bullet-slot components). Delete when
// the map layer's entities land.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/World/GameEntity.h"

class ModelCtrl;
class TargetCtrl;

// A part record of a map layout file ("PARTS_PARAM_ST") read in place. bytes is the record's
// first byte and size the bytes of the layout image from there on, so the type-specific block that
// the record's offset names is read only when it lies wholly inside the image.
class MapLayoutPartRecord {
public:
    static constexpr zk_size_t kTypeAt = 0x04;
    static constexpr zk_size_t kBlockOffsetAt = 0x6C;
    static constexpr zk_size_t kRecordSize = 0x70;
    static constexpr zk_size_t kFloorAttributeAt = 0x36;
    static constexpr zk_uint8 kTypeWithFloor = 3;

    MapLayoutPartRecord(const zk_uint8* bytes, zk_size_t size) : m_bytes(bytes), m_size(size) {}

    // -1 when the record does not fit the image.
    zk_int32 GetPartType() const;
    // The type-specific block's floor attribute; false for a part of another type, a block
    // offset of 0 (no block) or a block that does not fit the image.
    bool GetFloorAttribute(zk_int16* attribute) const;

private:
    const zk_uint8* m_bytes;
    zk_size_t m_size;
};

class CharacterCtrl;
class MapObjStateActComponent;
class MapObjReactionComponent;

// A map entity's part object: its 4-bit level count and the part operations the map's group
// updates reach through the entity. The stand-in records the states and notices it is given.
class MapPartObject {
public:
    virtual ~MapPartObject() = default;
    virtual void SetPartState(zk_int32 value) { states.push_back(value); }
    virtual zk_uint8 TestPartState(zk_int32 value) const { return value == testedState ? 1 : 0; }
    virtual void Notify() { ++notices; }

    zk_uint8 levelCount = 0;
    std::vector<zk_int32> states;
    zk_int32 testedState = 0;
    zk_int32 notices = 0;
};

// A map entity: a game entity with its part type (1 to 5), area slot (6 bits), index in the
// area's entity or map-hit table, world matrix, and the layout part record the wind helpers read.
// Delete when the map layer's entities land.
class MapEntity : public GameEntity {
public:
    explicit MapEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The entity itself when it is a map entity; null otherwise and for null.
    static MapEntity* CastFrom(GameEntity* entity) { return CastGameEntity<MapEntity>(entity); }
    static const MapEntity* CastFrom(const GameEntity* entity) {
        return CastGameEntity<MapEntity>(const_cast<GameEntity*>(entity));
    }

    // The record is given at set-up; null before.
    void SetLayoutPartRecord(const MapLayoutPartRecord* record) { m_partRecord = record; }
    const MapLayoutPartRecord* GetLayoutPartRecord() const { return m_partRecord; }
    zk_uint16 GetBlockSlot() const { return m_blockSlot; }
    void SetBlockSlot(zk_uint16 slot) { m_blockSlot = slot; }

    zk_uint8 GetPartType() const { return m_partType; }
    void SetPartType(zk_uint8 type) { m_partType = type; }
    // 6 bits: the slot is masked as it is stored.
    zk_uint8 GetAreaSlot() const { return m_areaSlot; }
    void SetAreaSlot(zk_uint8 slot) { m_areaSlot = static_cast<zk_uint8>(slot & 0x3F); }
    zk_int16 GetIndex() const { return m_index; }
    void SetIndex(zk_int16 index) { m_index = index; }
    const Matrix44& GetMatrix() const { return m_matrix; }
    void SetMatrix(const Matrix44& matrix) { m_matrix = matrix; }
    // The part data words (the first is what a prefab part takes at its initialisation).
    zk_uint32 GetPartData(zk_int32 i) const { return i >= 0 && i < 4 ? m_partData[i] : 0; }
    void SetPartData(zk_int32 i, zk_uint32 value) {
        if (i >= 0 && i < 4) m_partData[i] = value;
    }
    // The state-act and reaction components a map object of part type 1 or 5 keeps (not owned).
    MapObjStateActComponent* GetKeptStateActComponent() const { return m_stateAct; }
    void SetKeptStateActComponent(MapObjStateActComponent* component) { m_stateAct = component; }
    MapObjReactionComponent* GetKeptReactionComponent() const { return m_reaction; }
    void SetKeptReactionComponent(MapObjReactionComponent* component) { m_reaction = component; }

    // True when the part object's level count (4 bits) is at least 3 x (index + 1); an index of
    // -1 counts as 0. False without a part object.
    bool IsLevelAvailable(zk_int32 index) const;
    // The location record's map id.
    void GetMapId(zk_int32* out) const {
        if (out != nullptr) *out = m_mapId;
    }
    void SetMapId(zk_int32 mapId) { m_mapId = mapId; }
    // Stores the four part values; only when one of them changed, the entity's change callback
    // (when it has one) is called with the entity and the callback's data.
    void SetPartValues(zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d);
    typedef void (*ChangeCallback)(MapEntity* entity, void* data);
    void SetChangeCallback(ChangeCallback callback, void* data) {
        m_changeCallback = callback;
        m_changeData = data;
    }
    // Passed unchanged to the part object (nothing, or 0, without one; not owned).
    void SetPartState(zk_int32 value) {
        if (m_partObject != nullptr) m_partObject->SetPartState(value);
    }
    zk_uint8 TestPartState(zk_int32 value) const {
        return m_partObject != nullptr ? m_partObject->TestPartState(value) : 0;
    }
    void NotifyPart() {
        if (m_partObject != nullptr) m_partObject->Notify();
    }
    void SetPartObject(MapPartObject* part) { m_partObject = part; }
    MapPartObject* GetPartObject() const { return m_partObject; }

    // The values of the entity's map by index (0 for an index outside 0-7).
    zk_int32 GetMapValue(zk_int32 index) const { return index >= 0 && index < 8 ? m_mapValues[index] : 0; }
    void SetMapValue(zk_int32 index, zk_int32 value) {
        if (index >= 0 && index < 8) m_mapValues[index] = value;
    }
    // The map layer's test of an entity that a character links to, the link flag of a placement
    // entity and the entity it links to (not owned).
    bool passesLinkTest = false;
    bool linkFlag = false;
    GameEntity* linkEntity = nullptr;
    // The character the map entity holds, which owns the bullets a character fires at the entity
    // (not owned; null when it holds none).
    CharacterCtrl* heldCharacter = nullptr;
    // What bullets read of a struck map entity or map hit: whether it lets bullets pass (by its
    // object kind, or a map hit's collision type 40) and its material class (1, 2 or 5; 0 none).
    bool letsBulletsPass = false;
    zk_int32 materialClass = 0;

private:
    zk_int32 m_mapValues[8] = {};
    const MapLayoutPartRecord* m_partRecord = nullptr;
    zk_uint16 m_blockSlot = 0;
    zk_uint8 m_partType = 0;
    zk_uint8 m_areaSlot = 0;
    zk_int16 m_index = 0;
    Matrix44 m_matrix = Matrix44::Identity();
    zk_uint32 m_partData[4] = {0, 0, 0, 0};
    MapObjStateActComponent* m_stateAct = nullptr;
    MapObjReactionComponent* m_reaction = nullptr;
    MapPartObject* m_partObject = nullptr;
    zk_int32 m_mapId = -1;
    ChangeCallback m_changeCallback = nullptr;
    void* m_changeData = nullptr;
};

// The user data of a map entity's bodies: it names the map entity, which is its game entity.
class PXUserDataMapEntity : public PXUserDataGameEntity {
public:
    explicit PXUserDataMapEntity(MapEntity* entity) : m_entity(entity) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    GameEntity* GetEntity() const override { return m_entity; }
    MapEntity* GetMapEntity() const { return m_entity; }

private:
    MapEntity* m_entity;
};

// The hit entity's user data when its runtime class is (derived from) PXUserDataMapEntity; null
// for a null entity, one without user data, or any other owner (a character, a bullet).
PXUserDataMapEntity* GetMapEntityUserData(const PXEntity* entity);

// Names PXUserDataMapEntity and MapEntity and links them to their bases; after the physics
// module's. A second call does nothing.
void RegisterTitleMapModule();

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

// A map object's bullet-slot component: the 16-bit collision group of the bullets the object
// fires and the object's model (not owned), or null.
class MapBulletSlotComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint16 collisionGroup = 0;
    ModelCtrl* model = nullptr;
};

// Names the map components' runtime classes and links their bases; called by the world
// module's registration.
void RegisterMapComponentStandIns();
