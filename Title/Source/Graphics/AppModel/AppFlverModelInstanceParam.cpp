/*
 * Feeds one instance's extras to the draw context at two moments: ApplyPerDraw sets the transform
 * constants and runs the draw hook, and ApplyPerMaterial binds the texture overrides that belong
 * to the material about to be drawn. Both take the context and the deciding flags from the draw
 * data they are given, and leave the instance itself unchanged. The transform and the hook are
 * borrowed pointers, while the overrides are held by value in the order they were added.
 */
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/ModelDrawParams.h"

namespace AppFlverModelInstanceParamDetail {

constexpr zk_uint32 kSamplerCount = 16;
// An override's pixel constant goes to this register plus its sampler: sampler 3 uses 83, and the
// last one, 15, uses 95.
constexpr zk_uint32 kOverrideConstantBase = 80;

}  // namespace AppFlverModelInstanceParamDetail

AppFlverModelInstanceParam::~AppFlverModelInstanceParam() = default;

void AppFlverModelInstanceParam::AddTextureOverride(const TextureOverride& entry) { m_overrides.push_back(entry); }

InstanceTransformConstants InstanceTransformConstants::Combine(const InstanceTransform& transform,
                                                               const Vector4 (&environment)[2]) {
    InstanceTransformConstants result;
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = transform.rows[i];
        result.rows[i] = r;
        // Component-wise scale, then offset: r.x = 3 with a scale of 2 and an offset of 1 gives 7.
        // The w column has its own pair.
        result.orientedRows[i] = Vector4{r.x * environment[0].x + environment[1].x, r.y * environment[0].y + environment[1].y,
                                         r.z * environment[0].z + environment[1].z, r.w * environment[0].w + environment[1].w};
    }
    return result;
}

void AppFlverModelInstanceParam::ApplyPerDraw(AppFlverModelDC* drawData) {
    if (drawData == nullptr) return;
    IDrawContext* context = drawData->context;
    const AppFlverShaderSystem* system = AppFlverShaderSystem::Current();
    // When one of these tests fails, the constants are left untouched; the draw hook below does
    // not depend on them.
    if (m_transform != nullptr && (drawData->appFlags & 1u) != 0 && system != nullptr &&
        system->GetInstanceSwitch() != 0 && m_transform->active != 0 && context != nullptr) {
        const InstanceTransformConstants constants = InstanceTransformConstants::Combine(*m_transform, drawData->environment);
        context->SetVertexShaderConstantF(32, 3, &constants.rows[0].x);
        context->SetVertexShaderConstantF(35, 3, &constants.orientedRows[0].x);
        const zk_float32 value[4] = {m_transform->value, m_transform->value, m_transform->value, m_transform->value};
        context->SetPixelShaderConstantF(46, 1, value);
    }
    if (m_drawHook != nullptr) m_drawHook->Run(context);
}

void AppFlverModelInstanceParam::ApplyPerMaterial(AppFlverModelDC* drawData, zk_int32 materialId) {
    using namespace AppFlverModelInstanceParamDetail;
    if (drawData == nullptr || (drawData->featureMask & 0x20u) == 0) return;
    IDrawContext* context = drawData->context;
    if (context == nullptr) return;
    // There is no break after a match, since one material may override several samplers. If two
    // entries name the same one, the later added wins.
    for (const TextureOverride& entry : m_overrides) {
        if (entry.materialId != materialId) continue;
        const zk_uint32 sampler = entry.SamplerIndex();
        // Owners fill the sampler word; one beyond the sampler range would name a register or
        // stage that is not there.
        if (sampler >= kSamplerCount) continue;
        context->SetPixelShaderConstantF(kOverrideConstantBase + sampler, 1, &entry.pixelConstant.x);
        entry.samplerState.Apply(context, static_cast<zk_int32>(sampler));
        ZKGR::ZKTextureBase* texture = entry.texture.Get();
        // Only the texture is swapped here; the entry's constant and sampler state, set above,
        // stay in force.
        if ((drawData->appFlags & 0x40u) != 0 && entry.Kind() == 5) {
            DrawSystem* draw = DrawSystem::GetCurrent();
            texture = draw != nullptr ? draw->GetDefaultTexture(1) : nullptr;
        }
        context->SetTexture(static_cast<zk_int32>(sampler), texture);
    }
}
