/*
 * Finds or creates the binder object for a scene and holds it through one reference. Load drops
 * the old object, builds the path and takes the manager's registered object or a newly registered
 * one; the state queries then follow that object's load state. Reading goes on after Load returns,
 * so callers wait until IsLoading is false and then check IsReady, since a failed load ends the
 * wait too.
 */
#include "Title/Source/Game/Demo/DemoResource.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

DemoResourceObject* DemoResource::GetDemoResourceObject(AppResourceManager* manager, const zk_wchar* path,
                                                        ZKKR::ZKAllocator* heap) {
    if (manager == nullptr || path == nullptr) return nullptr;
    // The lookup asks for this runtime class as well as the path, which is what allows the
    // static_cast.
    if (ResourceObject* found = manager->Find(path, ZKRF::GetRuntimeClassOf<DemoResourceObject>()))
        return static_cast<DemoResourceObject*>(found);
    ZKKR::ZKAllocator* on = heap != nullptr ? heap : manager->GetResourceAllocator();
    DemoResourceObject* made = on != nullptr ? new (on) DemoResourceObject(path, on) : nullptr;
    if (made == nullptr) return nullptr;
    made->SetBasePriority(DemoResourceObject::kPriority);
    made->SetCurrentPriority(DemoResourceObject::kPriority);
    if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
    manager->Register(made);
    return made;
}

DemoResourceObject* DemoResource::GetObject() const { return static_cast<DemoResourceObject*>(m_object.Get()); }

void DemoResource::Unload() {
    // The read has to be released while the reference still holds the object; after
    // Assign(nullptr) GetObject gives null.
    if (DemoResourceObject* object = GetObject()) object->ReleaseReadOperation();
    m_object.Assign(nullptr);
}

void DemoResource::Load(zk_int32 sceneNumber) {
    Unload();
    AppResourceManager* manager = m_manager;
    if (manager == nullptr) {
        GameWorld* game = GetGameWorld();
        manager = game != nullptr ? game->GetResourceManager() : nullptr;
    }
    ZKTX::ZKWString path;
    if (GameDataPath::CutsceneBinder(sceneNumber, path))
        m_object.Assign(GetDemoResourceObject(manager, path.c_str(), m_allocator));
    // Recorded even when no path could be built or no object was made, so the number alone does
    // not show that a binder is held.
    m_sceneNumber = sceneNumber;
}

bool DemoResource::IsLoading() const {
    const DemoResourceObject* object = GetObject();
    if (object == nullptr) return false;
    const ResourceLoadState state = object->GetLoadState();
    // Every state but loaded and failed counts as loading, a read that has not started included.
    return state != kResourceLoadLoaded && state != kResourceLoadFailed;
}

bool DemoResource::IsReady() const {
    const DemoResourceObject* object = GetObject();
    return object != nullptr && object->GetLoadState() == kResourceLoadLoaded && object->GetMqbData() != nullptr;
}

void* DemoResource::GetMqbData() const { return GetObject() != nullptr ? GetObject()->GetMqbData() : nullptr; }
zk_uint32 DemoResource::GetMqbSize() const { return GetObject() != nullptr ? GetObject()->GetMqbSize() : 0; }
DemoSkeletalAnimationContainer* DemoResource::GetAnimations() const {
    return GetObject() != nullptr ? GetObject()->GetAnimations() : nullptr;
}
