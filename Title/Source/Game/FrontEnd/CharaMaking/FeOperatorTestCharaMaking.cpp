/*
 * Drives a character-making test scene through idle, starting and running. Opening requests the
 * layout from a binder source; Update polls that source, builds the scene once the layout is
 * there, opens the page m_mode selects and unloads when the scene is no longer busy. The scene is
 * made anew for a run, while the source is kept and reused by the next start.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeOperatorTestCharaMaking.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeOperatorTestCharaMakingDetail {

constexpr zk_int32 kBinderNumber = 9;

// The game's binder: "menu:/09.febnd.dcx" through the front end's resources.
class GameBinderSource : public FeCharaMakingBinderSource {
public:
    GameBinderSource(FeManager* manager, ZKKR::ZKAllocator* allocator) : m_manager(manager), m_proxy(kBinderNumber) {
        m_proxy.SetAllocator(allocator);
    }
    bool Request(const char16_t* path) override {
        (void)path;
        AppResourceManagerBase* resources = m_manager != nullptr ? m_manager->GetResourceManager() : nullptr;
        return resources != nullptr && m_proxy.Load(resources);
    }
    // Update waits for 2; 0 covers everything before the proxy is ready.
    zk_int32 GetState() const override { return m_proxy.IsReady() ? 2 : 0; }
    const FeLayoutFile* GetFirstLayout() const override { return m_proxy.GetLayout(0u); }
    void Release() override { m_proxy.Release(); }

private:
    FeManager* m_manager;
    FrontendEx::FexLayoutBndResourceProxy m_proxy;
};

}  // namespace FeOperatorTestCharaMakingDetail

FeOperatorTestCharaMaking::FeOperatorTestCharaMaking(ZKKR::ZKAllocator* allocator, FeManager* manager,
                                                     FeCharaMakingBinderSource* source)
    : m_allocator(allocator), m_manager(manager), m_source(source) {}

// Unload comes first because it still calls Release on the source. Only a source made here is
// destroyed; one passed to the constructor stays with the caller.
FeOperatorTestCharaMaking::~FeOperatorTestCharaMaking() {
    Unload();
    if (m_ownSource != nullptr) {
        m_ownSource->~FeCharaMakingBinderSource();
        m_allocator->Free(m_ownSource);
        m_ownSource = nullptr;
    }
}

void FeOperatorTestCharaMaking::Open(zk_uint8 variant) {
    // Start sets m_mode to 0, so the variant is written after it; the other way round, Open(1)
    // would show the top page.
    Start();
    // A second opening while one runs changes only what the next start opens.
    m_mode = variant;
}

void FeOperatorTestCharaMaking::Start() {
    if (m_state != kStateIdle) return;
    LoadLayout();
    m_mode = 0;
    m_state = kStateStarting;
}

void FeOperatorTestCharaMaking::LoadLayout() {
    if (m_state != kStateIdle) return;
    // Runs only when no source was given or made before, so a later start finds m_source already
    // set.
    if (m_source == nullptr && m_allocator != nullptr) {
        using FeOperatorTestCharaMakingDetail::GameBinderSource;
        void* block = m_allocator->AllocateAligned(sizeof(GameBinderSource), alignof(GameBinderSource));
        if (block != nullptr) m_ownSource = m_source = ::new (block) GameBinderSource(m_manager, m_allocator);
    }
    zk_wchar path[32] = {};
    FrontendEx::FexLayoutBndResourceProxy(FeOperatorTestCharaMakingDetail::kBinderNumber).FormatPath(path, 32);
    if (m_source != nullptr) m_source->Request(path);
    m_state = kStateStarting;
}

void FeOperatorTestCharaMaking::Update(zk_float32 dt) {
    // If there is no layout or no memory for the scene, the state stays at starting and the next
    // update tries again.
    if (m_state == kStateStarting && m_source != nullptr && m_source->GetState() == 2) {
        const FeLayoutFile* layout = m_source->GetFirstLayout();
        if (layout != nullptr && m_scene == nullptr && m_allocator != nullptr) {
            void* block = m_allocator->AllocateAligned(sizeof(FeSceneTestCharaMaking), alignof(FeSceneTestCharaMaking));
            if (block != nullptr) {
                m_scene = ::new (block) FeSceneTestCharaMaking(m_allocator, m_manager);
                // The sink is set before a page opens, since StoreName writes nothing without one.
                m_scene->GetWarehouse().GetCmdList().SetPlayerSink(m_sink);
                m_scene->Attach(m_allocator, layout, 0, 0, kScenePriority);
            }
        }
        if (m_scene != nullptr) {
            if (m_mode == 1)
                m_scene->OpenNameEntry();
            else
                m_scene->OpenTopPage();
            m_state = kStateRunning;
        }
    }
    if (m_scene != nullptr) m_scene->Update(dt);
    if (m_state == kStateRunning && (m_scene == nullptr || !m_scene->IsBusy())) Unload();
}

// The scene goes before the source is released because it is attached to a layout that the source
// supplied. With neither present this only resets the state, so repeated calls do no harm.
void FeOperatorTestCharaMaking::Unload() {
    if (m_scene != nullptr) {
        m_scene->Detach(m_allocator);
        m_scene->~FeSceneTestCharaMaking();
        m_allocator->Free(m_scene);
        m_scene = nullptr;
    }
    if (m_source != nullptr) m_source->Release();
    m_state = kStateIdle;
}

// Starting counts as active although no scene exists yet.
bool FeOperatorTestCharaMaking::IsActive() const {
    return m_state == kStateStarting || (m_state == kStateRunning && m_scene != nullptr && m_scene->IsBusy());
}

// Ends the run at once, without waiting for the scene to stop being busy.
void FeOperatorTestCharaMaking::Stop() {
    if (m_scene != nullptr) m_scene->Close();
    Unload();
}
