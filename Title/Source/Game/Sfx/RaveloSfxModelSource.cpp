/*
 * Turns the model entries of an effect binder into model resources while that binder is open.
 * OpenBinder borrows the system's model factory and adds a texture factory to it, BuildModel loads
 * models through it, and CloseBinder undoes both steps. A non-null m_models is the mark of an open
 * binder that all three test.
 */
#include "Title/Source/Game/Sfx/RaveloSfxModelSource.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

bool RaveloSfxModelSource::OpenBinder(SfxSystem* system) {
    auto* models = system != nullptr
                       ? static_cast<Flver::FlverResourceFactory*>(system->GetSettings().modelFactory)
                       : nullptr;
    if (models == nullptr || m_models != nullptr) return false;
    m_models = models;
    // The texture factory is built inside the optional before its address is handed over, and that
    // address stays good until the reset in CloseBinder.
    m_textures.emplace(system->GetAllocator(), system);
    m_models->AddTextureFactory(&*m_textures);
    return true;
}

void RaveloSfxModelSource::CloseBinder(SfxSystem*) {
    if (m_models == nullptr) return;
    // Taken off the model factory before it is destroyed, so the factory is never left with a
    // pointer to a dead object.
    m_models->RemoveTextureFactory(&*m_textures);
    m_textures.reset();
    m_models = nullptr;
}

SfxModelResourceObject* RaveloSfxModelSource::BuildModel(SfxSystem* system, const zk_wchar* name,
                                                         const void* bytes, zk_uint32 size,
                                                         ZKKR::ZKAllocator* dataAllocator) {
    if (m_models == nullptr || system == nullptr) return nullptr;
    ZKKR::ZKAllocator* systemAllocator = system->GetAllocator();
    auto* model = new (systemAllocator) Flver::FlverModelData(systemAllocator);
    if (model == nullptr) return nullptr;
    // This reference belongs to the function and keeps the model alive through loading. The
    // resource takes its own, so after the Unref below a built resource still holds the model,
    // while a failed load leaves no holder from here.
    model->AddRef();
    SfxModelResourceObject* resource = nullptr;
    if (model->Load(bytes, size, m_models))
        resource = new (systemAllocator) RaveloSfxModelResourceObject(system, name, model, dataAllocator);
    model->Unref();
    return resource;
}

RaveloSfxModelResourceObject::RaveloSfxModelResourceObject(SfxSystem* system, const zk_wchar* name,
                                                           Flver::FlverModelData* model,
                                                           ZKKR::ZKAllocator* allocator)
    : SfxModelResourceObject(system, allocator) {
    // The model is taken first, since GetMemorySize answers 0 while m_model is null.
    ZKUT::HoldRef(m_model, model);
    TakeName(name);
    UpdateUsage();
    EnterIdTables();
}

void RaveloSfxModelResourceObject::ReleaseData() {
    // The destructor calls this as well, so a resource without a model must pass through without
    // leaving the id tables.
    if (m_model == nullptr) return;
    LeaveIdTables();
    ZKUT::DropRef(m_model);
}

zk_uint32 RaveloSfxModelResourceObject::GetMemorySize(zk_int32 kind) const {
    if (m_model == nullptr) return 0;
    if (kind == kResourceMemoryMain) return m_model->GetMainMemorySize();
    if (kind == kResourceMemoryGraphics) return m_model->GetGraphicsMemorySize();
    return 0;
}
