// An area's static scenery: one map entity per scenery placement of the layout, made by the area's
// entity factory in one build step, and one model loader per scenery model, shared by every
// placement that uses the model. A loader loads while at least one of its entities' back-read
// components wants it and lets go a few updates after the last one stops.
//
// Build is O(models + placements); an update is O(loaders). An allocation failure leaves that array
// empty and the area builds without it. Main thread only.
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
class AssetConfigData;
class MapEntity;
class MapEntityFactory;

// The shared loader of one scenery model: "mapbnd:/<map>/<model>.flv.dcx" and, when the area's asset
// configuration lists "<model>_s.sib", the simplified "<model>_s.flv.dcx", built into one model
// data. One state per update; a file that fails keeps the loader waiting until nobody wants it.
struct MapAreaSceneryLoader {
    static constexpr zk_uint16 kStateMask = 0x1F;
    static constexpr zk_uint16 kStateReady = 7;
    static constexpr zk_uint16 kWantUnit = 32;
    static constexpr zk_uint16 kFlagUnregister = 0x1;
    static constexpr zk_int32 kIndexShift = 1;
    static constexpr zk_int32 kMaxModelPosition = 0x7FFF;
    static constexpr zk_uint32 kReadFlags = 0x201;
    static constexpr zk_size_t kPathCapacity = 260;

    MapAreaSceneryLoader() : mainFile(0), simplifiedFile(0) {}
    ~MapAreaSceneryLoader();
    MapAreaSceneryLoader(const MapAreaSceneryLoader&) = delete;
    MapAreaSceneryLoader& operator=(const MapAreaSceneryLoader&) = delete;

    // resources: where the files are found (null: the game's resource manager at each request).
    // False, nothing set, for a position the index word cannot hold.
    bool Setup(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources, zk_int32 modelPosition,
               const MsbModelEntry& model, const AssetConfigData* assetConfig);
    void Update();
    // Lets go of both files and the model data; the state and the wishes stay.
    void ResetFiles();

    zk_uint16 GetState() const { return static_cast<zk_uint16>(stateWord & kStateMask); }
    zk_int32 GetWantCount() const { return stateWord >> 5; }
    bool IsWanted() const { return GetWantCount() > 0; }
    zk_int32 GetModelPosition() const { return indexAndFlags >> kIndexShift; }
    void SetUnregisterOnRelease(bool on);
    // Whether the area's asset configuration lists the model's simplified form.
    bool HasSimplifiedModel() const;
    // The main ("<model>.flv.dcx") or simplified ("<model>_s.flv.dcx") file's path, terminated;
    // false (out empty when it has room) when the map or model name cannot stand in a path.
    bool FormatPath(bool simplified, zk_wchar* out, zk_size_t capacity) const;

    ZKKR::ZKAllocator* allocator = nullptr;
    MapAreaCtrl* area = nullptr;
    AppResourceManager* resources = nullptr;
    // Bits 0-4 the state (7: ready), bits 5-15 the want count (a user adds 32).
    zk_uint16 stateWord = 0;
    // Bit 0: unregister both files when released; bits 1-15: the model's position.
    zk_uint16 indexAndFlags = 0;
    MsbModelEntry model;
    const AssetConfigData* assetConfig = nullptr;
    ResourceObjectRef mainFile;
    ResourceObjectRef simplifiedFile;
    // Owned; present in states 6 and 7.
    AppFlverModelData* modelData = nullptr;

private:
    void SetState(zk_uint16 state) { stateWord = static_cast<zk_uint16>((stateWord & ~kStateMask) | state); }
    void Request();
    bool BuildModel();
    void DestroyModel();
    void ReleaseFiles();
};

class MapAreaSceneryBuilder : public MapAreaComponent {
public:
    // Scenery is the layout's placements and models of type 0.
    static constexpr zk_int32 kSceneryType = 0;

    // resources: where the loaders find their files (null: the game's); factory: the one that
    // makes the entities (null: the area's own).
    MapAreaSceneryBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources = nullptr,
                        MapEntityFactory* factory = nullptr);
    ~MapAreaSceneryBuilder() override;
    MapAreaSceneryBuilder(const MapAreaSceneryBuilder&) = delete;
    MapAreaSceneryBuilder& operator=(const MapAreaSceneryBuilder&) = delete;

    void Start() override { Build(); }
    void Update(zk_float32 frame, zk_int32 pass) override;
    bool IsSettled() const override;

    // Clears, then makes a loader per scenery model and an entity per placement whose model has one.
    void Build();
    // The entities first (they point at the loaders), then the loaders.
    void Clear();
    // Steps every loader once.
    void Update();
    // Appends every placement whose type data names the group (its word at 0x08).
    void CollectByGroup(zk_int32 group, std::vector<MapEntity*>* out) const;

    zk_int32 GetSceneryCount() const { return m_scenery.GetCount(); }
    MapEntity* GetScenery(zk_int32 i) const { return i >= 0 && i < m_scenery.GetCount() ? m_scenery.entries[i] : nullptr; }
    zk_int32 GetLoaderCount() const { return m_loaderCount; }
    MapAreaSceneryLoader* GetLoader(zk_int32 i) const { return i >= 0 && i < m_loaderCount ? &m_loaders[i] : nullptr; }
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

private:
    static void OnEntityChanged(MapEntity* entity, void* builder);
    MapEntityFactory* GetFactory() const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    AppResourceManager* m_resources;
    MapEntityFactory* m_factory;
    MapEntityTable m_scenery;
    MapAreaSceneryLoader* m_loaders = nullptr;
    zk_int32 m_loaderCount = 0;
    zk_int32 m_loaderSlots = 0;
    MapGroupMask m_appliedMask;
    zk_uint8 m_reapply = 0;
};
