#include "Title/Source/Game/Character/Model/ChrAsmModelParts.h"

#include "Title/Source/Game/Character/Model/ChrAsmResource.h"

bool ChrAsmModelParts::Build(const ChrAsmResource& resource) { return resource.IsCurrentLoaded(); }

zk_uint8 ChrAsmModelParts::ToByte(zk_float32 value) {
    // A value that is no number, or lies outside 0..1, must not reach the byte as an undefined
    // conversion.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<zk_uint8>(value * 255.0f + 0.5f);
}

void ChrAsmModelParts::SetWetness(zk_float32 a, zk_float32 b, zk_float32 c, zk_uint8 liquid) {
    m_state.wetness[0] = ToByte(a);
    m_state.wetness[1] = ToByte(b);
    m_state.wetness[2] = ToByte(c);
    m_state.wetness[3] = liquid;
}

void ChrAsmModelParts::SetEffectMode(zk_int32 type) {
    const bool mode = IsEffectModeType(type);
    m_state.effectBlendMode = mode ? kEffectBlendMode : kNoEffectBlendMode;
    m_state.effectPass = mode;
}

void ChrAsmModelParts::SetEffectType(zk_int32 type) {
    m_state.effectType = type;
    m_state.effectIntensity = type != 0 ? 255 : 0;
    SetEffectMode(type);
}

void ChrAsmModelParts::SetEffectType2(zk_int32 type, zk_float32 intensity) {
    m_state.effectType2 = type;
    m_state.effectIntensity2 = ToByte(intensity);
    SetEffectMode(type);
}
