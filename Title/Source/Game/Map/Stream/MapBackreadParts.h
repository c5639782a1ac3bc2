// The back-read component of a map piece: wanted while visible, it holds one want on its model's
// piece loader and makes level 0 usable once the loader is ready, within the frame's load budget;
// unwanted (and not held) it lets the level go within the unload budget. Update is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"

struct MapAreaSceneryLoader;

class MapPartsBackreadComponent : public MapBackreadComponent {
public:
    explicit MapPartsBackreadComponent(MapAreaSceneryLoader* loader) : m_loader(loader) {}
    // Lets go of a want it still holds.
    ~MapPartsBackreadComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void Update(const GameFrameRecord* frame) override;
    // Levels -1 and 0: the loader's model data; null otherwise.
    const void* GetModelResource(zk_int32 level) const override;
    // Above 1 wants level 0; 1 wants nothing; other requests change nothing.
    void SetWantedLevel(zk_int32 request) override;
    // Levels -1 and 0: the loader is ready.
    bool IsReady(zk_int32 level) const override;
    // Loaded with the level wanted and the loader ready, or unloaded with nothing wanted.
    bool IsSettled() const override;

    MapAreaSceneryLoader* GetLoader() const { return m_loader; }
    bool HoldsReference() const { return m_holdsReference; }

private:
    bool IsWanted() const;
    bool IsLoaderReady() const;
    void TakeReference();
    void DropReference();
    void SetLoadState(zk_uint8 loadState);

    MapAreaSceneryLoader* m_loader;
    bool m_holdsReference = false;
};
