// The one layout system of the front end: the allocators layout scenes are made on, the layout
// texture container that layout files find their textures in, the frame-event callback, the
// render system, the render context of the draw in progress and the live scenes, kept in a list
// ordered by ascending priority (a new scene goes after every scene of equal or lower priority).
//
// Contract: main thread only; all static over a single instance that lives from Initialize to
// Shutdown. Creating a scene is O(scenes) for its place in the list plus its build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FeLayoutFile;
class FeLayoutSceneLinked;
class FeRenderSystem;
class IDrawContext;
class IFeRenderContext;
struct FeRect;
class Texture;
class TextureContainer;

class FeLayoutSystem {
public:
    typedef void (*EventCallback)(zk_int64 value);

    // False when either allocator is null or the system exists already.
    static bool Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* secondAllocator,
                           FeRenderSystem* renderSystem, EventCallback eventCallback);
    // Destroys every scene, then the texture container, then the system.
    static void Shutdown();
    static bool IsInitialized();

    // Every texture of a TPF pack under its own name; false without a system or when none was added.
    static bool AddTexturePack(const void* tpfData, zk_uint32 size);
    static bool AddTexture(const zk_wchar* name, Texture* texture);
    static void RemoveTexture(const zk_wchar* name);

    static TextureContainer* GetTextureContainer();
    static FeRenderSystem* GetRenderSystem();
    static ZKKR::ZKAllocator* GetAllocator();
    static ZKKR::ZKAllocator* GetSecondAllocator();
    static EventCallback GetEventCallback();
    static IFeRenderContext* GetCurrentRenderContext();
    // The viewport (pixels) of the draw in progress or of the last one; 1280 x 720 before any.
    static FeRect GetViewport();

    // Null when the file is null or not loaded, or the scene does not build; nothing is left in
    // the list then. allocator null: the system's.
    static FeLayoutSceneLinked* CreateScene(const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags,
                                            zk_int32 priority, ZKKR::ZKAllocator* allocator = nullptr);
    static FeLayoutSceneLinked* CloneScene(const FeLayoutSceneLinked* scene, zk_uint8 fitFlags,
                                           ZKKR::ZKAllocator* allocator = nullptr);
    // A scene that is not in the list is left alone.
    static void DestroyScene(FeLayoutSceneLinked* scene);
    static void DestroyAllScenes();
    static FeLayoutSceneLinked* GetFirstScene();
    static zk_uint32 GetSceneCount();

    static void UpdateScenes(float elapsedSeconds);
    // Per scene in list order: the context's viewport is kept, the frame begins, the images and
    // masks are drawn, the shader cache is reset and the texts are drawn, each pass only while the
    // scene's draw suppression is 0 or below; context is current meanwhile.
    static void DrawScenes(IFeRenderContext& context);
    // The same through a render context of the render system built per scene on drawContext (each
    // counts its scene and its quads on the render system).
    static void DrawScenes(IDrawContext& drawContext);

private:
    static void Insert(FeLayoutSceneLinked* scene);
    static void DrawScene(FeLayoutSceneLinked* scene, IFeRenderContext& context);
};
