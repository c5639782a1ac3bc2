// How the toolkit reaches a layout scene without holding one: a layout resource proxy hands out the
// parsed layout file; a layout scene proxy hands out a live scene (and its frame control). The
// holder answers the scene its owner stores; the dynamic scene creates its scene from a layout
// source on first use (and again after a failure) until ReleaseScene; the null scene, one for the
// process, answers nothing and is what a default component proxy names.
//
// Contract: main thread only. A proxy owns only the scene it created (the dynamic scene); the
// layout source is borrowed and must outlive it. GetScene is O(1) once the scene exists; creating
// it costs the scene's build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexFrameCtrl.h"

class FeLayoutFile;
class FeLayoutSceneLinked;

namespace FrontendEx {

class FexLayoutResourceProxy {
public:
    virtual ~FexLayoutResourceProxy() = default;
    // The parsed layout file, or null while there is none.
    virtual const FeLayoutFile* GetLayout() = 0;
};

class FexLayoutSceneProxy : public FexLayoutResourceProxy {
public:
    FexLayoutSceneProxy() : m_frame(this) {}
    FexLayoutSceneProxy(const FexLayoutSceneProxy&) = delete;
    FexLayoutSceneProxy& operator=(const FexLayoutSceneProxy&) = delete;

    // The layout file of the scene, or null without a scene.
    const FeLayoutFile* GetLayout() override;
    virtual FeLayoutSceneLinked* GetScene() = 0;
    // Restarts the scene (every timeline back at frame 1, playing) when there is one.
    void ResetScene();
    SceneFrameCtrl& GetFrameCtrl() { return m_frame; }

private:
    SceneFrameCtrl m_frame;
};

class FexLayoutSceneHolder : public FexLayoutSceneProxy {
public:
    FeLayoutSceneLinked* GetScene() override { return m_scene; }
    // The owner stores and clears the scene; the holder never destroys it.
    void SetScene(FeLayoutSceneLinked* scene) { m_scene = scene; }

private:
    FeLayoutSceneLinked* m_scene = nullptr;
};

class FexDynamicLayoutScene : public FexLayoutSceneProxy {
public:
    // fitFlags and priority are the scene's creation arguments (both 0 in the short form).
    FexDynamicLayoutScene(FexLayoutResourceProxy* source, zk_uint32 layoutIndex, zk_uint8 fitFlags = 0,
                          zk_int32 priority = 0)
        : m_source(source), m_layoutIndex(layoutIndex), m_fitFlags(fitFlags), m_priority(priority) {}
    ~FexDynamicLayoutScene() override;

    // The created scene; else creates it from the source's layout (scene id layoutIndex) on the
    // front end's dynamic allocator (the layout system's own while that heap does not exist).
    // Null while the source has no layout or the creation fails; the next call tries again.
    FeLayoutSceneLinked* GetScene() override;
    // Takes the created scene out of the layout system's list, which destroys it, and forgets it.
    void ReleaseScene();
    bool HasScene() const { return m_scene != nullptr; }

private:
    FexLayoutResourceProxy* m_source;
    zk_uint32 m_layoutIndex;
    zk_uint8 m_fitFlags;
    zk_int32 m_priority;
    FeLayoutSceneLinked* m_scene = nullptr;
};

class FexNullLayoutScene : public FexLayoutSceneProxy {
public:
    const FeLayoutFile* GetLayout() override { return nullptr; }
    FeLayoutSceneLinked* GetScene() override { return nullptr; }
    // The one null scene proxy; it lives for the rest of the process.
    static FexNullLayoutScene* Instance();
};

}  // namespace FrontendEx
