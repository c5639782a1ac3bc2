/*
 * Ties one face binder's resource object to the lifetime of a counted handle. Create builds the
 * handle on the owner allocator, Load turns a name into a path and attaches the object the
 * resource manager returns, and the destructor detaches it again. Until a Load has obtained an
 * object, GetResourceObject returns null, so callers have to test it even after Load returned
 * true.
 */
#include "Title/Source/Game/FaceGen/AppFgResource.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

AppFgResource* AppFgResource::Create(ZKKR::ZKAllocator* owner, ZKKR::ZKAllocator* modelData,
                                     ZKKR::ZKAllocator* faceGenData) {
    if (owner == nullptr) return nullptr;
    return new (owner) AppFgResource(owner, modelData, faceGenData);
}

AppFgResource::AppFgResource(ZKKR::ZKAllocator* owner, ZKKR::ZKAllocator* modelData, ZKKR::ZKAllocator* faceGenData)
    : m_ownerAllocator(owner), m_modelDataAllocator(modelData), m_faceGenDataAllocator(faceGenData), m_name(owner) {}

void AppFgResource::DeleteSelf() { ZKKR::DeleteObject(this, m_ownerAllocator); }

AppFgResource::~AppFgResource() {
    ResourceObject* object = m_object.Get();
    // Unregistering comes before the reference is dropped, since the handle's own reference keeps
    // the object alive during the call.
    if (object != nullptr && object->GetManager() != nullptr) object->GetManager()->Unregister(object);
    m_object.Assign(nullptr);
}

AppFgResourceObject* AppFgResource::GetResourceObject() const {
    // The downcast holds because Load is the one place that fills m_object, and it does so with
    // this type.
    return static_cast<AppFgResourceObject*>(m_object.Get());
}

bool AppFgResource::Load(const zk_wchar* name) {
    GameWorld* game = GetGameWorld();
    AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
    if (resources == nullptr || name == nullptr) return false;
    m_name.assign(name);
    ZKTX::ZKWString path(m_ownerAllocator);
    GameDataPath::FaceBinder(name, resources->IsHighQuality(), path);
    AppFgResourceObject* object = resources->GetAppFgResourceObject(path.c_str(), m_ownerAllocator, kObjectFlags);
    // The name is already stored at this point, and an object attached by an earlier Load stays
    // attached.
    if (object == nullptr) return true;
    // Refused while the object holds contents, which stay with the heaps they were built on.
    object->SetModelDataAllocator(m_modelDataAllocator);
    object->SetFaceGenDataAllocator(m_faceGenDataAllocator);
    m_object.Assign(object);
    return true;
}
