// An area's map objects (doors, chests, levers, breakables, prefab-built objects): one map entity
// per object part of its layout, made over the area's build steps 3-10 so that a large area does
// not stall a frame, and one loader per object model that every part using the model shares. The
// objects are the area's entity table from step 1 to Clear.
//
// A step is O(models) or O(parts in its batch); an update is O(loaders). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelData;
class AppResourceManager;
class HavokPhysicsData;
class MapEntity;
class MapEntityFactory;
class PrefabBinaryData;

// The shared loader of one object model: the object's binder (through the resource manager's map
// object request) and its TimeAct file, and, once both are in, the binder's model data for the
// model name and its "_1" and "_2" variants. One state per update.
struct MapAreaObjectLoader {
    static constexpr zk_uint32 kWantMask = 0x1FFFF;
    static constexpr zk_uint32 kFlagHasPrefab = 1u << 17;
    static constexpr zk_uint32 kFlagUnregister = 1u << 18;
    static constexpr zk_int32 kIndexShift = 19;
    static constexpr zk_int32 kMaxModelPosition = 0x1FFF;
    static constexpr zk_uint8 kStateReady = 8;
    static constexpr zk_uint32 kTimeActReadFlags = 0x1000;
    // Offset of the TimeAct number in a MapObjectParam row.
    static constexpr zk_size_t kTimeActIdAt = 20;
    static constexpr zk_size_t kPathCapacity = 260;

    MapAreaObjectLoader() : binderFile(0), timeActFile(0) {}
    ~MapAreaObjectLoader();
    MapAreaObjectLoader(const MapAreaObjectLoader&) = delete;
    MapAreaObjectLoader& operator=(const MapAreaObjectLoader&) = delete;

    // resources: where the files are found (null: the game's resource manager at each request);
    // timeActId: the model's MapObjectParam word at offset 20 (0: the TimeAct is named after the
    // model). False, nothing set, for a position the flags word cannot hold.
    bool Setup(ZKKR::ZKAllocator* allocator, AppResourceManager* resources, zk_int32 modelPosition,
               const MsbModelEntry& model, zk_int32 mapId, zk_int32 timeActId);
    // Takes one reference on the prefab data (null: none) and sets or clears the prefab bit.
    void SetPrefabData(PrefabBinaryData* data);
    void Update();
    // Lets go of both files, the models and the prefab data; the state and the wishes stay.
    void ResetFiles();

    zk_int32 GetWantCount() const { return static_cast<zk_int32>(flags & kWantMask); }
    bool IsWanted() const { return GetWantCount() > 0; }
    bool HasPrefab() const { return (flags & kFlagHasPrefab) != 0; }
    zk_int32 GetModelPosition() const { return static_cast<zk_int32>(flags >> kIndexShift); }
    void SetUnregisterOnRelease(bool on) { flags = on ? (flags | kFlagUnregister) : (flags & ~kFlagUnregister); }
    // "obj:/TimeAct/obj/<name>.tae": "o<n / 10000, 2 digits>_<n % 10000, 4 digits>" for a
    // non-zero TimeAct number, else the model name. False (out empty when it has room) for a
    // model name that cannot stand in a path or a path that does not fit.
    bool FormatTimeActPath(zk_wchar* out, zk_size_t capacity) const;
    // "<model>" (variant 0) or "<model>_<variant>", bounded; false when it does not fit or the
    // name cannot stand in a path.
    bool FormatVariantName(zk_int32 variant, zk_wchar* out, zk_size_t capacity) const;

    ZKKR::ZKAllocator* allocator = nullptr;
    AppResourceManager* resources = nullptr;
    // Held (one reference) while set; null without.
    PrefabBinaryData* prefabData = nullptr;
    // Bits 0-16 the want count (a user adds 1); bit 17 has prefab data; bit 18 unregister both
    // files when released; bits 19-31 the model's position.
    zk_uint32 flags = 0;
    MsbModelEntry model;
    zk_int32 mapId = -1;
    zk_int32 timeActId = 0;
    // 0 and 1 are the loading modes the back-read components accept.
    zk_uint8 mode = 0;
    zk_uint8 state = 0;
    ResourceObjectRef binderFile;
    ResourceObjectRef timeActFile;
    // The binder's model data of the model, its "_1" and "_2" variants (not owned; null when
    // absent), and the TimeAct content (null without).
    AppFlverModelData* models[3] = {nullptr, nullptr, nullptr};
    // Their physics data, as the binder holds it (not owned; null without).
    HavokPhysicsData* physics[3] = {nullptr, nullptr, nullptr};
    const void* timeActContent = nullptr;

private:
    void Request();
    void Fetch();
    void ReleaseFiles();
};

class MapAreaObjectBuilder : public MapAreaComponent {
public:
    // Map objects are the layout's part and model entries of type 1; step 8 is the last.
    static constexpr zk_int32 kPartType = 1;
    static constexpr zk_uint8 kLastStep = 8;

    MapAreaObjectBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources = nullptr,
                         MapEntityFactory* factory = nullptr);
    ~MapAreaObjectBuilder() override;
    MapAreaObjectBuilder(const MapAreaObjectBuilder&) = delete;
    MapAreaObjectBuilder& operator=(const MapAreaObjectBuilder&) = delete;

    void RunSubStep(zk_int32 subStep) override { Step(subStep); }
    void Update(zk_float32 frame, zk_int32 pass) override;
    bool IsSettled() const override;

    // Runs every step from the current one up to target + 1 (target 0-7): step 1 sets up the
    // loaders and the slots, steps 2-7 create the objects in batches of count / 7, step 8 the rest.
    void Step(zk_int32 target);
    // Steps every loader once, only after step 8.
    void Update();
    // The entities first (they point at the loaders), then the loaders; step and count back to 0.
    void Clear();

    zk_uint8 GetStep() const { return m_step; }
    zk_int32 GetBuiltCount() const { return m_built; }
    zk_int32 GetObjectCount() const { return m_objectCount; }
    // Slots that hold an entity.
    zk_int32 GetCreatedCount() const;
    MapEntity* GetObject(zk_int32 i) const {
        return i >= 0 && i < m_objects.GetCount() ? m_objects.entries[static_cast<zk_size_t>(i)] : nullptr;
    }
    zk_int32 GetLoaderCount() const { return m_loaderCount; }
    MapAreaObjectLoader* GetLoader(zk_int32 i) const { return i >= 0 && i < m_loaderCount ? &m_loaders[i] : nullptr; }
    // The area's visible groups reach the entities (MapEntityTable::ApplyDisplayGroups); the
    // first application after a build always runs.
    bool ApplyGroups();
    bool ApplyGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) override {
        (void)floor;
        (void)floorArea;
        (void)playerFlag;
        return ApplyGroups();
    }
    const MapGroupMask& GetAppliedMask() const { return m_appliedMask; }
    bool NeedsReapply() const { return m_reapply != 0; }
    void ClearReapply() { m_reapply = 0; }
    // A prefab owner's part 0 (changes to it count as the owner's); null for other entities.
    static MapEntity* PrefabPartOf(MapEntity* entity);

private:
    void SetUpLoaders();
    void CreateRange(zk_int32 end);
    static void OnEntityChanged(MapEntity* entity, void* builder);
    MapEntityFactory* GetFactory() const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    AppResourceManager* m_resources;
    MapEntityFactory* m_factory;
    // One slot per object part, empty (null) until its entity is made.
    MapEntityTable m_objects;
    zk_int32 m_objectCount = 0;
    MapAreaObjectLoader* m_loaders = nullptr;
    zk_int32 m_loaderCount = 0;
    zk_int32 m_loaderSlots = 0;
    zk_int32 m_built = 0;
    zk_uint8 m_step = 0;
    MapGroupMask m_appliedMask;
    zk_uint8 m_reapply = 0;
};
