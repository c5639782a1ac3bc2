/*
 * Runs the life of one location finder. Activate creates and seeds it, Update exchanges data with
 * it while the component is in its update group, and Deactivate hands it back. The finder pointer,
 * the active flag and the update group change together, so an active component has a finder.
 */
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"

#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

NaviGraphLocationComponent::NaviGraphLocationComponent() : GameEntityComponent(-1) {}

// Deactivate can run here because it calls none of the pure virtual methods, whose overrides are
// already gone.
NaviGraphLocationComponent::~NaviGraphLocationComponent() { Deactivate(); }

ZKRF::ZKRuntimeClass* NaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<NaviGraphLocationComponent>();
}

void NaviGraphLocationComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    if (m_finder == nullptr) return;
    // Read before this frame's position goes in, so the stored value cannot reflect that position
    // yet. It is refreshed even when SkipUpdate holds the position back.
    m_locationValue = m_finder->GetLocationValue();
    if (SkipUpdate()) return;
    Vector4 position;
    GetLocationPosition(&position);
    m_finder->SetPosition(position);
    m_finder->SetKey(GetLocationKey());
}

void NaviGraphLocationComponent::Activate(zk_int32 locationValue) {
    m_locationValue = locationValue;
    if (locationValue != -1 && m_active) return;
    if (m_finder == nullptr) {
        GameWorld* manager = GetGameWorld();
        NvNavigationSystem* navigation = manager != nullptr ? manager->GetNavigationSystem() : nullptr;
        if (navigation != nullptr) {
            m_finder = navigation->CreateLocationFinder();
            if (m_finder != nullptr) {
                m_finder->SetSearchFlags(kDefaultSearchFlags);
                Vector4 position;
                GetLocationPosition(&position);
                m_finder->SetPosition(position);
                m_finder->SetLocationValue(m_locationValue);
                m_finder->SetKey(GetLocationKey());
            }
        }
    }
    // Also reached when no finder could be made: the component then stays inactive, and a later
    // Activate tries again.
    if (m_finder != nullptr) {
        SetUpdateGroup(kActiveUpdateGroup);
        m_active = true;
    }
}

void NaviGraphLocationComponent::Deactivate() {
    SetUpdateGroup(-1);
    if (m_finder != nullptr) {
        GameWorld* manager = GetGameWorld();
        NvNavigationSystem* navigation = manager != nullptr ? manager->GetNavigationSystem() : nullptr;
        // Without the system the finder went with it.
        if (navigation != nullptr) navigation->ReleaseEntity(m_finder);
        m_finder = nullptr;
    }
    m_active = false;
}

NvLocationFinder* NaviGraphLocationComponent::SetSearchFlags(zk_uint32 flags) {
    if (m_finder != nullptr) m_finder->SetSearchFlags(flags);
    return m_finder;
}

void NaviGraphLocationComponent::SetSearchRange(zk_float32 range) {
    if (m_finder != nullptr) m_finder->SetSearchRange(range);
}
