#pragma once
// Per-instance extras of a model control, one per model index: texture overrides by material, an
// instance transform and an extra draw hook. The renderer calls ApplyPerDraw once per draw and
// ApplyPerMaterial once per material. Texture overrides hold one reference of their texture.
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelDC;
class ModelDrawHook;
class ModelWindBlock;

// A 3x4 transform applied to an instance when the shader system's instance switch is on.
struct InstanceTransform {
    Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    zk_float32 value = 1.0f;
    zk_uint8 active = 0;

    void Set(const Vector4 (&newRows)[3], zk_float32 newValue) {
        for (int i = 0; i < 3; ++i) rows[i] = newRows[i];
        value = newValue;
        active = 1;
    }
};

// The vertex constants an instance transform gives one draw: the transform's rows (VS 32..34) and
// the rows set in the frame of the draw's two environment vectors, a scale and an offset
// ((1, 1, 1, 1) and 0 leave them as they are) (VS 35..37).
struct InstanceTransformConstants {
    Vector4 rows[3];
    Vector4 orientedRows[3];
    static InstanceTransformConstants Combine(const InstanceTransform& transform,
                                              const Vector4 (&environment)[2]);
};

namespace Flver {
// What the renderer calls on an instance's extras.
class FlverModelInstanceParam {
public:
    virtual ~FlverModelInstanceParam() = default;
    virtual void ApplyPerDraw(AppFlverModelDC* drawData) = 0;
    virtual void ApplyPerMaterial(AppFlverModelDC* drawData, zk_int32 materialId) = 0;
};
}  // namespace Flver

class AppFlverModelInstanceParam : public Flver::FlverModelInstanceParam {
public:
    struct TextureOverride {
        zk_int32 materialId = 0;
        zk_uint32 sampler = 0;  // sampler index in the low half, texture kind in the high half
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureBase> texture;
        Vector4 pixelConstant{0, 0, 0, 0};
        SamplerStateDesc samplerState = SamplerStateDesc::Standard();

        zk_uint32 SamplerIndex() const { return sampler & 0xFFFFu; }
        zk_uint32 Kind() const { return sampler >> 16; }
    };

    explicit AppFlverModelInstanceParam(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~AppFlverModelInstanceParam() override;
    AppFlverModelInstanceParam(const AppFlverModelInstanceParam&) = delete;
    AppFlverModelInstanceParam& operator=(const AppFlverModelInstanceParam&) = delete;

    void ApplyPerDraw(AppFlverModelDC* drawData) override;
    void ApplyPerMaterial(AppFlverModelDC* drawData, zk_int32 materialId) override;

    // Takes one reference of the override's texture.
    void AddTextureOverride(const TextureOverride& entry);
    const std::vector<TextureOverride>& GetTextureOverrides() const { return m_overrides; }
    void SetTransform(InstanceTransform* transform) { m_transform = transform; }
    InstanceTransform* GetTransform() const { return m_transform; }
    void SetDrawHook(ModelDrawHook* hook) { m_drawHook = hook; }
    ModelDrawHook* GetDrawHook() const { return m_drawHook; }
    // The wind parameters of the instance (not owned; null: the model is not bent by wind).
    void SetWindBlock(ModelWindBlock* block) { m_windBlock = block; }
    ModelWindBlock* GetWindBlock() const { return m_windBlock; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    std::vector<TextureOverride> m_overrides;
    InstanceTransform* m_transform = nullptr;
    ModelDrawHook* m_drawHook = nullptr;
    ModelWindBlock* m_windBlock = nullptr;
};
