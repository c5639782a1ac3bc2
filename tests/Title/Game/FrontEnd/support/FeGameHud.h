// A real HUD operator for a game's (or a test's own) front-end manager, over the HUD test fakes: every binder item is
// the labelled layout, so every HUD scene exists, and the typed scenes record what the game asks of
// the HUD (gauges, the guide, talk choices...). Declare it before the game it serves is destroyed
// (a fixture member outlives the fixture's TearDown): the manager deletes the operator as it ends.
#pragma once

#include <memory>

#include "Framework/Source/Memory/HeapMemory.h"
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
    // no front-end heaps to make it on. A game's manager that already holds the running game's HUD
    // (whose binder never loads in a test, so it has no scenes) lets it go first, as the return to
    // the title does, so that a game test reads what its events ask of the HUD.
    bool Install(FeManager* manager) {
        if (manager == nullptr) return false;
        if (!FeLayoutSystem::IsInitialized()) m_system = std::make_unique<FeLayoutTestSupport::SystemOnHeap>();
        const FeHudOperator* held = manager->GetHudOperator();
        if (held != nullptr && !held->AreScenesCreated()) manager->ReleaseForTitle();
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

// A front-end manager of its own, on a Menu heap of its own, whose slot 0 holds the HUD operator
// over the fakes above (every scene made).
template <class Hud>
class BasicManagerWithHud {
public:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    BasicManagerWithHud() : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        manager.Initialize(&m_menuHeap, nullptr);
        manager.CreateResidentOperators();
        ready = hud.Install(&manager);
    }
    ~BasicManagerWithHud() {
        manager.Finalize();
        m_menuHeap.Release();
    }
    BasicManagerWithHud(const BasicManagerWithHud&) = delete;
    BasicManagerWithHud& operator=(const BasicManagerWithHud&) = delete;

private:
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};

public:
    Hud hud;
    FeManager manager;
    bool ready = false;
};
using ManagerWithHud = BasicManagerWithHud<GameHud>;

}  // namespace FeHudTest
