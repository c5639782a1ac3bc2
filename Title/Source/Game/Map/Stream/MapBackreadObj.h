// The back-read components of map objects and prefab parts: wanted while visible, each holds one
// want on its model's object loader and makes level 0 usable once the loader is ready, within the
// frame's load budget, and lets it go within the unload budget. The applied variant picks which of
// the loader's three models is used. A prefab owner passes its wanted level on to its part's
// component. Update is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"

namespace ZKKR {
class ZKAllocator;
}
struct MapAreaObjectLoader;

class MapObjBackreadComponent : public MapBackreadComponent {
public:
    // allocator: the area's (kept for the entity's owner, not used).
    MapObjBackreadComponent(ZKKR::ZKAllocator* allocator, MapAreaObjectLoader* loader)
        : m_allocator(allocator), m_loader(loader) {}
    // Lets go of a want it still holds.
    ~MapObjBackreadComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void Update(const GameFrameRecord* frame) override;
    // Levels -1 and 0: the loader's model of the applied variant; null otherwise.
    const void* GetModelResource(zk_int32 level) const override;
    // Levels -1 and 0: that model's physics data (a PXModelPhysicsSource) and its animations (an
    // MdlSkeletalAnimationContainer); null otherwise or without.
    const void* GetHitResource(zk_int32 level) const override;
    const void* GetAnimationResource(zk_int32 level) const override;
    // Whether the loader has a model at the variant index (3 and above: false).
    bool HasLevel(zk_int32 index) const override;
    // Above 1 wants level 0, exactly 1 nothing; a change is passed on to the prefab's part.
    void SetWantedLevel(zk_int32 request) override;
    // Levels -1 and 0: the loader's mode is 0 or 1 and its state is ready.
    bool IsReady(zk_int32 level) const override;
    // Idle with nothing wanted, or loaded with level 0 wanted and the loader ready.
    bool IsSettled() const override;

    // Levels -1 and 0: the loader's TimeAct content.
    const void* GetAnimationData(zk_int32 level) const override;
    MapAreaObjectLoader* GetObjectLoader() const { return m_loader; }
    bool IsCounted() const { return m_counted; }
    zk_float32 GetTimeInState() const { return m_timeInState; }

private:
    bool IsWanted() const;
    bool IsLoaderReady() const;
    void Acquire();
    void Release();
    void SetLoadState(zk_uint8 loadState);

    ZKKR::ZKAllocator* m_allocator;
    MapAreaObjectLoader* m_loader;
    bool m_counted = false;
    zk_float32 m_timeInState = 0.0f;
};

// The same for a prefab's part, built from the owner's object loader.
class MapPrefabPartsBackreadComponent : public MapObjBackreadComponent {
public:
    explicit MapPrefabPartsBackreadComponent(MapAreaObjectLoader* loader) : MapObjBackreadComponent(nullptr, loader) {}
    ~MapPrefabPartsBackreadComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
