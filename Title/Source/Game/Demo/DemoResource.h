// The cut-scene manager's hold on a scene binder: loads "map:/model/scn/scn%06d.scnbnd" through
// the application resource manager as a DemoResourceObject and answers whether it is loading or
// ready, and its timeline and animations. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class DemoResourceObject;
class DemoSkeletalAnimationContainer;

class DemoResource {
public:
    // manager null: the game manager's application resource manager at each Load.
    explicit DemoResource(ZKKR::ZKAllocator* allocator, AppResourceManager* manager = nullptr)
        : m_allocator(allocator), m_manager(manager) {}
    virtual ~DemoResource() { Unload(); }
    DemoResource(const DemoResource&) = delete;
    DemoResource& operator=(const DemoResource&) = delete;

    // Lets the current binder go, then asks for the scene's binder and keeps it.
    void Load(zk_int32 sceneNumber);
    bool IsLoading() const;
    // Loaded and holding a timeline.
    bool IsReady() const;
    void* GetMqbData() const;
    zk_uint32 GetMqbSize() const;
    DemoSkeletalAnimationContainer* GetAnimations() const;
    // Cancels a pending read and lets the binder go.
    void Unload();
    zk_int32 GetSceneNumber() const { return m_sceneNumber; }
    DemoResourceObject* GetObject() const;

    // The binder's object under the path: the registered one, else a new one (priority 256, the
    // category from the path when it has none) registered with the manager. Null when creation fails.
    static DemoResourceObject* GetDemoResourceObject(AppResourceManager* manager, const zk_wchar* path,
                                                     ZKKR::ZKAllocator* heap);

private:
    ResourceObjectRef m_object;
    zk_int32 m_sceneNumber = 0;
    ZKKR::ZKAllocator* m_allocator;
    AppResourceManager* m_manager;
};
