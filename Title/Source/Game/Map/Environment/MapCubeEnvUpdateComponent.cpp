/*
 * Each update compares the model's position with the last one, searches the regions again only if
 * it differs, and then marks the held region dirty if the model was drawn recently enough.
 */
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

MapCubeEnvUpdateComponent::MapCubeEnvUpdateComponent(const AppFlverModelCtrl* model, MapRegionManager* regions)
    : GameEntityComponent(kTaskSlot), m_model(model), m_regions(regions) {}

MapCubeEnvUpdateComponent::~MapCubeEnvUpdateComponent() { ZKUT::DropRef(m_region); }

ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

void MapCubeEnvUpdateComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    if (m_model == nullptr || m_regions == nullptr) return;
    const Vector4& t = m_model->GetWorldMatrix().row[3];
    const Vector4 position{t.x, t.y, t.z, 0.0f};
    // The comparison is exact, so the smallest move triggers a search. m_lastPosition starts with
    // w at 1 while position always has w at 0, so the first update searches even for a model at
    // the origin.
    if (position.x != m_lastPosition.x || position.y != m_lastPosition.y || position.z != m_lastPosition.z ||
        position.w != m_lastPosition.w) {
        m_lastPosition = position;
        ++m_searches;
        MapRegionCubeEnv* found = m_regions->FindContaining(position);
        if (found != m_region) ZKUT::HoldRef(m_region, found);
    }
    // A model last drawn in frame 100 keeps marking its region through frame 102 and stops at 103.
    if (m_region != nullptr && m_model->GetLastDrawnFrame() + kDrawnFrames >= AppFlverModelCtrl::GetCurrentFrame())
        m_region->MarkDirty();
}

void RegisterMapCubeEnvUpdateComponent() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}
