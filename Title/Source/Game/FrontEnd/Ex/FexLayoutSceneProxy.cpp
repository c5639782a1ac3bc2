/*
 * Finds the layout scene anew on each request: the base proxy's layout and restart calls both go
 * through the virtual GetScene, and the dynamic scene builds its scene from the borrowed source
 * when it is first asked. A scene made earlier is handed out again only while the layout system's
 * own list still has it.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"

#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FrontendEx {

const FeLayoutFile* FexLayoutSceneProxy::GetLayout() {
    FeLayoutSceneLinked* scene = GetScene();
    return scene != nullptr ? scene->GetFile() : nullptr;
}

void FexLayoutSceneProxy::ResetScene() {
    if (FeLayoutSceneLinked* scene = GetScene()) scene->Start();
}

FexDynamicLayoutScene::~FexDynamicLayoutScene() { ReleaseScene(); }

FeLayoutSceneLinked* FexDynamicLayoutScene::GetScene() {
    if (m_scene != nullptr) {
        // The layout system destroys every scene as it shuts down: a scene no longer in its list
        // is gone, and is forgotten rather than handed out.
        FeLayoutSceneLinked* live = FeLayoutSystem::GetFirstScene();
        while (live != nullptr && live != m_scene) live = live->GetNext();
        if (live != nullptr) return m_scene;
        // Control goes on from here to the creation below, so one call both forgets the dead scene
        // and builds its replacement when the source has a layout.
        m_scene = nullptr;
    }
    const FeLayoutFile* layout = m_source != nullptr ? m_source->GetLayout() : nullptr;
    if (layout == nullptr) return nullptr;
    m_scene = FeLayoutSystem::CreateScene(layout, m_layoutIndex, m_fitFlags, m_priority, GetFeDynamicAllocator());
    return m_scene;
}

void FexDynamicLayoutScene::ReleaseScene() {
    if (m_scene == nullptr) return;
    FeLayoutSystem::DestroyScene(m_scene);
    m_scene = nullptr;
}

FexNullLayoutScene* FexNullLayoutScene::Instance() {
    // Allocated and never deleted, so proxies that name it can still reach it while static objects
    // are destroyed at exit.
    static FexNullLayoutScene* instance = new FexNullLayoutScene();
    return instance;
}

}  // namespace FrontendEx
