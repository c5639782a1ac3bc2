// The resource manager's getters of the Morpheme binder resources. They live with the Morpheme
// module, which builds on the model module the manager belongs to.
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

namespace AppResourceManagerMorpheme {

// The getters' pattern: the registered object of name and T's class, else make(heap) with the
// flags, the path's category when it has none, registered.
template <class T, class Make>
T* FindOrMake(AppResourceManager& manager, const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap,
              zk_uint32 flags, Make make) {
    if (path == nullptr || name == nullptr) return nullptr;
    if (ResourceObject* found = manager.Find(name, ZKRF::GetRuntimeClassOf<T>())) return static_cast<T*>(found);
    T* made = make(heap != nullptr ? heap : manager.GetResourceAllocator());
    if (made == nullptr) return nullptr;
    made->SetReadFlags(flags);
    if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
    manager.Register(made);
    return made;
}

}  // namespace AppResourceManagerMorpheme

MorphemeBinderDataResourceObject* AppResourceManager::GetMorphemeBinderDataResourceObject(
    const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap, zk_uint32 flags, MorphemeSystem* system) {
    return AppResourceManagerMorpheme::FindOrMake<MorphemeBinderDataResourceObject>(
        *this, path, name, heap, flags, [&](ZKKR::ZKAllocator* on) {
            return new (on) MorphemeBinderDataResourceObject(path, name, on, system);
        });
}

MorphemeAnimBinderDataResourceObject* AppResourceManager::GetMorphemeAnimBinderDataResourceObject(
    const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    return AppResourceManagerMorpheme::FindOrMake<MorphemeAnimBinderDataResourceObject>(
        *this, path, name, heap, flags,
        [&](ZKKR::ZKAllocator* on) { return new (on) MorphemeAnimBinderDataResourceObject(path, name, on); });
}
