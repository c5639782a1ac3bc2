// The FLVER side of a material: up to 16 texture slots with their sampler handles and texture
// transforms, the definition (`MaterialData`) with its parameters, and the shader group. Begin
// costs one pass over the slots and the parameters.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlTexture;
class SamplerStateDesc;
class SamplerStateTable;

// The draw system's texture settings the slots read: the anisotropy setting (1-16) and the
// texture filter setting (0 none, 1 up to 2, 2 up to 4, 3 up to 8, 4 and more: up to 4).
// Sampler descriptions go into the running draw system's table; the table here serves only
// while none runs (tests).
struct ModelTextureSettings {
    SamplerStateTable* samplerTable = nullptr;
    zk_int32 anisotropy = 1;
    zk_int32 textureFilter = 0;

    // The process's settings; tests and the draw system set them.
    static ModelTextureSettings& Current();
};

class FlverMaterialTextureSlots {
public:
    static constexpr zk_uint32 kSamplerCount = 16;

    struct Slot {
        zk_uint32 sampler = 0;
        MdlTexture* texture = nullptr;  // one reference
        zk_uint32 typeValue = 0;
        zk_float32 scale[2] = {1.0f, 1.0f};
        zk_uint8 address[2] = {0, 0};
        const SamplerStateDesc* handles[4] = {};
    };

    FlverMaterialTextureSlots();
    ~FlverMaterialTextureSlots();
    FlverMaterialTextureSlots(const FlverMaterialTextureSlots&) = delete;
    FlverMaterialTextureSlots& operator=(const FlverMaterialTextureSlots&) = delete;

    // Sets, replaces or (texture null) removes the slot of a sampler; samplers 16 and above are
    // ignored. Removing a sampler that has no slot panics.
    void SetTexture(zk_uint32 sampler, zk_uint32 typeValue, MdlTexture* texture, const zk_float32* scale,
                    const zk_uint8* address);
    // A new reference to the texture at that position, or null.
    MdlTexture* GetTexture(zk_size_t position) const;
    MdlTexture* FindTextureByType(zk_uint32 typeValue) const;
    void Bind(FlverModelDC* parameters) const;

    zk_size_t GetCount() const { return m_slots.size(); }
    const Slot& GetSlot(zk_size_t position) const { return m_slots[position]; }
    // The handle the texture filter setting selects: 0 none, 1 up to 2, 2 up to 4, 3 up to 8.
    static zk_int32 HandleIndexForFilter(zk_int32 textureFilter);

private:
    std::vector<Slot> m_slots;
};

class FlverMaterial : public MdlMaterial {
public:
    FlverMaterial(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name);
    ~FlverMaterial() override;
    // A material on the allocator (16-byte aligned) that Destroy returns there; null without room.
    static FlverMaterial* Create(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name);
    void Destroy() override;

    bool Begin(zk_int32 variant, FlverModelDC* parameters) override;
    void End(FlverModelDC* parameters) override;
    FlverMaterialTextureSlots* GetTextureSlots() override { return &m_textures; }
    zk_int32 GetMaterialType() const override { return m_materialType; }
    zk_uint8 GetFlag(zk_uint32 n) const override { return n < 8 ? flags[n] : 0; }
    zk_uint32 GetFlagWord() const override { return flagWord; }

    // Takes a reference (the previous one goes), tells OnMaterialData and sets the material type.
    void SetMaterialData(MaterialData* data);
    MaterialData* GetMaterialData() const { return m_materialData; }
    void SetShaderGroup(ShaderGroup* group) { m_shaderGroup = group; }
    ShaderGroup* GetShaderGroup() const { return m_shaderGroup; }
    const ZKTX::ZKWString& GetName() const { return m_name; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    zk_uint8 flags[8] = {};
    zk_uint32 flagWord = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    ShaderGroup* m_shaderGroup = nullptr;
    MaterialData* m_materialData = nullptr;
    zk_int32 m_materialType = 0;
    FlverMaterialTextureSlots m_textures;
    ZKTX::ZKWString m_name;
    bool m_enabled = true;
};
