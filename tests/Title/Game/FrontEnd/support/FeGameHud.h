// A real HUD operator for a game's front-end manager, over the HUD test fakes: every binder item is
// the labelled layout, so every HUD scene exists, and the typed scenes record what the game asks of
// the HUD (gauges, the guide, talk choices...). Declare it before the game it serves is destroyed
// (a fixture member outlives the fixture's TearDown): the manager deletes the operator as it ends.
#pragma once

#include <memory>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeHudTest {

class GameHud : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot != FeOperatorSlot::kFrontend) return nullptr;
        return FeOperatorAllocation::New<FeHudOperator>(allocator, &manager, &binder, &world, &scenes, allocator,
                                                        allocator);
    }
    // Gives the manager the HUD operator and lets it build its scenes; false when the manager has
    // no front-end heaps to make it on.
    bool Install(FeManager* manager) {
        if (manager == nullptr) return false;
        if (!FeLayoutSystem::IsInitialized()) m_system = std::make_unique<FeLayoutTestSupport::SystemOnHeap>();
        manager->SetOperatorFactory(this);
        manager->EnterGame();
        manager->Update(0.0f);
        const FeHudOperator* hud = manager->GetHudOperator();
        return hud != nullptr && hud->AreScenesCreated();
    }

    FakeBinder binder;
    FakeWorld world;
    RecordingScenes scenes;

private:
    std::unique_ptr<FeLayoutTestSupport::SystemOnHeap> m_system;
};

}  // namespace FeHudTest
