/*
 * Keeps the single layout system in one heap-allocated state and runs the live scenes through it.
 * Initialize creates the state and Shutdown frees it; in between, scenes are built, inserted into
 * a doubly linked list by priority, updated and drawn in list order. Both public draw calls end in
 * DrawScene, which publishes the context in the shared state while a scene draws. Without a state,
 * the getters return null or a default and the public operations do nothing or report failure.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"

namespace FeLayoutSystemImpl {

// Everything that lives from Initialize to Shutdown. The state and the texture container are both
// made on allocator and must be freed through it.
struct State {
    ZKKR::ZKAllocator* allocator = nullptr;
    ZKKR::ZKAllocator* secondAllocator = nullptr;
    FeLayoutSystem::EventCallback eventCallback = nullptr;
    TextureContainer* textures = nullptr;
    FeRenderSystem* renderSystem = nullptr;
    // Set only while DrawScene runs, and null between scenes.
    IFeRenderContext* currentContext = nullptr;
    FeRect viewport{0.0f, 0.0f, 1280.0f, 720.0f};
    // Head of the list, the scene with the lowest priority; each scene holds its own links.
    FeLayoutSceneLinked* first = nullptr;
};

// Null means the system does not exist; this pointer is the only record of that.
State* g_state = nullptr;

// The application heap the render contexts of a draw carry for temporary needs ("TempHeap").
constexpr zk_int32 kTempHeapId = 14;

}  // namespace FeLayoutSystemImpl

using FeLayoutSystemImpl::g_state;

bool FeLayoutSystem::Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* secondAllocator,
                                FeRenderSystem* renderSystem, EventCallback eventCallback) {
    if (allocator == nullptr || secondAllocator == nullptr || g_state != nullptr) return false;
    FeLayoutSystemImpl::State* state = new (allocator) FeLayoutSystemImpl::State();
    if (state == nullptr) return false;
    state->textures = new (allocator) TextureContainer(allocator);
    if (state->textures == nullptr) {
        // The state is published in g_state only at the end, so this failure has just the state to
        // free and a later Initialize can try again.
        ZKKR::DeleteObject(state, allocator);
        return false;
    }
    state->allocator = allocator;
    state->secondAllocator = secondAllocator;
    state->renderSystem = renderSystem;
    state->eventCallback = eventCallback;
    g_state = state;
    return true;
}

void FeLayoutSystem::Shutdown() {
    if (g_state == nullptr) return;
    // Has to come first: destroying a scene reads the list head and possibly the allocator from
    // the state.
    DestroyAllScenes();
    // Copied out because the state that holds it is deleted two lines further down.
    ZKKR::ZKAllocator* allocator = g_state->allocator;
    ZKKR::DeleteObject(g_state->textures, allocator);
    ZKKR::DeleteObject(g_state, allocator);
    g_state = nullptr;
}

bool FeLayoutSystem::IsInitialized() { return g_state != nullptr; }

bool FeLayoutSystem::AddTexturePack(const void* tpfData, zk_uint32 size) {
    if (g_state == nullptr || g_state->textures == nullptr || tpfData == nullptr) return false;
    return g_state->textures->LoadFromTpf(tpfData, size) != 0;
}

bool FeLayoutSystem::AddTexture(const zk_wchar* name, Texture* texture) {
    if (g_state == nullptr || g_state->textures == nullptr || name == nullptr) return false;
    return g_state->textures->AddTexture(name, texture);
}

void FeLayoutSystem::RemoveTexture(const zk_wchar* name) {
    if (g_state != nullptr && g_state->textures != nullptr && name != nullptr) g_state->textures->RemoveTexture(name);
}

TextureContainer* FeLayoutSystem::GetTextureContainer() { return g_state != nullptr ? g_state->textures : nullptr; }
FeRenderSystem* FeLayoutSystem::GetRenderSystem() { return g_state != nullptr ? g_state->renderSystem : nullptr; }
ZKKR::ZKAllocator* FeLayoutSystem::GetAllocator() { return g_state != nullptr ? g_state->allocator : nullptr; }
ZKKR::ZKAllocator* FeLayoutSystem::GetSecondAllocator() {
    return g_state != nullptr ? g_state->secondAllocator : nullptr;
}
FeLayoutSystem::EventCallback FeLayoutSystem::GetEventCallback() {
    return g_state != nullptr ? g_state->eventCallback : nullptr;
}
IFeRenderContext* FeLayoutSystem::GetCurrentRenderContext() {
    return g_state != nullptr ? g_state->currentContext : nullptr;
}
FeRect FeLayoutSystem::GetViewport() {
    // The fallback repeats the initial viewport of State, so the answer is the same before
    // Initialize and before the first draw. Keep the two in step.
    return g_state != nullptr ? g_state->viewport : FeRect{0.0f, 0.0f, 1280.0f, 720.0f};
}

// Walks past every scene of equal or lower priority. Inserting 5 into 1, 5, 5, 9 puts it after the
// second 5; inserting 0 leaves after null, and the scene becomes the head. Callers must have
// checked g_state and must not pass a scene that is already linked.
void FeLayoutSystem::Insert(FeLayoutSceneLinked* scene) {
    FeLayoutSceneLinked* after = nullptr;
    for (FeLayoutSceneLinked* s = g_state->first; s != nullptr && s->GetPriority() <= scene->GetPriority();
         s = s->m_next) {
        after = s;
    }
    scene->m_previous = after;
    // Reads the old successor before the neighbours are relinked below; afterwards that link would
    // already point at the new scene.
    scene->m_next = after != nullptr ? after->m_next : g_state->first;
    if (scene->m_next != nullptr) scene->m_next->m_previous = scene;
    if (after != nullptr) {
        after->m_next = scene;
    } else {
        g_state->first = scene;
    }
}

FeLayoutSceneLinked* FeLayoutSystem::CreateScene(const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags,
                                                 zk_int32 priority, ZKKR::ZKAllocator* allocator) {
    if (g_state == nullptr || file == nullptr) return nullptr;
    if (allocator == nullptr) allocator = g_state->allocator;
    FeLayoutSceneLinked* scene = new (allocator) FeLayoutSceneLinked();
    if (scene == nullptr) return nullptr;
    if (!scene->Attach(file, sceneId, fitFlags, priority, allocator)) {
        // The scene is not in the list yet, so deleting it is enough and nothing needs unlinking.
        ZKKR::DeleteObject(scene, allocator);
        return nullptr;
    }
    Insert(scene);
    return scene;
}

// Builds a new scene from the source's file, scene id and priority, then copies the draw
// suppression. Texts set on the source and its label position are not carried over. The copy lands
// after the source in the list, behind any others of the same priority.
FeLayoutSceneLinked* FeLayoutSystem::CloneScene(const FeLayoutSceneLinked* source, zk_uint8 fitFlags,
                                                ZKKR::ZKAllocator* allocator) {
    if (g_state == nullptr || source == nullptr) return nullptr;
    // A null allocator means the source's own one, and the system's only if the source has none.
    if (allocator == nullptr) allocator = source->GetAllocator() != nullptr ? source->GetAllocator() : g_state->allocator;
    FeLayoutSceneLinked* scene = new (allocator) FeLayoutSceneLinked();
    if (scene == nullptr) return nullptr;
    if (!scene->Attach(source->GetFile(), source->GetSceneId(), fitFlags, source->GetPriority(), allocator)) {
        ZKKR::DeleteObject(scene, allocator);
        return nullptr;
    }
    // Must follow Attach, which resets the suppression to 0.
    scene->SetDrawSuppression(source->GetDrawSuppression());
    Insert(scene);
    return scene;
}

void FeLayoutSystem::DestroyScene(FeLayoutSceneLinked* scene) {
    if (g_state == nullptr || scene == nullptr) return;
    // The list is searched by address before anything is read through scene, so an unlisted
    // pointer is never dereferenced.
    FeLayoutSceneLinked* s = g_state->first;
    while (s != nullptr && s != scene) s = s->m_next;
    if (s == nullptr) return;
    if (scene->m_previous != nullptr) {
        scene->m_previous->m_next = scene->m_next;
    } else {
        g_state->first = scene->m_next;
    }
    if (scene->m_next != nullptr) scene->m_next->m_previous = scene->m_previous;
    scene->m_previous = scene->m_next = nullptr;
    // Fetched before the deletion, since it is stored in the scene itself. The scene's destructor
    // then releases its control.
    ZKKR::ZKAllocator* allocator = scene->GetAllocator();
    ZKKR::DeleteObject(scene, allocator != nullptr ? allocator : g_state->allocator);
}

void FeLayoutSystem::DestroyAllScenes() {
    // The loop below ends because each DestroyScene call moves the head on to the next scene.
    if (g_state == nullptr) return;
    while (g_state->first != nullptr) DestroyScene(g_state->first);
}

FeLayoutSceneLinked* FeLayoutSystem::GetFirstScene() { return g_state != nullptr ? g_state->first : nullptr; }

zk_uint32 FeLayoutSystem::GetSceneCount() {
    zk_uint32 count = 0;
    for (FeLayoutSceneLinked* s = GetFirstScene(); s != nullptr; s = s->GetNext()) ++count;
    return count;
}

void FeLayoutSystem::UpdateScenes(float elapsedSeconds) {
    // The next link is read after the update returns, so a scene has to stay alive throughout its
    // own update.
    for (FeLayoutSceneLinked* s = GetFirstScene(); s != nullptr; s = s->GetNext()) {
        if (FeLayoutControl* control = s->GetControl()) control->Update(elapsedSeconds);
    }
}

// Relies on its callers to have checked g_state.
void FeLayoutSystem::DrawScene(FeLayoutSceneLinked* scene, IFeRenderContext& context) {
    // Kept by value, so GetViewport still answers after the context is gone.
    g_state->viewport = context.GetViewport();
    g_state->currentContext = &context;
    context.BeginFrame();
    FeComponentScene* root = scene->GetRoot();
    // Suppression works as a count: 1 hides the scene, 0 or -1 shows it. A hidden scene still
    // begins its frame and resets the shader cache; only the two drawing passes are skipped.
    const bool draw = root != nullptr && scene->GetDrawSuppression() <= 0;
    if (draw) root->DrawShapes();
    context.ResetShaderCache();
    if (draw) root->DrawTexts();
    // Cleared before returning because the context may be a local of the caller, as in the
    // IDrawContext overload, and would otherwise be left dangling.
    g_state->currentContext = nullptr;
}

// All scenes share the caller's context here, so what one scene leaves in it beyond the frame
// start and cache reset is up to that context.
void FeLayoutSystem::DrawScenes(IFeRenderContext& context) {
    if (g_state == nullptr) return;
    for (FeLayoutSceneLinked* s = g_state->first; s != nullptr; s = s->GetNext()) DrawScene(s, context);
}

void FeLayoutSystem::DrawScenes(IDrawContext& drawContext) {
    if (g_state == nullptr) return;
    for (FeLayoutSceneLinked* s = g_state->first; s != nullptr; s = s->GetNext()) {
        // Each scene starts from a fresh context: stacks, masks and bound shaders of one scene
        // never leak into the next.
        FeRenderContext context(GetHeapAllocator(FeLayoutSystemImpl::kTempHeapId), g_state->renderSystem,
                                &drawContext);
        // The context lives for this one pass of the loop and is destroyed before the next scene
        // gets its own.
        DrawScene(s, context);
    }
}
