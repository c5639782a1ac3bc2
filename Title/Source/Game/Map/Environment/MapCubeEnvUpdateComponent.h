// The follower a model carries to reflect the environment cube of the map region it stands in:
// each frame it finds the region holding the model (searching again only when the model moved)
// and, while the model was drawn in this frame or one of the two before, marks the region dirty so
// that its cube is captured again. Runs in task slot 11 on the main thread; O(regions) on a move,
// O(1) otherwise.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

class AppFlverModelCtrl;
class MapRegionCubeEnv;
class MapRegionManager;

class MapCubeEnvUpdateComponent : public GameEntityComponent {
public:
    static constexpr zk_int32 kTaskSlot = 11;
    // Frames after its last draw during which the model still keeps its region dirty.
    static constexpr zk_uint32 kDrawnFrames = 2;

    // Neither is owned; either may be null (then the component does nothing). The model must
    // outlive the component.
    MapCubeEnvUpdateComponent(const AppFlverModelCtrl* model, MapRegionManager* regions);
    ~MapCubeEnvUpdateComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void Update(const GameFrameRecord* frame) override;

    // The region found last (held with a reference), or null.
    MapRegionCubeEnv* GetRegion() const { return m_region; }
    const Vector4& GetLastPosition() const { return m_lastPosition; }
    // How many times the component searched the regions.
    zk_uint32 GetSearchCount() const { return m_searches; }

private:
    const AppFlverModelCtrl* m_model;
    MapRegionManager* m_regions;
    Vector4 m_lastPosition{0.0f, 0.0f, 0.0f, 1.0f};
    MapRegionCubeEnv* m_region = nullptr;
    zk_uint32 m_searches = 0;
};

// Names the follower's runtime class (called by the map and character registrations).
void RegisterMapCubeEnvUpdateComponent();
