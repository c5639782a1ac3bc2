/*
 * Turns body texture, wetness and effect requests into the values held in m_state. SetBodyTexture
 * builds texture file names and either hands three pairs of them to the material patch or detaches
 * it, so m_state.materialPatch is null while the plain skin applies. Both effect setters end in
 * SetEffectMode and so share one blend mode and pass flag; the later call decides them.
 */
#include "Title/Source/Game/Character/Model/ChrAsmModelParts.h"

#include <cstdio>
#include <cstring>

#include "Title/Source/Game/Character/Model/ChrAsmResource.h"

namespace ChrAsmModelPartsDetail {
constexpr const char* kBodyTexture = "BD_1001";
constexpr const char* kSuffixes[ChrAsmModelMaterialPatch::kPairCount] = {"_d.tga", "_n.tga", "_s.pxt"};
// The material texture slot of each pair: diffuse, normal, specular.
constexpr zk_int32 kSlots[ChrAsmModelMaterialPatch::kPairCount] = {0, 2, 1};
using Name = char[ChrAsmModelMaterialPatch::kNameSize];
void Source(Name& out, const char* tag, const char* suffix) {
    std::snprintf(out, sizeof(out), "%s%s%d%s", kBodyTexture, tag, 1, suffix);
}
// With the _M_ tag and the first suffix, mode 0 and variant 3 give BD_1001_M_3_d.tga, mode 2 gives
// BD_1001_M_Z2_d.tga and any other mode BD_1001_M_Z_d.tga. The variant counts only in mode 0.
void Replacement(Name& out, const char* tag, zk_uint8 mode, zk_int32 variant, const char* suffix) {
    if (mode == 0)
        std::snprintf(out, sizeof(out), "%s%s%d%s", kBodyTexture, tag, static_cast<int>(variant), suffix);
    else if (mode == 2)
        std::snprintf(out, sizeof(out), "BD_1001%sZ2%s", tag, suffix);
    else
        std::snprintf(out, sizeof(out), "%s%sZ%s", kBodyTexture, tag, suffix);
}
}  // namespace ChrAsmModelPartsDetail

bool ChrAsmModelMaterialPatch::SetPair(zk_int32 index, const char* source, const char* replacement, zk_int32 slot) {
    // Equal names need no replacement, so the pair stays as it was, even if an earlier call had
    // set it.
    if (std::strcmp(source, replacement) == 0) return true;
    Pair& pair = m_pairs[index];
    std::snprintf(pair.source, sizeof(pair.source), "%s", source);
    std::snprintf(pair.replacement, sizeof(pair.replacement), "%s", replacement);
    pair.slot = slot;
    pair.set = true;
    return true;
}

void ChrAsmModelParts::SetBodyTexture(zk_uint8 sex, zk_uint8 mode, zk_int32 skinVariant) {
    using namespace ChrAsmModelPartsDetail;
    const char* tag = sex == 1 ? "_F_" : "_M_";
    Name source;
    Name replacement;
    Source(source, tag, kSuffixes[0]);
    // The first test compares with the plain skin name for every mode but 0.
    Replacement(replacement, tag, mode == 0 ? 0 : 1, skinVariant, kSuffixes[0]);
    // The source name carries a fixed 1, so only mode 0 with variant 1 gives equal names; the
    // model then needs no patch.
    if (std::strcmp(source, replacement) == 0) {
        m_state.materialPatch = nullptr;
        return;
    }
    if (m_state.materialPatch == nullptr) m_state.materialPatch = &m_patch;
    for (zk_int32 i = 0; i < ChrAsmModelMaterialPatch::kPairCount; ++i) {
        Source(source, tag, kSuffixes[i]);
        Replacement(replacement, tag, mode, skinVariant, kSuffixes[i]);
        if (i == 0)
            m_patch.SetDiffuse(source, replacement, kSlots[i]);
        else if (i == 1)
            m_patch.SetNormal(source, replacement, kSlots[i]);
        else
            m_patch.SetSpecular(source, replacement, kSlots[i]);
    }
}

bool ChrAsmModelParts::Build(const ChrAsmResource& resource) { return resource.IsCurrentLoaded(); }

zk_uint8 ChrAsmModelParts::ToByte(zk_float32 value) {
    // A value that is no number, or lies outside 0..1, must not reach the byte as an undefined
    // conversion.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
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
    // There is no intensity argument here, so any type but 0 runs at full strength; SetEffectType2
    // takes its intensity from the caller.
    m_state.effectIntensity = type != 0 ? 255 : 0;
    SetEffectMode(type);
}

void ChrAsmModelParts::SetEffectType2(zk_int32 type, zk_float32 intensity) {
    m_state.effectType2 = type;
    m_state.effectIntensity2 = ToByte(intensity);
    SetEffectMode(type);
}
