/*
 * Drives the bonfire menu as a state machine: Open only records the bonfire, StartStep runs on
 * each update until binder and scene are there, and Update unloads once the running scene is no
 * longer busy. Close, the destructor and the menu's own end share Unload, which drops the scene,
 * the binder request and the state together. A binder source made here outlives the unloads and
 * goes with the operator.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeOperatorTestBonfire.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeOperatorTestBonfireDetail {

// The game's binder through the front end's resources.
class GameBinderSource : public FeBonfireBinderSource {
public:
    GameBinderSource(FeManager* manager, ZKKR::ZKAllocator* allocator)
        : m_manager(manager), m_proxy(FeOperatorTestBonfire::kBinderNumber) {
        m_proxy.SetAllocator(allocator);
    }
    bool Request() override {
        AppResourceManagerBase* resources = m_manager != nullptr ? m_manager->GetResourceManager() : nullptr;
        // A missing manager or resource manager fails the request, so m_requested stays false and
        // the operator asks again on its next update.
        return resources != nullptr && m_proxy.Load(resources);
    }
    bool IsLoaded() const override { return m_proxy.IsReady(); }
    const FeLayoutFile* GetFirstLayout() const override { return m_proxy.GetLayout(0u); }
    void Release() override { m_proxy.Release(); }

private:
    FeManager* m_manager;
    FrontendEx::FexLayoutBndResourceProxy m_proxy;
};

}  // namespace FeOperatorTestBonfireDetail

FeOperatorTestBonfire::FeOperatorTestBonfire(ZKKR::ZKAllocator* allocator, FeManager* manager,
                                             FeBonfireBinderSource* source)
    : m_allocator(allocator), m_manager(manager), m_source(source) {}

FeOperatorTestBonfire::~FeOperatorTestBonfire() {
    // Runs before the source is destroyed, because Unload may still call Release on it.
    Unload();
    // Set only when StartStep made the source, so a borrowed one is left to its owner. It was
    // built in place on the allocator's block, hence the explicit destructor call before Free.
    if (m_ownSource != nullptr) {
        m_ownSource->~FeBonfireBinderSource();
        m_allocator->Free(m_ownSource);
        m_ownSource = nullptr;
    }
}

void FeOperatorTestBonfire::Open(zk_int32 bonfireId) {
    if (m_state != kStateIdle) return;
    m_bonfireId = bonfireId;
    m_state = kStateOpening;
}

bool FeOperatorTestBonfire::IsOpen() const {
    if (m_state == kStateOpening) return true;
    return m_scene != nullptr && m_scene->IsBusy();
}

void FeOperatorTestBonfire::Close() {
    // The unload tears every page down whether or not it closed.
    if (m_scene != nullptr) m_scene->CloseGroups();
    Unload();
}

void FeOperatorTestBonfire::StartStep() {
    if (m_source == nullptr && m_allocator != nullptr) {
        using FeOperatorTestBonfireDetail::GameBinderSource;
        void* block = m_allocator->AllocateAligned(sizeof(GameBinderSource), alignof(GameBinderSource));
        if (block != nullptr) m_ownSource = m_source = ::new (block) GameBinderSource(m_manager, m_allocator);
    }
    if (m_source == nullptr) return;
    if (!m_source->IsLoaded()) {
        // One accepted request is enough for the whole load. The check is repeated below so that a
        // source which is ready at once goes on in this same update.
        if (!m_requested) m_requested = m_source->Request();
        if (!m_source->IsLoaded()) return;
    }
    const FeLayoutFile* layout = m_source->GetFirstLayout();
    if (m_scene == nullptr && layout != nullptr && m_allocator != nullptr) {
        // A heap that refuses the scene now may give it on a later update.
        void* block = m_allocator->AllocateAligned(sizeof(FeSceneTestBonfire), alignof(FeSceneTestBonfire));
        if (block != nullptr) {
            m_scene = ::new (block) FeSceneTestBonfire(m_manager);
            m_scene->AttachLayout(m_allocator, layout, kScenePriority);
        }
    }
    if (m_scene == nullptr) return;
    m_scene->StartMenu(m_bonfireId);
    if (m_manager != nullptr) m_manager->CountBonfireMenuOpen();
    // Leaving the opening state here ends the calls to StartStep, so one opening starts the menu
    // and counts it once.
    m_state = kStateRunning;
}

void FeOperatorTestBonfire::Update(zk_float32 dt) {
    if (m_state == kStateOpening) StartStep();
    // A scene made just above gets its first update in the same frame. The busy test comes after
    // it, so a menu that ends during this update is unloaded at once.
    if (m_scene != nullptr) m_scene->Update(dt);
    if (m_state == kStateRunning && (m_scene == nullptr || !m_scene->IsBusy())) Unload();
}

void FeOperatorTestBonfire::Unload() {
    if (m_scene != nullptr) {
        // The scene was built on the binder's layout, so it is detached and destroyed before the
        // binder is released.
        m_scene->Detach(m_allocator);
        m_scene->~FeSceneTestBonfire();
        m_allocator->Free(m_scene);
        m_scene = nullptr;
    }
    // Release answers only an accepted request: a source that was loaded without one is not
    // released here.
    if (m_source != nullptr && m_requested) m_source->Release();
    m_requested = false;
    m_state = kStateIdle;
}
