/*
 * Copies float parameters from a material definition into fixed arrays at construction and uploads
 * those arrays as pixel-shader constants on each Apply. Both constructors set their defaults first
 * and then call ReadFloats, which leaves its outputs alone when the lookup fails, so the
 * constructors can ignore its result. Apply uses only the stored array, so later changes to the
 * definition do not reach it.
 */
#include "Title/Source/Graphics/AppModel/AppMaterialParamHairSpecular.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "KWLibBin/Mtd/MTDDocument.h"

namespace AppMaterialParamValues {

bool ReadFloats(const MTD::MTDDocument* definition, const char16_t* name, zk_float32* first, zk_float32* second) {
    if (definition == nullptr || name == nullptr) return false;
    // A negative index has to be caught before the cast below, which would turn -1 into
    // 4294967295.
    const std::int32_t index = definition->FindParam(reinterpret_cast<const zk_wchar*>(name));
    if (index < 0) return false;
    const MTD::MTDParamAccessorConst param = definition->GetParam(static_cast<std::uint32_t>(index));
    if (!param.IsValid()) return false;
    param.GetFloats(first, second);
    return true;
}

}  // namespace AppMaterialParamValues

AppMaterialParamHairSpecular::AppMaterialParamHairSpecular(const MTD::MTDDocument* definition, void* owner)
    : MaterialParam(ZKTX::ZKWString(reinterpret_cast<const zk_wchar*>(u"HairSpecular"))), m_owner(owner),
      m_values{0, 0, 0, 0, 0, 0, 0, 0, 256.0f, 1.0f, 0, 0} {
    using AppMaterialParamValues::ReadFloats;
    // Two pairs share each four-float register: offset and range fill register 50, intensity and
    // power 51. Shininess and the dynamic-light factor open register 52, whose last two floats
    // stay 0.
    ReadFloats(definition, u"g_HairSpecularOffset", &m_values[0], &m_values[1]);
    ReadFloats(definition, u"g_HairSpecularRange", &m_values[2], &m_values[3]);
    ReadFloats(definition, u"g_HairSpecularIntensity", &m_values[4], &m_values[5]);
    ReadFloats(definition, u"g_HairSpecularPower", &m_values[6], &m_values[7]);
    ReadFloats(definition, u"g_HairSpecularShininess", &m_values[8]);
    ReadFloats(definition, u"g_HairSpecularDynLightSpecFactor", &m_values[9]);
}

void AppMaterialParamHairSpecular::Apply(IDrawContext* context, FlverModelDC*, void*) {
    // The count is in registers of four floats, so 3 covers all twelve values.
    if (context != nullptr) context->SetPixelShaderConstantF(kRegister, 3, m_values);
}

AppMaterialParamRimLighting::AppMaterialParamRimLighting(const MTD::MTDDocument* definition, void* owner)
    : MaterialParam(ZKTX::ZKWString(reinterpret_cast<const zk_wchar*>(u"RimLighting"))), m_owner(owner),
      m_values{0, 0, 0, 0} {
    using AppMaterialParamValues::ReadFloats;
    // One float per parameter, so the four fill register 54 in this order.
    ReadFloats(definition, u"g_RimLightingIntensity", &m_values[0]);
    ReadFloats(definition, u"g_RimLightingPower", &m_values[1]);
    ReadFloats(definition, u"g_RimLightingIblIntensity", &m_values[2]);
    ReadFloats(definition, u"g_RimLightingIblPower", &m_values[3]);
}

void AppMaterialParamRimLighting::Apply(IDrawContext* context, FlverModelDC*, void*) {
    if (context != nullptr) context->SetPixelShaderConstantF(kRegister, 1, m_values);
}
