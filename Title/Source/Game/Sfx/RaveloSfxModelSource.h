// The application's source of the effect binders' models (installed by the application's Sfx
// system while it lives): a binder's model entries become FLVER model data through the model
// resource factory of the system's start record, whose texture chain holds the binder's texture
// factory (SfxMdlTextureFactory) while the binder is open. Without a model factory it takes no
// binder, so the models are skipped. Main thread only; one binder open at a time.
#pragma once

#include <optional>

#include "SfxFramework/Source/Adapter/SfxFxModelSource.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "Title/Source/Game/Sfx/SfxMdlTextureFactory.h"

namespace Flver {
class FlverResourceFactory;
}

class RaveloSfxModelSource : public SfxFxModelSource {
public:
    // False without a model factory in the system's start record, or while a binder is open.
    bool OpenBinder(SfxSystem* system) override;
    void CloseBinder(SfxSystem* system) override;
    // The model data made on the system's allocator and loaded through the model factory; its
    // resource made there too, or null when the bytes do not load or nothing can be made.
    SfxModelResourceObject* BuildModel(SfxSystem* system, const zk_wchar* name, const void* bytes,
                                       zk_uint32 size, ZKKR::ZKAllocator* dataAllocator) override;

private:
    Flver::FlverResourceFactory* m_models = nullptr;
    std::optional<SfxMdlTextureFactory> m_textures;
};

// The resource of one effect model: holds one reference of the model data and answers its main
// and graphics memory.
class RaveloSfxModelResourceObject : public SfxModelResourceObject {
public:
    RaveloSfxModelResourceObject(SfxSystem* system, const zk_wchar* name, Flver::FlverModelData* model,
                                 ZKKR::ZKAllocator* allocator);
    ~RaveloSfxModelResourceObject() override { ReleaseData(); }
    void ReleaseData() override;
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
};
