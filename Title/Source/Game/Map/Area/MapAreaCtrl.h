// One area of the map world as it is built and queried: its map id, block slot and group masks,
// the copy of the files its resource set handed over, its layout, and the builders and per-area
// controls that its fourteen build steps create and its teardown steps destroy in reverse.
//
// The builders and controls, and the managers the steps notify, are reached through
// MapAreaProviders; a provider that is absent, or a builder it does not make, does nothing and its
// step still counts as done. A build or teardown step is O(1) apart from what the providers do.
//
// Contract: main thread only (the game manager's update).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaLayout;
class MapEntity;
class MapWorldHost;
class MsbData;
struct MapAreaCtrl;

// The event record: EventParam, NpcTalkParam, EventLocation, IntrudePointParam (the view's
// tables), the talk script and the event script, in this order.
struct MapAreaEventRecord {
    const ParamTable* eventParam = nullptr;
    const ParamTable* npcTalkParam = nullptr;
    const ParamTable* eventLocation = nullptr;
    const ParamTable* intrudePointParam = nullptr;
    const void* talkScript = nullptr;
    const void* eventScript = nullptr;
};

// The builders and per-area controls a build step creates, in the area's field order.
enum class MapAreaPart : zk_int32 {
    PieceBuilder,
    ObjectBuilder,
    HitBuilder,
    NaviMeshBuilder,
    LightCtrl,
    WindCtrl,
    PointCloudCtrl,
    BreakobjCtrl,
    FilterCtrl,
    CubeEnvLightMapBank,
    MultiPlayZoneCtrl,
    WhiteDoorCtrl,
    StatueCtrl,
    SvrEventTreasureBoxCtrl,
    DebriCtrl,
    EntityFactory,
    Count
};

// A builder or control of one area. Every operation has a neutral default, so a part answers only
// what it is asked: settled and ready unless it says otherwise.
class MapAreaComponent {
public:
    virtual ~MapAreaComponent() = default;
    // Builders: started when created; the object builder runs sub-steps 0-7.
    virtual void Start() {}
    virtual void RunSubStep(zk_int32 subStep) { (void)subStep; }
    // The per-frame update; the collision builder is updated twice a frame (pass 0 before the
    // other builders, pass 1 after them).
    virtual void Update(zk_float32 frame, zk_int32 pass) {
        (void)frame;
        (void)pass;
    }
    virtual bool IsSettled() const { return true; }
    virtual bool IsReady() const { return true; }
    // Light and wind controls are released before they are destroyed.
    virtual void Release() {}
    // Wind controls: every wind gets the set flags set and the cleared flags cleared.
    virtual void SetWindFlags(zk_uint32 set, zk_uint32 clear) {
        (void)set;
        (void)clear;
    }
    // Light controls: the environment lights (their fades run in Update).
    virtual void ApplyEnvironment() {}
    // Statue controls: the floor the player stands on changed.
    virtual void OnFloorChanged(MapEntity* previous, MapEntity* floor) {
        (void)previous;
        (void)floor;
    }
    // Collision builders: the hit-group test (true by default) and update.
    virtual bool TestHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag) {
        (void)entity;
        (void)value;
        (void)flag;
        return true;
    }
    virtual void UpdateHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag) {
        (void)entity;
        (void)value;
        (void)flag;
    }
    // Builders: the area's visibility groups reach their entities (collision builders read the
    // floor, the floor's area and the player flag). True when every entity shown has what it
    // needs in place.
    virtual bool ApplyGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) {
        (void)floor;
        (void)floorArea;
        (void)playerFlag;
        return true;
    }
    // Collision builders: the groups opened by the parts on the navigation groups, into the
    // world's array of 42 masks.
    virtual void CollectGroups(const MapGroupMask& navigation, MapGroupMask* masks) {
        (void)navigation;
        (void)masks;
    }
};

// What the build and teardown steps tell the map's managers, in step order.
enum class MapAreaNotice : zk_int32 {
    // Build step 0.
    SnapDataBegin,
    EventBeginLoading,
    NaviGraphAdded,
    TextureRegistered,
    // Build step 11.
    StateActRestored,
    ItemStatesApplied,
    // Build step 12.
    WindsAdded,
    EventPointsAdded,
    GeneratorsAdded,
    FilterSoundSfxAdded,
    ChameleonAdded,
    OldTreasureBoxesReset,
    // Build step 13.
    EventFinishedLoading,
    // Teardown, from the last step back.
    EventLeaving,
    ChameleonRemoved,
    FilterSoundSfxRemoved,
    GeneratorsRemoved,
    EventPointsRemoved,
    WindsRemoved,
    StateActStored,
    StateActBlockReleased,
    TextureUnregistered,
    NaviGraphRemoved,
    EventGone,
    SnapDataDropped,
};

// What an area asks of the rest of the map: its builders and controls, the notices of its steps,
// the files and prefabs of an owner, the load gate and the renderer's environment colour. The
// map manager gives one through MapWorldHost; none means every part is absent.
class MapAreaFileSetLink;
class MapAreaPrefabSetLink;
class MapAreaCtrlOwner;
class MapAreaProviders {
public:
    virtual ~MapAreaProviders() = default;
    // A new part for the area, or null (absent: its step does nothing more). The area destroys it
    // through DestroyPart.
    virtual MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) {
        (void)part;
        (void)area;
        return nullptr;
    }
    virtual void DestroyPart(MapAreaPart part, MapAreaComponent* component) {
        (void)part;
        (void)component;
    }
    virtual void Notify(MapAreaNotice notice, MapAreaCtrl& area) {
        (void)notice;
        (void)area;
    }
    // The area's resource set and prefab set (null: the owner goes on without them, as if every
    // file were in and every prefab ready).
    virtual MapAreaFileSetLink* CreateFileSet(MapAreaCtrlOwner& owner) {
        (void)owner;
        return nullptr;
    }
    virtual MapAreaPrefabSetLink* CreatePrefabSet(MapAreaCtrlOwner& owner) {
        (void)owner;
        return nullptr;
    }
    // The application's load gate: its flag set and loads pending.
    virtual bool IsLoadGateBusy() const { return false; }
    // The renderer's environment colour (ARGB).
    virtual void SetEnvironmentColor(zk_uint32 argb) { (void)argb; }
};

// The area's map id, block slot and the group masks the world writes every frame (the first is
// the mask map entities are tested against).
struct MapAreaInfo {
    MapAreaInfo() = default;
    MapAreaInfo(const MapAreaInfo&) = delete;
    MapAreaInfo& operator=(const MapAreaInfo&) = delete;
    virtual ~MapAreaInfo() = default;
    virtual bool Test() const { return false; }

    // The seven masks in their order: the floor groups (and their second copy), the near and far
    // navigation groups of the proximity sets, the groups visible through collision parts and
    // those of either set, and the core navigation groups.
    enum GroupMaskIndex : zk_int32 {
        kFloorGroups = 0,
        kNearNavigationGroups = 1,
        kVisibleGroups = 2,
        kFloorGroupsCopy = 3,
        kFarNavigationGroups = 4,
        kCollisionVisibleGroups = 5,
        kCoreNavigationGroups = 6,
    };

    zk_int32 mapId = -1;
    zk_int32 slot = -1;
    MapGroupMask groupMasks[7];
};

// How the model code asks the area for the initial bone pose of a part.
class MapPoseTarget;
class MapInitialPoseModifierIf {
public:
    virtual ~MapInitialPoseModifierIf() = default;
    virtual bool Modify(MapEntity* entity, MapPoseTarget* pose) = 0;
};

// The skeleton pose the initial-pose modifier writes: reset to the rest pose, bones found by name,
// local poses set.
class MapPoseTarget {
public:
    virtual ~MapPoseTarget() = default;
    virtual void ResetToRestPose() = 0;
    // The bone of the name (UTF-16, terminated), -1 when the skeleton has none.
    virtual zk_int32 FindBone(const zk_wchar* name) const = 0;
    // The rotation's three angles in radians, turned about x, then z, then y as parts are.
    virtual void SetLocalPose(zk_int32 bone, const Vector4& translation, const Vector4& rotation,
                              const Vector4& scale) = 0;
};

// The map entities one of an area's builders holds, by index: the object builder's table is the
// area's entity table and the collision builder's its map-hit table, as handles of kind 1 and 7
// read them. Entities put in with Add are counted and take their position as index; Clear drops
// those references (the last one destroys the entity). Main thread only.
struct MapEntityTable {
    std::vector<MapEntity*> entries;
    zk_int32 GetCount() const { return static_cast<zk_int32>(entries.size()); }
    // Appends the entity (null: an empty slot), counted, with its position as index; answers the
    // position.
    zk_int32 Add(MapEntity* entity);
    void Clear();
    // The area's visible groups to the entities shown by their display groups: unless the groups
    // equal the applied mask and no reapply is due, each entity wants its level (ready with -1)
    // when its display groups meet them and nothing otherwise; the applied mask takes the groups
    // and reapply is due until every shown entity is ready. True when every shown entity is.
    bool ApplyDisplayGroups(const MapGroupMask& visible, MapGroupMask* applied, zk_uint8* reapply);
};

struct MapAreaCtrl : public MapAreaInfo, public MapInitialPoseModifierIf {
    // Build steps done when every step has run; above 11 the area's map objects exist.
    static constexpr zk_int8 kBuildStepCount = 14;
    static constexpr zk_uint32 kWindFlagEntered = 4;
    static constexpr zk_uint32 kWindFlagInside = 8;

    explicit MapAreaCtrl(ZKKR::ZKAllocator* allocator = nullptr, MapWorldHost* mapManager = nullptr);
    ~MapAreaCtrl() override;

    MapInitialPoseModifierIf* GetInitialPoseModifier() { return this; }
    virtual void OnEnterMap();
    virtual void OnLeaveMap();
    virtual void OnFloorChanged(MapEntity* previous, MapEntity* floor);
    // The initial pose of the entity's part from the layout's parts-pose entries.
    bool Modify(MapEntity* entity, MapPoseTarget* pose) override;

    // One build step; true when all fourteen are done (without running anything once they are).
    bool BuildStep();
    // One build step; once the last is done the environment colour comes from the layout's first
    // type-4 event and goes to the renderer. The prefab set becomes the one in use.
    bool BuildStepWithColor();
    // One teardown step; true when none is left.
    bool TeardownStep();
    // Every teardown step; the prefab set is no longer in use. True.
    bool TeardownAll();
    virtual void ApplyEnvironment();
    void UpdateArea(zk_float32 frame);
    // Settled and ready as their builders report (absent builders count as settled and ready).
    bool AreBuildersSettled() const;
    bool AreModelsReady() const;
    bool TestHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag);
    void UpdateHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag);
    // The visibility groups, forwarded to the builders (an absent one answers true).
    bool ApplyHitGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag);
    bool ApplyPieceGroups();
    bool ApplyObjectGroups();
    void CollectHitGroups(const MapGroupMask& navigation, MapGroupMask* masks);
    // GeneratorParam, GeneratorRegistParam, GeneratorLocation and none.
    void GetGeneratorData(const ParamTable** generator, const ParamTable** regist, const ParamTable** location,
                          const void** fourth) const;
    // The view's MapObjectInstanceParam or TreasureBoxParam row of the id; null when the table
    // holds none or is absent.
    const void* FindInstanceRow(zk_uint32 id) const;
    const void* FindTreasureBoxRow(zk_uint32 id) const;
    // The event record of the area's files.
    MapAreaEventRecord GetEventRecord() const;

    // The record the event commands switch: handed over at the end of the last build step, taken
    // back as the teardown begins (null while the area holds none).
    MapAreaRecord* GetRecord() { return record.handed ? &record : nullptr; }
    MapAreaComponent* GetPart(MapAreaPart part) const { return m_parts[static_cast<zk_int32>(part)]; }
    // Puts a part in its slot without the providers (an area built by hand); the caller keeps it
    // and takes it out again before destroying it.
    void SetPart(MapAreaPart part, MapAreaComponent* component) { m_parts[static_cast<zk_int32>(part)] = component; }
    MapAreaLayout* GetLayout() const { return layout; }
    const MapAreaResourceView& GetView() const { return view; }
    zk_uint32 GetEnvColor() const { return envColor; }
    MapAreaProviders* GetProviders() const;

    ZKKR::ZKAllocator* allocator;
    MapWorldHost* mapManager;
    MapAreaResourceView view;
    MapAreaLayout* layout = nullptr;
    // The prefab set in use while the area is built (not owned).
    MapAreaPrefabSetLink* prefabSet = nullptr;
    // Build steps done, 0-14 (12 or more: the area's entities exist).
    zk_int8 buildStep = 0;
    zk_uint8 stepZeroByte = 0;
    zk_uint8 netMode = 0;
    // 0xFF003020 until the build's last step finds a type-4 event.
    zk_uint32 envColor = 0xFF003020u;

    // What other parts of the game read of a loaded area until their providers take them over:
    // the event point and intrusion tables (row images with their sizes; empty for none), handed
    // to the event points when the area activates; the entity and map-hit tables; whether the area
    // is active for the enemy generators and its generator load state (1: ready), its origin, and
    // the block's generator, character and placement tables (not owned; null when it has none).
    ParamTable locationTable{nullptr, 0};
    ParamTable intrusionTable{nullptr, 0};
    MapEntityTable* entityTable = nullptr;
    MapEntityTable* mapHitTable = nullptr;
    bool active = false;
    zk_uint8 generatorLoadState = 0;
    Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    const ParamTable* generatorTable = nullptr;
    const ParamTable* characterTable = nullptr;
    const ParamTable* placementTable = nullptr;
    // A part of the area named no zone (said once).
    bool zoneDefaulted = false;
    // The event commands' record (tests may fill it and mark it handed).
    MapAreaRecord record;

protected:
    void CreatePartFor(MapAreaPart part);
    void DestroyPartFor(MapAreaPart part);
    void Notify(MapAreaNotice notice);
    void DestroyLayout();

    MapAreaComponent* m_parts[static_cast<zk_int32>(MapAreaPart::Count)] = {};
    // The prefab set the owner keeps for the area (not owned here).
    MapAreaPrefabSetLink* m_preparedPrefabSet = nullptr;
};
