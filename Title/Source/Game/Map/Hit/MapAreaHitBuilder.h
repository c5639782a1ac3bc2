// An area's collision: one collision map entity per collision part of its layout, made by the
// area's entity factory, and two shared shape loaders (high and low detail) per collision model,
// which the entities' back-read components switch on and off. Every frame it steps the low loaders
// (before the other builders) and the high loaders (after them), and tracks whether every
// collision entity has its shape in place: the first update in which all have tells the game
// manager that the area's collision is ready; while a part on the area's core navigation groups
// is missing, the game manager's loading-pending flag is raised.
//
// The entities are the area's map-hit table (handles of kind 7 read it) from Build to Clear.
//
// Build is O(models + parts); an update is O(loaders + parts). An allocation failure leaves that
// array empty and the area builds without it. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class MapAreaHitLoader;
class MapEntity;
class MapEntityFactory;
struct MapGroupMask;

class MapAreaHitBuilder : public MapAreaComponent {
public:
    // resources: where the loaders find their files (null: the game's resource manager); factory:
    // the one that makes the entities (null: the area's own).
    MapAreaHitBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources = nullptr,
                      MapEntityFactory* factory = nullptr);
    ~MapAreaHitBuilder() override;
    MapAreaHitBuilder(const MapAreaHitBuilder&) = delete;
    MapAreaHitBuilder& operator=(const MapAreaHitBuilder&) = delete;

    void Start() override { Build(); }
    // Clears, then makes the loaders of the collision models and an entity per collision part
    // whose model has both loaders.
    void Build();
    // Releases the entities first (they point at the loaders), then the loaders; flags false.
    void Clear();
    // Pass 0: Update; pass 1: UpdateHighLoaders.
    void Update(zk_float32 frame, zk_int32 pass) override;
    void Update();
    void UpdateHighLoaders();
    bool IsSettled() const override;

    // The area's groups reach the collision entities: active (high-detail shape) with the player
    // flag when on the far navigation groups or the floor, else visible (low-detail shape) in the
    // floor area or when on the collision-visible groups, else hidden. True when every entity
    // that is not hidden has the shape it needs in place.
    bool ApplyGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) override;
    // Every collision entity on the navigation groups adds its floor groups to masks[this area].
    void CollectGroups(const MapGroupMask& navigation, MapGroupMask* masks) override;
    // Every collision entity whose display groups share a bit with the mask has level 0 loaded.
    bool AreHitsLoaded(const MapGroupMask& mask) const;
    // Appends every collision entity whose part's collision group is the group.
    void CollectByGroup(zk_int32 group, std::vector<MapEntity*>* out) const;
    // Every collision entity of the group switches its brightness to the mode (0 or 1), or the
    // slot (240-255) of its material slots to the variant (0-3); others are ignored.
    void SetGroupBrightness(zk_int32 group, zk_int32 mode) const;
    void SetGroupSlotVariant(zk_int32 group, zk_int32 slot, zk_int32 variant) const;

    bool IsAllLoaded() const { return m_allLoaded; }
    bool IsAllSettled() const { return m_allSettled; }
    zk_int32 GetHitCount() const { return m_hits.GetCount(); }
    MapEntity* GetHit(zk_int32 i) const { return i >= 0 && i < m_hits.GetCount() ? m_hits.entries[i] : nullptr; }
    // The collision entities in layout order; the area's map-hit table while built.
    const MapEntityTable& GetHits() const { return m_hits; }
    zk_int32 GetLoaderCount() const { return m_highCount; }
    MapAreaHitLoader* GetHighLoader(zk_int32 i) const;
    MapAreaHitLoader* GetLowLoader(zk_int32 i) const;

private:
    MapAreaHitLoader* NewLoaders(zk_int32 slots);
    void FreeLoaders(MapAreaHitLoader*& loaders, zk_int32& count);
    static MapAreaHitLoader* FindLoader(MapAreaHitLoader* loaders, zk_int32 count, zk_int32 modelPosition);
    MapEntityFactory* GetFactory() const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    AppResourceManager* m_resources;
    MapEntityFactory* m_factory;
    MapEntityTable m_hits;
    MapAreaHitLoader* m_high = nullptr;
    zk_int32 m_highCount = 0;
    MapAreaHitLoader* m_low = nullptr;
    zk_int32 m_lowCount = 0;
    // Slots of each loader array (every slot constructed, the first count set up).
    zk_int32 m_loaderSlots = 0;
    bool m_allLoaded = false;
    bool m_allLoadedBefore = false;
    bool m_allSettled = false;
};
