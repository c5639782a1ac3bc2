/*
 * Turns a material's record chain and definition into what a draw needs: the decision to draw at
 * all, shader constants and render states. SetExtendedChain fills m_params record by record and
 * OnMaterialData derives the feature bits; Begin then filters the draw and sets its state, and End
 * takes that state back. What belongs to a single draw travels in AppFlverModelDC, whose flags and
 * blend class must stay the same between the two. The solver at the end makes parameter objects
 * from a definition by name, and their Apply functions send registers or states to the draw
 * context.
 */
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GradientNoise.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/AppModel/ModelDrawParams.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"
#include "Title/Source/Graphics/AppModel/AppMaterialParamHairSpecular.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/MaterialTexAnim.h"

namespace AppFlverMaterialParts {

// Engine render-state numbers and values the materials set.
enum : zk_int32 {
    kAlphaTest = 3, kAlphaRef = 4, kAlphaFunc = 5, kDepthWrite = 8, kStencil = 9, kStencilFunc = 11,
    kStencilRef = 12, kStencilWriteMask = 14, kStencilFail = 15, kStencilDepthFail = 16, kStencilPass = 17,
    kBlend = 25, kSeparateAlpha = 26, kBlendOp = 27, kSrcBlend = 29, kDestBlend = 30, kSrcBlendAlpha = 31,
    kDestBlendAlpha = 32, kBlendOpAlpha = 33, kColourWrite0 = 57, kColourWrite1 = 58
};
enum : zk_uint32 { kZero = 0, kOne = 1, kSrcAlpha = 4, kInvSrcAlpha = 5 };
enum : zk_uint32 { kCmpGreaterEqual = 6, kCmpAlways = 7, kOpKeep = 0, kOpReplace = 2 };

// A record may start at any byte offset of its chain, so values are copied out with memcpy;
// reading through a cast pointer would need alignment.
zk_uint32 U32(const zk_uint8* p) {
    zk_uint32 v;
    std::memcpy(&v, p, 4);
    return v;
}
zk_float32 F32(const zk_uint8* p) {
    zk_float32 v;
    std::memcpy(&v, p, 4);
    return v;
}
zk_uint16 U16(const zk_uint8* p) {
    zk_uint16 v;
    std::memcpy(&v, p, 2);
    return v;
}

// The bytes a record of that type and version must hold (0: unknown type, skipped).
zk_size_t RecordNeeds(zk_uint32 type, zk_uint32 version) {
    switch (type) {
        case 0:
        case 1: return 25;
        case 2: return 20;
        case 3: return 28;
        case 4:
            if (version > 103) return 92;
            if (version > 102) return 88;
            if (version > 101) return 84;
            return version > 100 ? 80 : 44;
        case 5: return 28;
        case 6: return 12;
        case 7: return 52;
        case 8: return version > 100 ? 48 : 28;
        case 9: return 20;
        case 10: return 28;
        case 11: return 24;
        case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 108: case 109:
            return version > 101 ? 36 : 20;
        default: return 0;
    }
}

// The floats come back unset, so the caller has to fill the block before anything reads it.
zk_float32* NewBlock(ZKKR::ZKAllocator* allocator, zk_int32 count) {
    if (allocator == nullptr) return nullptr;
    return static_cast<zk_float32*>(allocator->AllocateAligned(sizeof(zk_float32) * count, 16));
}

// (c.r^2 c.a, c.g^2 c.a, c.b^2 c.a, c.a^2)
void SquaredColour(const Vector4& c, zk_float32 out[4]) {
    out[0] = c.x * c.x * c.w;
    out[1] = c.y * c.y * c.w;
    out[2] = c.z * c.z * c.w;
    out[3] = c.w * c.w;
}

void SetPS(IDrawContext* context, zk_uint32 reg, zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 d) {
    const zk_float32 v[4] = {a, b, c, d};
    context->SetPixelShaderConstantF(reg, 1, v);
}
void SetVS(IDrawContext* context, zk_uint32 reg, zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 d) {
    const zk_float32 v[4] = {a, b, c, d};
    context->SetVertexShaderConstantF(reg, 1, v);
}

// Uses floor, not truncation, so a negative value lands in the same range: -0.25 gives 0.75.
zk_float32 Frac(zk_float32 v) { return v - std::floor(v); }

// Only the letters A to Z of the name are folded, so the needle must be given in lower case.
bool ContainsLower(const ZKTX::ZKWString& name, const char16_t* needle) {
    std::u16string lower(name.begin(), name.end());
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return lower.find(needle) != std::u16string::npos;
}

AppFlverModelDC* AppData(FlverModelDC* parameters) { return dynamic_cast<AppFlverModelDC*>(parameters); }

}  // namespace AppFlverMaterialParts

// ---- application parameter block ----

AppMaterialParams::AppMaterialParams(ZKKR::ZKAllocator* a) : allocator(a) {
    // The channel of each scroll slot, indexed by record type minus 100. Slot 7 has none:
    // RecordNeeds does not know type 107, so that slot is never marked in scrollMask. Slots 6 and
    // 9 share channel 8.
    static constexpr zk_int32 kChannels[10] = {0, 3, 1, 4, 2, 5, 8, -1, 7, 8};
    for (zk_int32 i = 0; i < 10; ++i) scroll[i].channel = kChannels[i];
}

AppMaterialParams::~AppMaterialParams() {
    if (allocator != nullptr) {
        if (blockB != nullptr) allocator->Free(blockB);
        if (blockE != nullptr) allocator->Free(blockE);
    }
}

// Reads one record: type, version and next offset, then the fields from byte 12 on. size is what
// remains of the chain from r, not the record's own length. Answers false, with the stored values
// unchanged, for an unknown type, too few bytes or a block that cannot be allocated.
bool AppMaterialParams::ApplyRecord(const zk_uint8* r, zk_size_t size) {
    using namespace AppFlverMaterialParts;
    if (r == nullptr || size < 12) return false;
    const zk_uint32 type = U32(r);
    const zk_uint32 version = U32(r + 4);
    const zk_size_t needs = RecordNeeds(type, version);
    if (needs == 0 || size < needs) return false;
    switch (type) {
        case 0:
        case 1: {
            groupIndex = static_cast<zk_int32>(U32(r + 12));
            // Five flags from the lowest bit up: a value of 21 (16 + 4 + 1) sets stencilRef2,
            // noShadowDepth and noPass2000.
            const zk_uint32 bits = U32(r + 16);
            stencilRef2 = bits & 1u;
            shadowMarkA = (bits >> 1) & 1u;
            noShadowDepth = (bits >> 2) & 1u;
            shadowMarkB = (bits >> 3) & 1u;
            noPass2000 = (bits >> 4) & 1u;
            distanceClass = std::min<zk_uint8>(r[20], kMaxDistanceClass);
            freeByte = r[24];
            // Returns here because present is indexed by type - 2, which would be negative for
            // these two types.
            return true;
        }
        case 2:
            uvFactor[0] = F32(r + 12);
            uvFactor[1] = F32(r + 16);
            break;
        case 3:
            for (zk_int32 i = 0; i < 4; ++i) fade[i] = F32(r + 12 + 4 * i);
            break;
        case 4: {
            // The block is made by the first type 4 record and reused by a later one. The defaults
            // stand in for fields an older version does not carry: at version 101 entries 17 to 19
            // keep 1.0, 0.3 and 0.
            if (blockB == nullptr) {
                blockB = NewBlock(allocator, kBlockBSize);
                if (blockB == nullptr) return false;
                static constexpr zk_float32 kDefaults[kBlockBSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0.02f, 1.0f,
                                                                      0.05f, 0.02f, 0, 0, 0.1f, 1.0f, 1.0f, 1.0f, 0.3f, 0};
                std::copy(std::begin(kDefaults), std::end(kDefaults), blockB);
            }
            for (zk_int32 i = 0; i < 8; ++i) blockB[i] = F32(r + 12 + 4 * i);
            if (version > 100)
                for (zk_int32 i = 8; i < 17; ++i) blockB[i] = F32(r + 44 + 4 * (i - 8));
            if (version > 101) blockB[17] = F32(r + 80);
            if (version > 102) blockB[18] = F32(r + 84);
            if (version > 103) blockB[19] = F32(r + 88);
            break;
        }
        case 5:
            glow = Vector4{F32(r + 12), F32(r + 16), F32(r + 20), F32(r + 24)};
            break;
        // Carries no values. Its presence alone makes SetConstants send the draw's two colours.
        case 6: break;
        case 7: {
            if (blockE == nullptr) {
                blockE = NewBlock(allocator, kBlockESize);
                if (blockE == nullptr) return false;
                // Entries 6 and 7 have no bytes in the record and keep this 1.0.
                std::fill(blockE, blockE + kBlockESize, 1.0f);
            }
            for (zk_int32 i = 0; i < 6; ++i) blockE[i] = F32(r + 12 + 4 * i);
            for (zk_int32 i = 8; i < 12; ++i) blockE[i] = F32(r + 36 + 4 * (i - 8));
            break;
        }
        case 8:
            emissive = Vector4{F32(r + 12), F32(r + 16), F32(r + 20), F32(r + 24)};
            if (version > 100) {
                emissiveChannel = r[28];
                flickerId = U16(r + 32);
                flickerPhase = r[36];
                objectPhase = r[40];
                instancePhase = r[44];
            }
            break;
        case 9:
            pair[0] = F32(r + 12);
            pair[1] = F32(r + 16);
            break;
        case 10:
            emissive2 = Vector4{F32(r + 12), F32(r + 16), F32(r + 20), F32(r + 24)};
            break;
        case 11:
            spriteColumns = U16(r + 12);
            spriteRows = U16(r + 16);
            spriteSpeed = F32(r + 20);
            break;
        default: {
            // The index is 0 to 9 here, because RecordNeeds lets only the listed types through.
            AppTextureScrollRecord& s = scroll[type - 100];
            s.speedU = F32(r + 12);
            s.speedV = F32(r + 16);
            if (version > 101) {
                s.stepPeriod = F32(r + 20);
                s.columns = r[24];
                s.rows = r[28];
                s.random = r[32];
            }
            // Scroll records are marked in scrollMask instead of present: type 103 sets bit 3,
            // which ApplyTextureScroll tests.
            scrollMask |= 1u << (type - 100);
            return true;
        }
    }
    // Types 2 to 11 mark entries 0 to 9. A type 4 or 7 record without its block has returned
    // before this, so it is not marked as present.
    present[type - 2] = 1;
    return true;
}

// ---- material ----

AppFlverMaterial::AppFlverMaterial(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name)
    : FlverMaterial(allocator, name), m_params(allocator) {}

AppFlverMaterial::~AppFlverMaterial() {}

AppFlverMaterial* AppFlverMaterial::Create(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(AppFlverMaterial), 16);
    return block == nullptr ? nullptr : new (block) AppFlverMaterial(allocator, name);
}

// Walks the records by their next offsets, each counted from the start of its own record: a record
// at 28 whose next is 20 leads to 48. A record ApplyRecord refuses is passed over. True says only
// that a chain was given, so an empty one answers true as well.
bool AppFlverMaterial::SetExtendedChain(const void* chain, zk_size_t size) {
    using namespace AppFlverMaterialParts;
    if (chain == nullptr) return false;
    const auto* bytes = static_cast<const zk_uint8*>(chain);
    zk_size_t offset = 0;
    // The first test guards the subtraction: for a chain shorter than 12 bytes, size - 12 would
    // wrap round to a huge number.
    while (size >= 12 && offset <= size - 12) {
        const zk_uint8* record = bytes + offset;
        const zk_uint32 type = U32(record);
        if (type == 0x7FFFFFFFu) break;
        m_params.ApplyRecord(record, size - offset);
        // A type 0 record is applied and then ends the chain, whatever its next offset says. Type
        // 1 is read the same way but lets the walk go on.
        if (type == 0) break;
        // A next offset of 0 would repeat this record for ever; one past the chain leaves it.
        const zk_uint32 next = U32(record + 8);
        if (next == 0 || next > size - offset) break;
        offset += next;
    }
    return true;
}

zk_int32 AppFlverMaterial::SetExtension(const void* chainView) {
    if (chainView == nullptr) return 0;
    const auto* view = static_cast<const AppMaterialChainView*>(chainView);
    return SetExtendedChain(view->data, view->size) ? 1 : 0;
}

// Rebuilds what is derived from the definition, starting from cleared values, so null data leaves
// no feature bits and no parameter pointers behind. The two pointers are kept for Begin, End and
// GetShaderPass.
void AppFlverMaterial::OnMaterialData(MaterialData* data) {
    m_infoFlag = false;
    m_blendMode = nullptr;
    m_alphaTex = nullptr;
    zk_uint32 bits = 0;
    if (data != nullptr) {
        using AppFlverMaterialParts::ContainsLower;
        m_blendMode = data->FindParam(u"g_BlendMode");
        m_alphaTex = data->FindParam(u"g_AlphaTexEnable");
        const ZKTX::ZKWString& shader = data->GetShaderName();
        // Cloth is tested first, so a name holding both words sets only kCloth.
        if (ContainsLower(shader, u"cloth"))
            bits |= kCloth;
        else if (ContainsLower(shader, u"grass"))
            bits |= kGrass;
        if (ContainsLower(shader, u"ibl") || data->FindParam(u"g_FeatureIbl") != nullptr) bits |= kIbl;
        if (data->FindParam(u"g_FeatureReflection") != nullptr) bits |= kReflection;
        if (data->FindParam(u"g_FeatureRefraction") != nullptr) bits |= kRefraction;
        if (data->FindParam(u"g_FeatureWaterDepth") != nullptr) bits |= kWaterDepth;
        if (data->FindParam(u"g_FeatureMirror") != nullptr) bits |= kMirror;
        // The info entry is the base shader's: an alpha variant ("...A") shares it.
        const AppFlverShaderSystem* system = System();
        const AppFlverShaderInfoTable* info = system != nullptr ? system->GetShaderInfo() : nullptr;
        if (info != nullptr) {
            std::u16string base(shader.data(), shader.size());
            if (!base.empty() && base.back() == u'A') base.pop_back();
            AppFlverShaderInfoRecord record;
            if (info->Find(reinterpret_cast<const zk_wchar*>(base.c_str()), record)) {
                if (record.envLitMode == 1 || record.envLitMode == 2) bits |= kInfoKind;
                m_infoFlag = record.clothMatching;
            }
        }
    }
    // kInfoKind lives in this word only; the bytes below repeat the other six bits, and the
    // seventh byte comes from the info record.
    flagWord = bits;
    flags[0] = (bits & kCloth) ? 1 : 0;
    flags[1] = (bits & kGrass) ? 1 : 0;
    flags[2] = (bits & kIbl) ? 1 : 0;
    flags[3] = (bits & kReflection) ? 1 : 0;
    flags[4] = (bits & kRefraction) ? 1 : 0;
    flags[5] = (bits & kWaterDepth) ? 1 : 0;
    // The model data gathers this byte over its materials.
    flags[6] = m_infoFlag ? 1 : 0;
}

// Builds a two-bit number, 1 for an alpha texture flag that is on and 2 for an active fade, so
// both together give 3. The fade test must stay the same as the one in SetConstants, which decides
// whether the fade register is sent.
zk_int32 AppFlverMaterial::GetShaderPass(FlverModelDC* parameters) {
    zk_int32 result = 0;
    const AppFlverModelDC* dc = AppFlverMaterialParts::AppData(parameters);
    if (m_params.Has(3) && dc != nullptr && dc->fadeSwitch != 0 &&
        (std::fabs(m_params.fade[0]) >= 0.001f || std::fabs(m_params.fade[2]) >= 0.001f))
        result |= 2;
    if (const auto* alpha = dynamic_cast<const MaterialParamBoolFlag*>(m_alphaTex); alpha != nullptr && alpha->value)
        result |= 1;
    return result;
}

// A system set on the material wins over the current one. Callers have to check the result for
// null.
const AppFlverShaderSystem* AppFlverMaterial::System() const {
    return m_system != nullptr ? m_system : AppFlverShaderSystem::Current();
}

// One settings object serves all materials; changing it changes the flicker of each of them.
AppFlverMaterial::FlickerNoise& AppFlverMaterial::Flicker() {
    static FlickerNoise settings;
    return settings;
}

// Computes the factor that makes the emissive colour flicker: noise over time, brought to 0..1, is
// mapped onto the row's minimum and maximum and kept from going below 0. With minimum 0.5, maximum
// 1.5 and noise 0.25 the result is 0.75. A missing system, row or curve leaves the factor at 1.0.
zk_float32 AppFlverMaterial::FlickerValue(const AppFlverModelDC& dc) const {
    if (m_params.flickerId == 0) return 1.0f;
    const AppFlverShaderSystem* system = System();
    if (system == nullptr) return 1.0f;
    const AppAppearanceRow row = system->GetEmissiveRow(m_params.flickerId);
    // The curve is the row's first three floats: time scale, minimum, maximum.
    if (row.data == nullptr || row.size < AppFlverShaderSystem::kEmissiveRowSize) return 1.0f;
    zk_float32 curve[3];
    std::memcpy(curve, row.data, sizeof curve);
    // Mixes the upper bits into the lower 16 and keeps those: 0x12345 gives 0x2344. After the
    // scaling by 0.01 the shift is at most 655.35.
    const auto fold = [](std::uint64_t v) { return static_cast<zk_float32>(((v >> 16) ^ v) & 0xFFFFu); };
    const zk_float32 time = curve[0] * dc.time;
    zk_float32 phase = m_params.flickerPhase * 10.123f;
    // The material's own address serves as the seed, so materials sharing a row do not flicker in
    // step; the shift may differ from run to run.
    if (m_params.objectPhase != 0) phase += fold(reinterpret_cast<std::uintptr_t>(this)) * 0.01f;
    const zk_float32 phase2 =
        m_params.instancePhase != 0 ? fold(static_cast<std::uint32_t>(dc.instanceId)) * 0.01f : 0.0f;
    // The curve comes from a parameter file: a time or minimum/maximum the noise cannot take (not
    // finite, or past what its lattice can index) leaves the emissive unscaled.
    constexpr zk_float32 kNoiseLimit = 4.0e18f;
    const FlickerNoise& n = Flicker();
    // Bounds how far the octaves can stretch the time: time 100, lacunarity 2 and 4 octaves give
    // 1600.
    const zk_float32 reach = std::fabs(time) * std::max(1.0f, static_cast<zk_float32>(std::pow(std::fabs(n.lacunarity), n.octaves)));
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(reach < kNoiseLimit) || !std::isfinite(curve[1]) || !std::isfinite(curve[2])) return 1.0f;
    // Each octave's amplitude is the previous one's times the gain; the sums scale the noise to 0..1.
    zk_float32 amplitudes = 0.0f, a = 1.0f;
    // Gain 0.5 and 3 octaves sum to 1 + 0.5 + 0.25 = 1.75.
    for (zk_int32 i = 0; i < n.octaves; ++i, a *= n.gain) amplitudes += a;
    zk_float32 noise = 0.0f;
    // With no octaves the sum is 0; the division is skipped and the noise stays 0, which gives the
    // row's minimum.
    if (amplitudes > 0.0f) {
        // Signed noise is centred on zero: half the amplitude sum maps to 1, zero to 0.5 and minus
        // half the sum to 0.
        if (n.signedNoise)
            noise = ZKGR::FractalNoise(time, phase, phase2, n.octaves, n.lacunarity, n.gain) / (amplitudes * 0.5f) * 0.5f +
                    0.5f;
        else
            noise = ZKGR::Turbulence(time, phase, phase2, n.octaves, n.lacunarity, n.gain) / amplitudes;
    }
    return std::max(curve[1] + (curve[2] - curve[1]) * noise, 0.0f);
}

// Shared by SetConstants and SetupInstance, so the values for one instance are worked out just
// like those for the whole material.
void AppFlverMaterial::SetEmissiveConstants(AppFlverModelDC& dc) const {
    using namespace AppFlverMaterialParts;
    const zk_float32 flicker = m_params.flickerId != 0 ? FlickerValue(dc) : 1.0f;
    zk_float32 e[4];
    SquaredColour(m_params.emissive, e);
    // Channels above 1 read the second brightness byte. A byte of 51 with flicker 1.0 gives 0.2.
    const zk_float32 k = flicker * dc.emissiveBytes[std::min<zk_int32>(m_params.emissiveChannel, 1)] / 255.0f;
    SetPS(dc.context, 77, e[0] * k, e[1] * k, e[2] * k, e[3] * k);
    if (m_params.Has(10)) {
        // The second colour follows the flicker but not the brightness byte.
        SquaredColour(m_params.emissive2, e);
        SetPS(dc.context, 78, e[0] * flicker, e[1] * flicker, e[2] * flicker, e[3] * flicker);
    }
}

// Builds a new MaterialTexAnim for each marked slot from the record and the draw's time, so the
// material itself holds no animation state that draws could disturb.
void AppFlverMaterial::ApplyTextureScroll(AppFlverModelDC& dc) const {
    for (zk_int32 i = 0; i < MaterialTexAnim::kRecordCount; ++i) {
        if ((m_params.scrollMask & (1u << i)) == 0) continue;
        const AppTextureScrollRecord& s = m_params.scroll[i];
        MaterialTexAnim anim;
        anim.scrollU = s.speedU;
        anim.scrollV = s.speedV;
        anim.target = s.channel;
        anim.frameRate = s.stepPeriod;
        anim.columns = s.columns;
        anim.rows = s.rows;
        anim.randomStart = s.random;
        anim.Update(dc, dc.time, i);
    }
}

zk_float32 AppFlverMaterial::GetDrawLimit() const {
    const AppFlverShaderSystem* system = System();
    if (system == nullptr) return MdlMaterial::GetDrawLimit();
    return system->GetMaterialDistance(m_params.distanceClass);
}

// True when the flicker depends on the instance id. The emissive constants then differ from
// instance to instance, and those set once by Begin are not enough.
bool AppFlverMaterial::NeedsInstanceSetup() const {
    return m_params.Has(8) && m_params.flickerId != 0 && m_params.instancePhase != 0;
}

// Sends the emissive registers again; dc->instanceId must already name the instance about to be
// drawn.
void AppFlverMaterial::SetupInstance(FlverModelDC* parameters) {
    AppFlverModelDC* dc = AppFlverMaterialParts::AppData(parameters);
    if (dc == nullptr || !NeedsInstanceSetup() || dc->context == nullptr) return;
    SetEmissiveConstants(*dc);
}

// Decides first whether the material draws, then sets its constants and states. The tests that
// refuse the draw come before the first change to the context. Draw data of another class gets the
// base behaviour alone.
bool AppFlverMaterial::Begin(zk_int32 variant, FlverModelDC* parameters) {
    using namespace AppFlverMaterialParts;
    AppFlverModelDC* dc = AppData(parameters);
    if (dc == nullptr) return FlverMaterial::Begin(variant, parameters);
    // A group index outside the 64-bit mask has no bit to be set.
    if (m_params.groupIndex < 0 || m_params.groupIndex >= 64) return false;
    // Group 5 draws when bit 5 of the mask, value 32, is set.
    if (((dc->groupMask >> m_params.groupIndex) & 1u) == 0) return false;
    const auto* blend = dynamic_cast<const AppMaterialParamBlendMode*>(m_blendMode);
    // The parameter's own mode, not passed through Remap as in Apply. A material without the
    // parameter counts as mode 0.
    const zk_int32 blendValue = blend != nullptr ? blend->GetMode() : 0;
    if ((dc->appFlags & 8u) && (blendValue == 4 || blendValue == 5)) return false;
    const auto* alphaTex = dynamic_cast<const MaterialParamBoolFlag*>(m_alphaTex);
    if ((dc->appFlags & 0x10u) && alphaTex != nullptr && alphaTex->value) return false;
    // Class 0 is exempt from this test. Class 2 with a minimum of 3 is not drawn.
    if (m_params.distanceClass != 0 && m_params.distanceClass < dc->minDistanceClass) return false;
    if (m_params.noShadowDepth && (dc->appFlags & 0x1000u)) return false;
    if (m_params.noPass2000 && (dc->appFlags & 0x2000u)) return false;
    ApplyTextureScroll(*dc);
    if (!FlverMaterial::Begin(variant, parameters)) return false;
    IDrawContext* context = dc->context;
    SetConstants(dc);
    // 7 leaves out the bit of value 8, which the 15 in End puts back, so both places must test the
    // same condition.
    if (blendValue != 0 && (dc->kindFlags & 0x200u)) context->SetRenderState(kColourWrite0, 7);
    // Both alpha factors are zero, so neither the source nor the target alpha contributes to the
    // result.
    if (dc->blendClass == 1) {
        context->SetRenderState(kSeparateAlpha, 1);
        context->SetRenderState(kBlendOpAlpha, 0);
        context->SetRenderState(kSrcBlendAlpha, kZero);
        context->SetRenderState(kDestBlendAlpha, kZero);
    }
    // The stencil test always passes, so each pixel that also passes the depth test is marked with
    // the reference value. That is 1 only when appFlags has bit 2 and the material does not set
    // stencilRef2; otherwise it is 2.
    if (blendValue == 0 && (dc->appFlags & 4u)) {
        context->SetRenderState(kStencil, 1);
        context->SetRenderState(kStencilFunc, kCmpAlways);
        context->SetRenderState(kStencilFail, kOpKeep);
        context->SetRenderState(kStencilDepthFail, kOpKeep);
        context->SetRenderState(kStencilPass, kOpReplace);
        context->SetRenderState(kStencilWriteMask, 255);
        context->SetRenderState(kStencilRef, (!(dc->appFlags & 2u) || m_params.stencilRef2) ? 2 : 1);
        dc->depthMode = 1;
    } else {
        // Written in both branches because the blend mode's Apply uses the same field; a value
        // left from there would make End switch off a stencil that was not set here.
        dc->depthMode = 0;
    }
    return true;
}

// Keeps no record of what Begin did but repeats its conditions, so depthMode, blendClass and
// kindFlags must still hold the values Begin left, or a state stays set for the next material.
void AppFlverMaterial::End(FlverModelDC* parameters) {
    using namespace AppFlverMaterialParts;
    AppFlverModelDC* dc = AppData(parameters);
    if (dc != nullptr && dc->context != nullptr) {
        const auto* blend = dynamic_cast<const AppMaterialParamBlendMode*>(m_blendMode);
        const zk_int32 blendValue = blend != nullptr ? blend->GetMode() : 0;
        if (dc->depthMode != 0) dc->context->SetRenderState(kStencil, 0);
        if (blendValue != 0 && (dc->kindFlags & 0x200u)) dc->context->SetRenderState(kColourWrite0, 15);
        if (dc->blendClass != 0) dc->context->SetRenderState(kSeparateAlpha, 0);
    }
    FlverMaterial::End(parameters);
}

// Sends one group of registers for each record type the material carries. An absent type sends
// nothing, so its registers keep whatever they held before.
void AppFlverMaterial::SetConstants(AppFlverModelDC* dc) {
    using namespace AppFlverMaterialParts;
    IDrawContext* c = dc->context;
    const AppMaterialParams& p = m_params;
    if (p.Has(2)) {
        const zk_float32 a = p.uvFactor[0], b = p.uvFactor[1];
        // Factors 0.2 and 0.4 go out as 0.2, 0.4, -0.1 and 0.3.
        SetPS(c, 43, a, b, -a / 2.0f, 0.5f - b / 2.0f);
    }
    // Each pair is sent as a factor and minus the start times that factor, the expanded form of
    // factor * (x - start): factor 0.5 and start 10 give 0.5 and -5. Factors that are both near
    // zero send nothing.
    if (p.Has(3) && dc->fadeSwitch != 0 && (std::fabs(p.fade[0]) >= 0.001f || std::fabs(p.fade[2]) >= 0.001f))
        SetPS(c, 45, p.fade[0], -p.fade[1] * p.fade[0], p.fade[2], -p.fade[3] * p.fade[2]);
    if (p.Has(4) && p.blockB != nullptr) {
        const zk_float32* B = p.blockB;
        const bool high = dc->waterQuality > 1;
        // At quality 1 or below these three entries go out as zero and entry 11 is halved.
        const zk_float32 b8 = high ? B[8] : 0.0f, b9 = high ? B[9] : 0.0f, b10 = high ? B[10] : 0.0f;
        const zk_float32 b11 = high ? B[11] : B[11] / 2.0f;
        // Entry 19 falls back on entry 18 when it is zero, which is its default for records too
        // old to carry it; registers 104 and 105 then hold the same reciprocal.
        const zk_float32 r = B[19] != 0.0f ? B[19] : B[18];
        SetPS(c, 100, B[0], B[1], B[2], B[3]);
        SetPS(c, 101, B[4], B[5], B[6], B[7]);
        SetPS(c, 102, dc->projection22, dc->projection32, b10, b11);
        SetPS(c, 103, B[12] * B[12] * B[15], B[13] * B[13] * B[15], B[14] * B[14] * B[15], B[16]);
        // The range from entry 8 to entry 9 is sent as width and start: the defaults 0.02 and 1.0
        // give 0.98 and 0.02. A zero entry 18 sends 0 instead of being divided by.
        SetPS(c, 104, b9 - b8, b8, B[17], B[18] != 0.0f ? 1.0f / B[18] : 0.0f);
        SetPS(c, 105, r != 0.0f ? 1.0f / r : 0.0f, 0, 0, 0);
    }
    if (p.Has(5)) {
        SetPS(c, 47, dc->glowOffset + dc->glowBase, 0, 0, 0);
        zk_float32 g[4];
        SquaredColour(p.glow, g);
        const zk_float32 f = dc->glowFactor / 255.0f;
        SetPS(c, 48, g[0] * f, g[1] * f, g[2] * f, g[3] * f);
    }
    if (p.Has(6)) {
        SetPS(c, 64, dc->colour64[0] / 255.0f, dc->colour64[1] / 255.0f, dc->colour64[2] / 255.0f,
              dc->colour64[3] / 255.0f);
        // Only bytes 1 to 3 of this colour are sent, moved to the front of the register.
        SetPS(c, 65, dc->colour65[1] / 255.0f, dc->colour65[2] / 255.0f, dc->colour65[3] / 255.0f, 0);
    }
    if (p.Has(7) && p.blockE != nullptr) {
        const zk_float32* E = p.blockE;
        SetVS(c, 148, E[0], 1, E[1], 1);
        // Entries 2 to 5 go out swapped in pairs: a, b, c, d become b, a, d, c.
        SetVS(c, 149, E[3], E[2], E[5], E[4]);
        SetPS(c, 76, E[8] * E[8] * E[11], E[9] * E[9] * E[11], E[10] * E[10] * E[11], E[11] * E[11]);
    }
    if (p.Has(8)) SetEmissiveConstants(*dc);
    if (p.Has(9)) SetPS(c, 56, p.pair[0], p.pair[1], 0, 0);
    // Zero columns or rows would lead to a division by zero below, so such a record sends nothing.
    if (p.Has(11) && p.spriteColumns != 0 && p.spriteRows != 0) {
        const zk_float32 cols = p.spriteColumns, rows = p.spriteRows;
        // One pass over all the cells takes 1 / spriteSpeed units of time.
        const zk_float32 phase = Frac(dc->time * p.spriteSpeed);
        const zk_uint32 n = static_cast<zk_uint32>(p.spriteColumns) * p.spriteRows;
        // A speed from the file that is not finite gives no phase: the first cell is shown.
        const zk_float32 scaled = phase * static_cast<zk_float32>(n);
        // Rounding can bring the phase up to 1.0, so the cell is held at n - 1. With 4 columns, 2
        // rows and phase 0.7, n is 8, scaled is 5.6 and k is 5: column 1, row 1, offsets 0.25 and
        // 0.5.
        const zk_uint32 k = std::isfinite(scaled) && scaled > 0.0f
                                ? static_cast<zk_uint32>(std::min<double>(std::floor(scaled), n - 1.0))
                                : 0;
        // The following cell goes out with the fraction between the two, 0.6 in the example above.
        // After the last cell next equals n, which gives column offset 0 and row offset 1.0.
        const zk_uint32 next = k + 1;
        SetPS(c, 106, 1.0f / cols, 1.0f / rows, static_cast<zk_float32>(k % p.spriteColumns) / cols,
              std::floor(static_cast<zk_float32>(k / p.spriteColumns)) / rows);
        SetPS(c, 107, static_cast<zk_float32>(next % p.spriteColumns) / cols,
              std::floor(static_cast<zk_float32>(next / p.spriteColumns)) / rows, Frac(phase * n), 0);
    }
    // The markers are only set here, not cleared, so they gather over the materials drawn with the
    // same draw data.
    if (dc->appFlags & 0x1000u) {
        if (p.shadowMarkA) dc->shadowMarkers[0] = 1;
        if (p.shadowMarkB) dc->shadowMarkers[1] = 1;
    }
}

// ---- parameter objects ----

zk_int32 AppMaterialParamBlendMode::Remap(zk_int32 blendClass, zk_int32 mode) {
    switch (blendClass) {
        case 1: return mode == 0 ? 1 : mode;
        case 2: return (mode == 0 || mode == 1 || mode == 6 || mode == 7) ? 2 : mode;
        case 3: return 3;
        default: return mode;
    }
}

// Sets the blend states and, for the modes SavedColourWrite picks, saves and switches off one
// colour write state and depth writes. Unapply must follow with the same blendClass and appFlags,
// or its pops will not match these pushes.
void AppMaterialParamBlendMode::Apply(IDrawContext* context, FlverModelDC* parameters, void*) {
    using namespace AppFlverMaterialParts;
    AppFlverModelDC* dc = AppData(parameters);
    if (dc == nullptr || context == nullptr || (dc->appFlags & 1u)) return;
    const zk_int32 b = Remap(dc->blendClass, m_mode);
    if (dc->appFlags & 2u) {
        auto states = [&](zk_uint32 src, zk_uint32 dst, zk_uint32 srcA, zk_uint32 dstA) {
            context->SetRenderState(kBlend, 1);
            context->SetRenderState(kSeparateAlpha, 1);
            context->SetRenderState(kBlendOp, 0);
            context->SetRenderState(kSrcBlend, src);
            context->SetRenderState(kDestBlend, dst);
            context->SetRenderState(kBlendOpAlpha, 0);
            context->SetRenderState(kSrcBlendAlpha, srcA);
            context->SetRenderState(kDestBlendAlpha, dstA);
        };
        // The source alpha factor is zero in each case, so the material never adds its own alpha
        // to the target's. Modes 1, 2, 6 and 7 scale the target alpha by one minus the source
        // alpha, mode 4 keeps it, and the rest clear it.
        switch (b) {
            case 0: states(kOne, kZero, kZero, kZero); break;
            case 1: states(kSrcAlpha, kInvSrcAlpha, kZero, kInvSrcAlpha); break;
            case 2: case 6: case 7: states(kSrcAlpha, kInvSrcAlpha, kZero, kInvSrcAlpha); break;
            case 4: states(kSrcAlpha, kOne, kZero, kOne); break;
            default: states(kOne, kZero, kZero, kZero); break;  // 3, 5
        }
    } else {
        // Indexed by the remapped mode. The mode comes from the material definition, so a value
        // outside 0 to 7 is caught below and takes preset 0.
        static constexpr zk_int32 kPresets[8] = {0, 1, 1, 2, 3, 4, 1, 1};
        context->SetBlendMode(b >= 0 && b < 8 ? kPresets[b] : 0);
    }
    const zk_int32 saved = SavedColourWrite(b, dc->appFlags);
    if (saved == 0) {
        dc->depthMode = 0;
        return;
    }
    dc->depthMode = (dc->appFlags & (0x800u | 0x200u)) ? 1 : 2;
    // Each state is pushed before it is changed, so that the earlier value can come back; Unapply
    // pops the two in reverse order.
    context->PushRenderState(saved);
    context->SetRenderState(saved, 0);
    context->PushRenderState(kDepthWrite);
    context->SetRenderState(kDepthWrite, 0);
}

// Names the colour write state Apply has to save and switch off, or 0 when it saves nothing.
// Without any of the flags, mode 4 gives kColourWrite1, while mode 2 reaches the last line and
// still gives 0.
zk_int32 AppMaterialParamBlendMode::SavedColourWrite(zk_int32 mode, zk_uint32 appFlags) {
    using namespace AppFlverMaterialParts;
    // Opaque and plain alpha blending end before the depth step.
    const bool depthStep = (appFlags & 2u) ? (mode != 0 && mode != 1) : mode >= 2;
    if (!depthStep) return 0;
    // 0x800 wins when both flags are set.
    if (appFlags & (0x800u | 0x200u)) return (appFlags & 0x800u) ? kColourWrite0 : kColourWrite1;
    return mode >= 3 && mode <= 5 ? kColourWrite1 : 0;
}

void AppMaterialParamBlendMode::Unapply(IDrawContext* context, FlverModelDC* parameters, void*) {
    using namespace AppFlverMaterialParts;
    AppFlverModelDC* dc = AppData(parameters);
    if (dc == nullptr || context == nullptr || (dc->appFlags & 1u)) return;
    // One parameter object serves every material of its definition, on any render task: what
    // Apply saved follows from this draw's data alone, so nothing is kept between the two.
    const zk_int32 saved = SavedColourWrite(Remap(dc->blendClass, m_mode), dc->appFlags);
    if (saved != 0) {
        context->PopRenderState(kDepthWrite);
        context->PopRenderState(saved);
    }
    // Separate alpha was switched on only in the branch of Apply that tests this same bit.
    if (dc->appFlags & 2u) context->SetRenderState(kSeparateAlpha, 0);
}

MaterialParam* AppMaterialParamBlendMode::Clone(ZKKR::ZKAllocator* allocator) const {
    return MaterialParam::Create<AppMaterialParamBlendMode>(allocator, m_mode);
}

// Remembers the blend parameter of the same definition, which ShaderConstant needs for its third
// value. Clone does not pass this pointer on, so a copy has to be attached itself.
void AppMaterialParamAlphaRef::OnAttached(MaterialData* data) {
    m_blend = data != nullptr ? dynamic_cast<const AppMaterialParamBlendMode*>(data->FindParam(u"g_BlendMode")) : nullptr;
}

void AppMaterialParamAlphaRef::ShaderConstant(const AppFlverModelDC& dc, zk_float32 out[4]) const {
    const zk_float32 blendOn = m_blend != nullptr && m_blend->GetMode() != 0 ? 1.0f : 0.0f;
    if (m_reference == 0.0f || dc.typeSixMarker != 0) {
        // Below every alpha: the shader's test never discards.
        out[0] = -100.0f;
        out[1] = 0.0f;
    } else {
        const zk_float32 s = dc.alphaScale / 255.0f;
        // The scaled reference is kept at 1 or more and then lowered slightly, so that an alpha
        // equal to it lies just above the threshold: reference 128 at full scale gives 127.9999 /
        // 255.
        out[0] = (std::max(m_reference * s, 1.0f) - 0.0001f) / 255.0f;
        out[1] = m_width * s / 255.0f;
    }
    out[2] = blendOn;
    out[3] = 0.0f;
}

// Tests alpha in one of two ways. With flag 0x100 the render state test is switched off and the
// shader gets the threshold in register 15; otherwise the render state test is used with a
// whole-number reference.
void AppMaterialParamAlphaRef::Apply(IDrawContext* context, FlverModelDC* parameters, void*) {
    using namespace AppFlverMaterialParts;
    const AppFlverModelDC* dc = AppData(parameters);
    if (dc == nullptr || context == nullptr) return;
    if (dc->appFlags & 0x100u) {
        context->SetRenderState(kAlphaTest, 0);
        zk_float32 v[4];
        ShaderConstant(*dc, v);
        context->SetPixelShaderConstantF(15, 1, v);
        return;
    }
    if (m_reference != 0.0f && dc->typeSixMarker == 0) {
        // Reference 128 with an alphaScale of 127 gives 63.75, which rounds to 64.
        zk_int32 ref = static_cast<zk_int32>(std::lround(m_reference * (dc->alphaScale / 255.0f)));
        // With greater-or-equal a reference of 0 would let alpha 0 through, so the lowest one used
        // is 1.
        if (ref == 0) ref = 1;
        context->SetRenderState(kAlphaRef, static_cast<zk_uint32>(std::clamp(ref, 1, 255)));
        context->SetRenderState(kAlphaFunc, kCmpGreaterEqual);
        context->SetRenderState(kAlphaTest, 1);
    } else {
        context->SetRenderState(kAlphaTest, 0);
    }
}

MaterialParam* AppMaterialParamAlphaRef::Clone(ZKKR::ZKAllocator* allocator) const {
    return MaterialParam::Create<AppMaterialParamAlphaRef>(allocator, m_reference, m_width);
}

void AppMaterialParamSpecular::Apply(IDrawContext* context, FlverModelDC*, void*) {
    if (context == nullptr) return;
    const AppFlverShaderSystem* system = AppFlverShaderSystem::Current();
    const zk_float32 s1 = system != nullptr ? system->GetSpecularScale()[0] : 1.0f;
    const zk_float32 s2 = system != nullptr ? system->GetSpecularScale()[1] : 1.0f;
    // The second scale goes out before the first, and both are 1.0 without a shader system.
    // ambientReflectionRate is not sent here.
    AppFlverMaterialParts::SetPS(context, 2, power, baseReflectance, s2, s1);
}

void AppMaterialParamSpecular::OnAttached(MaterialData*) {}

MaterialParam* AppMaterialParamSpecular::Clone(ZKKR::ZKAllocator* allocator) const {
    auto* copy = MaterialParam::Create<AppMaterialParamSpecular>(allocator);
    // The copy starts with the class's defaults and gets its values one by one, so a field added
    // to the class must be added here as well.
    if (copy != nullptr) {
        copy->power = power;
        copy->baseReflectance = baseReflectance;
        copy->ambientReflectionRate = ambientReflectionRate;
    }
    return copy;
}

// ---- solver ----

namespace AppFlverMaterialParts {

enum class SolverKind { kPixelConstant, kSpecular, kBlendMode, kAlphaRef, kDepthBias, kBoolFlag, kDummy, kHair, kRim };

// One definition parameter the solver knows. reg is read only for kPixelConstant, as the pixel
// shader register; the other kinds leave it at 0.
struct SolverEntry {
    const char16_t* name;
    SolverKind kind;
    zk_int32 reg;
};

// A name that is not listed makes no parameter object. g_BaseReflectance and
// g_AmbientReflectionRate have no row because the g_SpecularPower entry reads them from the
// document itself.
constexpr SolverEntry kSolverTable[] = {
    {u"g_DiffuseMapColor", SolverKind::kPixelConstant, 0},
    {u"g_SpecularMapColor", SolverKind::kPixelConstant, 1},
    {u"g_SpecularPower", SolverKind::kSpecular, 0},
    {u"g_BlendMode", SolverKind::kBlendMode, 0},
    {u"g_AlphaRef", SolverKind::kAlphaRef, 0},
    {u"g_SSAOFactor", SolverKind::kPixelConstant, 136},
    {u"g_ScatterFactor", SolverKind::kPixelConstant, 137},
    {u"g_DepthBias", SolverKind::kDepthBias, 0},
    {u"g_AlphaTexEnable", SolverKind::kBoolFlag, 0},
    {u"g_FeatureReflection", SolverKind::kDummy, 0},
    {u"g_FeatureRefraction", SolverKind::kDummy, 0},
    {u"g_FeatureWaterDepth", SolverKind::kDummy, 0},
    {u"g_FeatureMirror", SolverKind::kDummy, 0},
    {u"g_FeatureIbl", SolverKind::kDummy, 0},
    {u"g_HairSpecularOffset", SolverKind::kHair, 0},
    {u"g_RimLightingIntensity", SolverKind::kRim, 0},
};

// A component the definition does not give reads as 0, so g_AlphaRef with a single value gets
// width 0. Integer components are converted to float.
zk_float32 Component(const MaterialParamValue& v, zk_int32 i) {
    if (i >= v.componentCount) return 0.0f;
    return v.componentType == 1 ? v.components[i].f : static_cast<zk_float32>(v.components[i].i);
}

// On false, out keeps its value, so the caller's default stands when the definition lacks the
// parameter or holds no usable value.
bool DocumentFloat(const MTD::MTDDocument& document, const char16_t* name, zk_float32& out) {
    const std::int32_t index = document.FindParam(name);
    if (index < 0) return false;
    MaterialParamValue v;
    if (!v.Read(document.GetParam(static_cast<std::uint32_t>(index))) || v.componentCount < 1) return false;
    out = Component(v, 0);
    return true;
}

}  // namespace AppFlverMaterialParts

MaterialParam* AppMtdMaterialParamSolver::CreateTexmapParam(const MTD::MTDTexmapAccessorConst&, const MTD::MTDDocument&,
                                                            ZKKR::ZKAllocator*) {
    return nullptr;
}

// Finds the name in kSolverTable and makes the object of that kind. The value is read before the
// kind is looked at, so an unreadable one gives null even for kinds that take nothing from it.
MaterialParam* AppMtdMaterialParamSolver::CreateParam(const MTD::MTDParamAccessorConst& param,
                                                      const MTD::MTDDocument& document, ZKKR::ZKAllocator* allocator) {
    using namespace AppFlverMaterialParts;
    ZKTX::ZKWString name;
    if (!param.GetNameWide(name)) return nullptr;
    const SolverEntry* entry = nullptr;
    for (const SolverEntry& e : kSolverTable)
        if (name == e.name) entry = &e;
    if (entry == nullptr) return nullptr;
    MaterialParamValue value;
    if (!value.Read(param)) return nullptr;
    switch (entry->kind) {
        case SolverKind::kPixelConstant:
            return MaterialParam::Create<MaterialParamConstant>(allocator, name, MaterialParamConstant::kPixel,
                                                                entry->reg, value);
        case SolverKind::kSpecular: {
            auto* p = MaterialParam::Create<AppMaterialParamSpecular>(allocator);
            if (p != nullptr) {
                DocumentFloat(document, u"g_SpecularPower", p->power);
                DocumentFloat(document, u"g_BaseReflectance", p->baseReflectance);
                DocumentFloat(document, u"g_AmbientReflectionRate", p->ambientReflectionRate);
            }
            return p;
        }
        case SolverKind::kBlendMode:
            return MaterialParam::Create<AppMaterialParamBlendMode>(allocator,
                                                                    static_cast<zk_int32>(Component(value, 0)));
        case SolverKind::kAlphaRef:
            return MaterialParam::Create<AppMaterialParamAlphaRef>(allocator, Component(value, 0), Component(value, 1));
        case SolverKind::kDepthBias:
            return MaterialParam::Create<MaterialParamDepthBias>(allocator, name,
                                                                 static_cast<zk_uint32>(Component(value, 0)));
        case SolverKind::kBoolFlag:
            return MaterialParam::Create<MaterialParamBoolFlag>(allocator, name, Component(value, 0) != 0.0f);
        case SolverKind::kDummy:
            return MaterialParam::Create<MaterialParamDummy>(allocator, name);
        // Both read their values from the whole definition.
        case SolverKind::kHair:
            return MaterialParam::Create<AppMaterialParamHairSpecular>(allocator, &document, nullptr);
        case SolverKind::kRim:
            return MaterialParam::Create<AppMaterialParamRimLighting>(allocator, &document, nullptr);
    }
    return nullptr;
}

AppFlverModelDC::AppFlverModelDC(IDrawContext* drawContext, const ModelDrawParams* drawParams)
    : FlverModelDC(drawContext), params(drawParams) {
    textureTransformRegister = 80;
    textureInfoRegister = 96;
    // Bone matrices may be written straight into the context's storage only while it is recording;
    // otherwise MapBoneMatrices refuses.
    paletteInPlace = drawContext != nullptr && drawContext->IsRecording();
    if (drawParams != nullptr) {
        colour = drawParams->colourMultiplier;
        blendOverride = drawParams->blendModeOverride;
        secondTargetWrites = drawParams->secondTargetWrites;
        // Two 32-bit words form one 64-bit mask, so bit 0 of the second word becomes bit 32. The
        // second is widened before the shift, since shifting a 32-bit value by 32 is undefined.
        materialMask =
            zk_uint64{drawParams->materialGroupMask[0]} | (zk_uint64{drawParams->materialGroupMask[1]} << 32);
    }
}

AppFlverModelDC::~AppFlverModelDC() = default;

// A matrix fills three registers of four floats, so bone 10 starts 30 registers after
// kBoneRegister. The matrices are sent as one run and must lie next to each other in memory.
void AppFlverModelDC::SetBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) {
    if (context == nullptr || matrices == nullptr || first < 0 || count <= 0) return;
    context->SetVertexShaderConstantF(kBoneRegister + 3u * static_cast<zk_uint32>(first),
                                      3u * static_cast<zk_uint32>(count), &matrices[0].row[0].x);
}

// Offers storage the caller can write its matrices into directly, saving the copy SetBoneMatrices
// makes. On false nothing is mapped, *out is null if out was given, and the matrices have to be
// sent the other way.
bool AppFlverModelDC::MapBoneMatrices(zk_int32 first, zk_int32 count, Matrix34** out) {
    if (out == nullptr) return false;
    *out = nullptr;
    if (context == nullptr || first < 0 || count <= 0 || !paletteInPlace) return false;
    zk_float32* storage = nullptr;
    // Storage that is not aligned for Matrix34 is refused too, because writing matrices through
    // such a pointer would be undefined.
    if (!context->AllocVertexShaderConstants(kBoneRegister + 3u * static_cast<zk_uint32>(first),
                                             3u * static_cast<zk_uint32>(count), &storage) ||
        storage == nullptr || reinterpret_cast<zk_uintptr>(storage) % alignof(Matrix34) != 0) {
        return false;
    }
    *out = reinterpret_cast<Matrix34*>(storage);
    return true;
}

// Same layout as SetBoneMatrices, starting at a different register.
void AppFlverModelDC::SetPreviousBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) {
    if (context == nullptr || matrices == nullptr || first < 0 || count <= 0) return;
    context->SetVertexShaderConstantF(kPreviousBoneRegister + 3u * static_cast<zk_uint32>(first),
                                      3u * static_cast<zk_uint32>(count), &matrices[0].row[0].x);
}

void AppFlverModelDC::SetInstanceWord(const zk_int32* word) {
    if (word != nullptr) SetColour(static_cast<zk_uint32>(*word));
}

// Unpacks a colour with alpha in the top byte, then red, green and blue, and squares the colour
// parts but not alpha: 0xFF800000 sends about 0.252, 0, 0 and 1.
void AppFlverModelDC::SetColour(zk_uint32 value) {
    // An unchanged colour is not sent again, which is right only while nothing else writes
    // kColourRegister during the life of this object.
    if (value == cachedColour) return;
    cachedColour = value;
    if (context == nullptr) return;
    const zk_float32 r = static_cast<zk_float32>((value >> 16) & 0xFFu) / 255.0f;
    const zk_float32 g = static_cast<zk_float32>((value >> 8) & 0xFFu) / 255.0f;
    const zk_float32 b = static_cast<zk_float32>(value & 0xFFu) / 255.0f;
    const zk_float32 a = static_cast<zk_float32>(value >> 24) / 255.0f;
    const zk_float32 constant[4] = {r * r, g * g, b * b, a};
    context->SetPixelShaderConstantF(kColourRegister, 1, constant);
}
