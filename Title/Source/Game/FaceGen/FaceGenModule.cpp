/*
 * Builds the contents of a face binder and takes them down again, through a function table handed
 * to AppFgContentHooks. Each loader allocates its object on one of the resource object's two
 * allocators, attaches it, fills it and adds its size to the memory count. Attaching comes before
 * filling, so an object whose load fails still has an owner, and Destroy can delete it.
 */
#include "Title/Source/Game/FaceGen/FaceGenModule.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

namespace FaceGenModuleDetail {

// A manager that is not an AppResourceManagerBase makes the cast null, and the load fails before
// anything is allocated. The reader goes unused, since the model is built from the raw bytes.
bool LoadModel(AppFgResourceObject& object, BinderMemoryReader&, const void* bytes, zk_uint32 size) {
    ZKKR::ZKAllocator* allocator = object.GetModelDataAllocator();
    auto* manager = dynamic_cast<AppResourceManagerBase*>(object.GetManager());
    if (allocator == nullptr || manager == nullptr) return false;
    auto* model = new (allocator) AppFlverModelData(allocator);
    if (model == nullptr) return false;
    object.SetModelData(model);
    bool built = false;
    {
        // The model's buffers are made on the device, which the frame being drawn may hold.
        InstalledDrawSystemLock lock;
        built = model->Load(object.GetName(), manager->GetFlverResourceFactory(), bytes, size);
    }
    if (!built) return false;
    object.AddMemorySize(static_cast<zk_int64>(model->GetMemorySize()) + sizeof(AppFlverModelData));
    object.SetMemoryFigures(static_cast<zk_int32>(model->GetGpuSize()), static_cast<zk_int32>(model->GetPhysicsSize()));
    return true;
}

bool LoadControls(AppFgResourceObject& object, BinderMemoryReader& reader) {
    ZKKR::ZKAllocator* allocator = object.GetModelDataAllocator();
    if (allocator == nullptr) return false;
    auto* controls = new (allocator) FaceGenCtl(allocator);
    if (controls == nullptr) return false;
    object.SetControlSet(controls);
    if (!controls->Load(reader)) return false;
    object.AddMemorySize(static_cast<zk_int64>(controls->GetMemoryUsed()) + sizeof(FaceGenCtl));
    return true;
}

// The face model set and the vertex map live on the FaceGen data allocator, the model and the
// control set on the model data allocator.
bool LoadFaceModels(AppFgResourceObject& object, BinderMemoryReader& reader) {
    ZKKR::ZKAllocator* allocator = object.GetFaceGenDataAllocator();
    if (allocator == nullptr) return false;
    auto* set = new (allocator) FaceGenSam(allocator);
    if (set == nullptr) return false;
    object.SetFaceModelSet(set);
    if (!set->Load(reader)) return false;
    object.AddMemorySize(static_cast<zk_int64>(set->GetMemoryUsed()) + sizeof(FaceGenSam));
    return true;
}

bool LoadVertexMap(AppFgResourceObject& object, BinderMemoryReader& reader) {
    ZKKR::ZKAllocator* allocator = object.GetFaceGenDataAllocator();
    if (allocator == nullptr) return false;
    auto* map = new (allocator) FaceGenFlv2Tri(allocator);
    if (map == nullptr) return false;
    object.SetVertexMap(map);
    if (!map->Load(reader)) return false;
    object.AddMemorySize(static_cast<zk_int64>(map->GetMemoryUsed()) + sizeof(FaceGenFlv2Tri));
    return true;
}

// Each object goes back to the allocator its loader used, so both getters must still answer as
// they did at load time.
void Destroy(AppFgResourceObject& object) {
    ZKKR::DeleteObject(object.GetModelData(), object.GetModelDataAllocator());
    object.SetModelData(nullptr);
    ZKKR::DeleteObject(object.GetControlSet(), object.GetModelDataAllocator());
    object.SetControlSet(nullptr);
    ZKKR::DeleteObject(object.GetFaceModelSet(), object.GetFaceGenDataAllocator());
    object.SetFaceModelSet(nullptr);
    ZKKR::DeleteObject(object.GetVertexMap(), object.GetFaceGenDataAllocator());
    object.SetVertexMap(nullptr);
}

// Entries are matched by position. Three of the loaders share one signature, so swapping them
// would still compile.
const AppFgContentOps kOps = {&LoadModel, &LoadControls, &LoadFaceModels, &LoadVertexMap, &Destroy};

}  // namespace FaceGenModuleDetail

// kOps has static storage, so the address passed on stays valid; a repeated call passes the same
// one.
void RegisterTitleFaceGenModule() { AppFgContentHooks::SetOps(&FaceGenModuleDetail::kOps); }
