// A map entity: one placed part of a map layout that takes part in the game (map pieces, objects,
// collision parts, navigation meshes, prefab owners and prefab parts). It knows its area, its
// layout part record and model entry in the loaded layout, its world matrix and 128-bit draw mask, and
// owns its components, of which it caches the ones other components ask for most
// (MapEntityComponentCache). The area's entity factory creates it with its kind, initialises it,
// attaches its components and hands them over; the area's builders own and delete it. Handles of
// kind 1 and 7 name it by map-block slot and index. PXUserDataMapEntity hangs on its bodies so
// that a physics hit leads back to it.
//
// Beyond that, the entity still carries what other subsystems read of a map part until the map's
// object, model, physics and event components answer it (the fields after "Not yet answered by
// components" below): each is a plain value their tests set.
//
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace ZKKR {
class ZKAllocator;
}

class AppFlverModelCtrl;
class CharacterCtrl;
class MapObjStateActComponent;
class MapObjReactionComponent;
class MapBackreadComponent;
class MapEntityComponentCache;
struct MapAreaCtrl;
class PXEntity;

class MapEntity : public GameEntity {
public:
    // The kind given at creation.
    enum Kind : zk_uint8 {
        kKindMapPiece = 0,
        kKindObject = 1,
        kKindCollision = 2,
        kKindNavMesh = 3,
        kKindPrefabOwner = 4,
        kKindPrefabPart = 5,
    };

    // A map piece without allocator on the groups (tests and callers that only read its fields).
    explicit MapEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    // Every field clear, identity matrix, zero mask. groups null: the game manager's entity
    // update groups (none without a game manager). The allocator (null: the default heap) takes
    // the component array and cache.
    MapEntity(ZKKR::ZKAllocator* allocator, zk_uint8 kind, GameEntityUpdateGroups* groups = nullptr);
    // Runs Finalize before the GameEntity destructor.
    ~MapEntity() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // ---- Life cycle.
    // Stores the area, part record and model entry, takes the part transform as world matrix and
    // the record's draw groups as draw mask, takes the area's map id and block slot, and (re)builds
    // the component cache for the kind from the components attached so far. True; false only when
    // the cache cannot be allocated.
    bool Initialize(MapAreaCtrl* area, const MsbPartEntry& part, const MsbModelEntry& model);
    // The factory hands over the components it attached and set up: the back-read component comes
    // from cache slot 0, and the count pointers are copied into an array of the allocator (false,
    // no components kept, when it cannot be allocated). True otherwise.
    bool SetComponents(GameEntityComponent* const* components, zk_int32 count);
    // Rebuilds the cache from the current chain (after every component is attached, and when the
    // object-extra component adds or removes its environment component).
    void RebuildComponentCache();
    // Tears down: the back-read component tells its listeners to leave the loaded levels; each
    // component is torn down (Finalize), detached and deleted, last first; the array and cache are
    // freed; area, part and model are cleared. Harmless when repeated.
    void Finalize() override;

    // ---- Queries.
    zk_uint8 GetKind() const { return m_kind; }
    MapAreaCtrl* GetArea() const { return m_area; }
    const MsbModelEntry& GetModelEntry() const { return m_modelEntry; }
    MapBackreadComponent* GetBackreadComponent() const { return m_backread; }
    const MapEntityComponentCache* GetComponentCache() const { return m_cache; }
    zk_uint16 GetComponentCount() const { return m_componentCount; }
    GameEntityComponent* GetComponent(zk_int32 i) const {
        return i >= 0 && i < m_componentCount ? m_components[i] : nullptr;
    }
    // The part transform of the layout part record (identity without one).
    void GetLayoutMatrix(Matrix44* out) const;
    const MapGroupMask& GetDrawMask() const { return m_drawMask; }
    // The display groups of the entity's layout part (its mask at 0x50); none without a part.
    const MapGroupMask& GetDisplayGroups() const { return m_displayGroups; }
    // The part entry's floor groups (0x40) and its navigation groups (collision and navigation-mesh
    // parts); read once with the entry, as the groups are compared every frame.
    const MapGroupMask& GetFloorGroups() const { return m_floorGroups; }
    const MapGroupMask& GetNavigationGroups() const { return m_navigationGroups; }
    // Nothing when all four words equal the current mask; else the model component takes it, it
    // is stored, and the change callback (when set) is called once.
    void SetDrawMask(const MapGroupMask& mask);
    // The display groups the layout part is shown in (a statue hides and shows itself by them).
    void SetDisplayGroups(const MapGroupMask& mask) { m_displayGroups = mask; }
    // The draw mask shares a group with the first group mask of the area at the entity's block
    // slot; false without a map manager or area there.
    bool IsInAreaGroups() const;
    // For an object: the event value of its group (type data 0x04, low 8 bits) plus the
    // playthrough number, at most 8. 0 for other kinds.
    zk_int32 GetItemLevel() const;
    // The model component's dummy polygons of the id, at the entity's world matrix.
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override;
    // Answered by the entity's bullet-slot component when it has one (none answers yet).
    void* QueryAction(const void* record) override;
    // The entity itself when it is a map entity; null otherwise and for null.
    static MapEntity* CastFrom(GameEntity* entity) { return CastGameEntity<MapEntity>(entity); }
    static const MapEntity* CastFrom(const GameEntity* entity) {
        return CastGameEntity<MapEntity>(const_cast<GameEntity*>(entity));
    }

    // ---- Not yet answered by components.
    // The layout's part entry is given at set-up; null before (and for an empty entry).
    void SetLayoutPartRecord(const MsbPartEntry& part);
    const MsbPartEntry* GetLayoutPartRecord() const { return m_partRecord.IsValid() ? &m_partRecord : nullptr; }
    zk_uint16 GetBlockSlot() const { return m_blockSlot; }
    void SetBlockSlot(zk_uint16 slot) { m_blockSlot = slot; }

    zk_uint8 GetPartType() const { return m_partType; }
    void SetPartType(zk_uint8 type) { m_partType = type; }
    // 6 bits: the slot is masked as it is stored.
    zk_uint8 GetAreaSlot() const { return m_areaSlot; }
    void SetAreaSlot(zk_uint8 slot) { m_areaSlot = static_cast<zk_uint8>(slot & 0x3F); }
    zk_int16 GetIndex() const { return m_index; }
    void SetIndex(zk_int16 index) { m_index = index; }
    // The heap the entity and its parts live on (null: the default heap).
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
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

    // True when the back-read component's load state is at least 3 x (index + 1); an index of -1
    // counts as 0. False without a back-read component.
    bool IsLevelAvailable(zk_int32 index) const;
    // The location record's map id.
    void GetMapId(zk_int32* out) const {
        if (out != nullptr) *out = m_mapId;
    }
    void SetMapId(zk_int32 mapId) { m_mapId = mapId; }
    // The location record's kind and the event id a record of kind 1 carries.
    zk_uint8 locationKind = 0;
    zk_int32 locationEventId = 0;
    // Called with the entity and the context after the draw mask changed.
    typedef void (*ChangeCallback)(MapEntity* entity, void* data);
    // Sets both on the entity and, while the entity is a prefab part, on the map entity its
    // prefab owner component holds, and up that chain (a chain that comes back stops there).
    void SetChangeCallback(ChangeCallback callback, void* data);
    // Calls the change callback (when set) once.
    void CallChangeCallback() {
        if (m_changeCallback != nullptr) m_changeCallback(this, m_changeData);
    }
    // The back-read component's SetWantedLevel, IsReady and IsSettled, passed unchanged (nothing,
    // 0 and false without one).
    void SetPartState(zk_int32 value);
    zk_uint8 TestPartState(zk_int32 value) const;
    bool NotifyPart();
    // The object's model (not owned), or null.
    AppFlverModelCtrl* GetModel() const { return m_model; }
    void SetModel(AppFlverModelCtrl* model) { m_model = model; }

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
    // What the enemy generators read of a map part: the zone byte of its part record (1..16, 0
    // none) and its 128-bit draw-group mask (low and high 64 bits).
    zk_uint8 zoneByte = 0;
    static constexpr zk_uint8 kZoneCount = 16;
    static constexpr zk_uint8 kDefaultZone = 1;
    zk_uint64 drawGroups[2] = {0, 0};
    // The part's brightness component, when it has one: its data bytes (byte 2 is the enemy
    // generators' alive limit).
    bool hasBrightnessComponent = false;
    zk_uint8 brightnessData[4] = {0, 0, 0, 0};
    // What a target of the entity reads: the word its part record names, its state byte (1 and 5
    // are open states) and the active character its ownership component records (not owned).
    zk_int32 partWord = 0;
    zk_uint8 stateByte = 1;
    CharacterCtrl* ownerCharacter = nullptr;
    // What a character's object generation does to a map object: reads its state (2: it does
    // not appear), shows and switches it on, tells its physics body of a move, and resets its
    // physics component when it has one (the records are kept in order).
    zk_int32 objectState = 0;
    bool shown = false;
    bool switchedOn = false;
    // The camera's view of the object: its world box (when it has one) and how often the camera
    // asked its model to hide.
    bool hasWorldBounds = false;
    Vector4 worldBoundsMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 worldBoundsMax{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 cameraHideRequests = 0;
    void RequestCameraHide() { ++cameraHideRequests; }
    void SetEnabled(bool show, bool on) {
        shown = show;
        switchedOn = on;
    }
    zk_int32 physicsMoves = 0;
    void NotifyPhysicsMoved() { ++physicsMoves; }
    struct PhysicsReset {
        zk_uint8 reset = 0;
        zk_int32 index = 0;
    };
    bool hasPhysics = false;
    std::vector<PhysicsReset> physicsResets;
    // The object's collision box in its own space, as corner points (the stand-in has one only
    // when a test gives it).
    bool hasCollisionBox = false;
    Vector4 collisionBoxMin = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 collisionBoxMax = {0.0f, 0.0f, 0.0f, 1.0f};
    void ResetPhysics(const PhysicsReset& record) { physicsResets.push_back(record); }

private:
    void ReleaseComponentArray();
    void ReleaseCache();

    ZKKR::ZKAllocator* m_allocator = nullptr;
    MapAreaCtrl* m_area = nullptr;
    MsbModelEntry m_modelEntry;
    MapGroupMask m_drawMask;
    MapBackreadComponent* m_backread = nullptr;
    GameEntityComponent** m_components = nullptr;
    zk_uint16 m_componentCount = 0;
    zk_uint8 m_kind = kKindMapPiece;
    MapEntityComponentCache* m_cache = nullptr;
    zk_int32 m_mapValues[8] = {};
    MsbPartEntry m_partRecord;
    MapGroupMask m_displayGroups;
    MapGroupMask m_floorGroups;
    MapGroupMask m_navigationGroups;
    zk_uint16 m_blockSlot = 0;
    zk_uint8 m_partType = 0;
    zk_uint8 m_areaSlot = 0;
    zk_int16 m_index = 0;
    Matrix44 m_matrix = Matrix44::Identity();
    zk_uint32 m_partData[4] = {0, 0, 0, 0};
    MapObjStateActComponent* m_stateAct = nullptr;
    MapObjReactionComponent* m_reaction = nullptr;
    AppFlverModelCtrl* m_model = nullptr;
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
    // The owner while a physics component is attached (null while detached).
    void SetMapEntity(MapEntity* entity) { m_entity = entity; }

private:
    MapEntity* m_entity;
};

// The hit entity's user data when its runtime class is (derived from) PXUserDataMapEntity; null
// for a null entity, one without user data, or any other owner (a character, a bullet).
PXUserDataMapEntity* GetMapEntityUserData(const PXEntity* entity);

// Names PXUserDataMapEntity and MapEntity and links them to their bases; after the physics
// module's. A second call does nothing.
void RegisterTitleMapModule();
