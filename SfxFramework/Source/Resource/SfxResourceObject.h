// The resources an effect binder produces: models, effects, 2D textures and shader programs, each
// a resource object holding one counted reference of its payload. Each kind has its own runtime
// class, so the Sfx resource manager tells them apart by name and class; models, effects and
// textures also enter the Sfx system's id tables while they hold their payload. They are complete
// when made: loading does nothing. A model's resource is the application's (its model source,
// SfxFxModelSource, makes it): the framework only hands its model on. Main thread only.
#pragma once

#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKGR {
class ZKShader;
class ZKTexture2D;
}  // namespace ZKGR
namespace Flver {
class FlverModelData;
}
class SfxBinderResourceObject;
class SfxEffectData;
class SfxSystem;

class SfxResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxResourceObject)

    // The usage category: every Sfx resource counts as effect memory.
    SfxResourceObject(SfxSystem* system, ZKKR::ZKAllocator* allocator);
    ZKKR::ZKAllocator* GetDataAllocator() override { return m_allocator; }

    SfxSystem* GetSystem() const { return m_system; }
    SfxBinderResourceObject* GetOwner() const { return m_owner; }
    void SetOwner(SfxBinderResourceObject* owner) { m_owner = owner; }

protected:
    // The name copied to the string heap (the base keeps it there).
    void TakeName(const zk_wchar* name) { SetName(name); }

private:
    SfxSystem* m_system;
    SfxBinderResourceObject* m_owner = nullptr;
    ZKKR::ZKAllocator* m_allocator;
};

// The resource of one model: the application's form holds the model's reference and answers its
// memory; it enters the id tables once it holds the model and leaves them when it lets go.
class SfxModelResourceObject : public SfxResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxModelResourceObject)
    Flver::FlverModelData* GetModel() const { return m_model; }

protected:
    SfxModelResourceObject(SfxSystem* system, ZKKR::ZKAllocator* allocator)
        : SfxResourceObject(system, allocator) {}
    void EnterIdTables();
    void LeaveIdTables();

    Flver::FlverModelData* m_model = nullptr;
};

class SfxEffectResourceObject : public SfxResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxEffectResourceObject)
    SfxEffectResourceObject(SfxSystem* system, const zk_wchar* name, SfxEffectData* data, ZKKR::ZKAllocator* allocator);
    ~SfxEffectResourceObject() override { ReleaseData(); }
    void ReleaseData() override;
    SfxEffectData* GetEffectData() const { return m_data; }

private:
    SfxEffectData* m_data = nullptr;
};

class SfxTextureResourceObject : public SfxResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxTextureResourceObject)
    SfxTextureResourceObject(SfxSystem* system, const zk_wchar* name, ZKGR::ZKTexture2D* texture,
                             ZKKR::ZKAllocator* allocator);
    ~SfxTextureResourceObject() override { ReleaseData(); }
    void ReleaseData() override;
    // Unloading drops the texture, as releasing the data does.
    void DoUnload() override { ReleaseData(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    ZKGR::ZKTexture2D* GetTexture() const { return m_texture; }

private:
    ZKGR::ZKTexture2D* m_texture = nullptr;
};

class SfxShaderResourceObject : public SfxResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxShaderResourceObject)
    SfxShaderResourceObject(SfxSystem* system, const zk_wchar* name, ZKGR::ZKShader* shader,
                            ZKKR::ZKAllocator* allocator);
    ~SfxShaderResourceObject() override { ReleaseData(); }
    void ReleaseData() override;
    ZKGR::ZKShader* GetShader() const { return m_shader; }

private:
    ZKGR::ZKShader* m_shader = nullptr;
};

// Names the Sfx resource classes and links them to their bases; the first call does it, later
// ones do nothing.
void SfxRegisterResourceClasses();
