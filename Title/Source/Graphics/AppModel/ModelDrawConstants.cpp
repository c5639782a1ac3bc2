/*
 * Writes the shader constants, textures and sampler states that one model draw needs, and fills
 * the draw data that selects its shaders and blending. SetupModelDrawConstants sets lighting and
 * time first, then switches on the draw type to decide whether the environment and shadow stages
 * run, and ends with pass switches, camera matrices and screen size. It draws on process-wide
 * state (current services, lighting system, shader system) and on records looked up by pass. The
 * order of steps matters, because later ones overwrite samplers, the shader kind and the replacer
 * chosen by earlier ones.
 */
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelShaderReplacer.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/LightingSystem.h"
#include "Title/Source/Graphics/AppModel/PassEnvironment.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ModelDrawConstants {

namespace Detail {

// Draw-data flags this routine sets.
enum : zk_uint32 {
    kFlagForward = 0x1,
    kFlagStencilRefOne = 0x2,
    kFlagStencilMark = 0x4,
    kFlagOpaqueOnly = 0x8,
    kFlagMinDistance = 0x10,
    kFlagNoColourWrites = 0x20,
    kFlagLightSetFlat = 0x40,
    kFlagDepthOnlyPass = 0x80,
    // Both pre-pass values carry bit 0x100; 0x200 or 0x400 tells them apart, so testing one whole
    // value with a plain non-zero AND would also match the other.
    kFlagPrepass0 = 0x300,
    kFlagPrepass1 = 0x500,
    kFlagDepth = 0x800,
    kFlagShadowDepth = 0x1000,
    kFlagCheapPass = 0x2000,
};

// The feature the light set's flat flag takes away: the instance texture overrides.
constexpr zk_uint32 kFeatureTextureOverrides = 0x20;

// Sampler-state presets of the draw system.
constexpr zk_int32 kPresetEnvironment = 0;
constexpr zk_int32 kPresetClampPoint = 5;
constexpr zk_int32 kPresetAuxiliary = 6;

// These types get the diffuse lookup, the forward constants and the appearance looks; types 1, 2,
// 5 and 6 do not.
bool IsForwardType(zk_uint8 type) { return type == 0 || type == 3 || type == 4 || type == 7; }

// Short-lived helper for one setup call. It owns neither the context nor the services it refers
// to, so both must outlive it.
class Writer {
public:
    Writer(IDrawContext* context, const ModelDrawServices& services) : m_context(context), m_services(services) {}

    void Ps(zk_uint32 reg, const Vector4& v) { m_context->SetPixelShaderConstantF(reg, 1, &v.x); }
    void Vs(zk_uint32 reg, const Vector4& v) { m_context->SetVertexShaderConstantF(reg, 1, &v.x); }
    // count registers from the rows of m transposed.
    void VsTransposed(zk_uint32 reg, const Matrix44& m, zk_uint32 count) {
        // Sending 3 registers leaves out the fourth column of m, which loses nothing for an affine
        // matrix such as the camera's view.
        Matrix44 t;
        Matrix44::Transpose(&t, &m);
        m_context->SetVertexShaderConstantF(reg, count, &t.row[0].x);
    }
    void PsTransposed(zk_uint32 reg, const Matrix44& m, zk_uint32 count) {
        Matrix44 t;
        Matrix44::Transpose(&t, &m);
        m_context->SetPixelShaderConstantF(reg, count, &t.row[0].x);
    }
    // The texture, or default texture fallback when it is absent.
    void Texture(zk_int32 sampler, ZKGR::ZKTextureBase* texture, zk_int32 fallback) {
        m_context->SetTexture(sampler, texture != nullptr ? texture : m_services.DefaultTexture(fallback));
    }
    void TextureOr(zk_int32 sampler, ZKGR::ZKTextureBase* texture, ZKGR::ZKTextureBase* fallback) {
        m_context->SetTexture(sampler, texture != nullptr ? texture : fallback);
    }
    void Preset(zk_int32 sampler, zk_int32 preset) {
        // The preset index is not range-checked, so pass one of the named preset constants.
        m_context->SetSamplerDesc(sampler, &RenderUtilities::GetSamplerPresets()[preset]);
    }

    IDrawContext* Context() const { return m_context; }
    const ModelDrawServices& Services() const { return m_services; }

private:
    IDrawContext* m_context;
    const ModelDrawServices& m_services;
};

Vector4 ColourOf(zk_uint32 argb) {
    // The input is laid out as ARGB and the result as RGBA: 0x80FF0000 becomes (1, 0, 0, 0.502).
    return Vector4{static_cast<zk_float32>((argb >> 16) & 255u) / 255.0f,
                   static_cast<zk_float32>((argb >> 8) & 255u) / 255.0f, static_cast<zk_float32>(argb & 255u) / 255.0f,
                   static_cast<zk_float32>(argb >> 24) / 255.0f};
}

// Binds one environment: its cube at sampler 9 (default texture 1 without one) and its lighting
// vectors scaled and offset by the draw data's two light-set vectors at PS 35..37 (zeros without
// a cube).
void BindEnvironment(Writer& w, const IblCubeRecord* record, const AppFlverModelDC& dc) {
    ZKGR::ZKTextureBase* cube = record != nullptr ? record->cube.Get() : nullptr;
    w.Texture(kSamplerEnvironment, cube, 1);
    w.Preset(kSamplerEnvironment, kPresetEnvironment);
    Vector4 rows[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (cube != nullptr) {
        // The scaling works on a copy, because the record can be the default environment that
        // other draws share.
        LinearLightCoefficients c{{record->lightingVectors[0], record->lightingVectors[1], record->lightingVectors[2]}};
        RenderUtilities::ScaleCoefficients(&c, dc.environment[0], dc.environment[1]);
        for (int i = 0; i < 3; ++i) rows[i] = c.rows[i];
    }
    w.Context()->SetPixelShaderConstantF(kPsEnvironment, 3, &rows[0].x);
}

void BindImageBasedLighting(Writer& w, const ModelDrawParams& params, zk_uint8 type, AppFlverShaderSystem* system,
                            AppFlverModelDC& dc) {
    // Stays null without a shader system, so current can be null too; BindEnvironment accepts
    // that.
    const IblCubeRecord* fallback = system != nullptr ? &system->GetDefaultEnvironment() : nullptr;
    const IblCubeRecord* current = params.currentEnvironment != nullptr ? params.currentEnvironment : fallback;
    // The system check does double duty: the work record belongs to the system, and with a system
    // the fallback is not null, so previous and current can both be dereferenced below.
    if (params.previousEnvironmentWeight != 0 && type != 7 && system != nullptr) {
        const IblCubeRecord* previous = params.previousEnvironment != nullptr ? params.previousEnvironment : fallback;
        // The weight is the share of the previous environment: 51 gives 0.2 of the previous one
        // and 0.8 of the current one.
        const zk_float32 weight = static_cast<zk_float32>(params.previousEnvironmentWeight) / 255.0f;
        IblCubeRecord& work = system->GetWorkEnvironment();
        if (system->BlendEnvironments(w.Context(), w.Services().filterPrograms, previous->cube.Get(),
                                      current->cube.Get(), weight)) {
            // The blended cube's light is the same blend of the two lights, as both are linear in
            // the texels.
            for (int i = 0; i < 3; ++i) {
                const Vector4& p = previous->lightingVectors[i];
                const Vector4& c = current->lightingVectors[i];
                work.lightingVectors[i] = Vector4{p.x * weight + c.x * (1.0f - weight), p.y * weight + c.y * (1.0f - weight),
                                                  p.z * weight + c.z * (1.0f - weight), p.w * weight + c.w * (1.0f - weight)};
            }
            BindEnvironment(w, &work, dc);
            return;
        }
        // Without the blend programs or a cube to blend, the current environment stands alone.
    }
    BindEnvironment(w, current, dc);
}

// The phantom look for t = weight / 255 between the rows of two ids, or the wet look when the
// phantom rows take no part. Answers nothing; PS 62 is the caller's.
void ApplyAppearance(Writer& w, const ModelDrawParams& params, const AppFlverShaderSystem* system, AppFlverModelDC& dc) {
    if (system == nullptr) return;
    const zk_uint8 id1 = params.phantomBlend[0];
    const zk_uint8 id2 = params.phantomBlend[1];
    const zk_uint8 weight = params.phantomBlend[2];
    const zk_float32 t = static_cast<zk_float32>(weight) / 255.0f;
    // The weight is the share of the first id, so 255 shows the first alone and 0 the second
    // alone. An id takes part only if it is non-zero and its share is above zero: id1 = 3 with
    // weight 0 and id2 = 0 is no phantom.
    const bool phantom = (id1 != 0 && weight > 0) || (id2 != 0 && weight < 255);
    if (phantom) {
        auto rowOf = [system](zk_uint8 id) {
            AppAppearanceRow row = id != 0 ? system->GetPhantomRow(id) : AppAppearanceRow{};
            // Rows that are too short count as missing, since the fixed offsets read below reach
            // up to byte 30.
            return row.data != nullptr && row.size >= AppFlverShaderSystem::kPhantomRowSize ? row.data : nullptr;
        };
        const zk_uint8* first = rowOf(id1);
        const zk_uint8* second = rowOf(id2);
        // Leaves before the replacer is set, so ids without usable rows keep the draw's existing
        // shader choice. The wet look is not tried in that case either.
        if (first == nullptr && second == nullptr) return;
        auto intensityOf = [](const zk_uint8* row) {
            zk_float32 v;
            // The intensity sits right behind the five 4-byte colours. It is copied out byte by
            // byte because a row is raw data with no promised float alignment.
            std::memcpy(&v, row + 20, sizeof v);
            return v;
        };
        // A missing row stands in as a copy of the other with intensity 0.
        const zk_uint8* a = first != nullptr ? first : second;
        const zk_uint8* b = second != nullptr ? second : first;
        const zk_float32 ia = first != nullptr ? intensityOf(first) : 0.0f;
        const zk_float32 ib = second != nullptr ? intensityOf(second) : 0.0f;
        dc.shaderReplacer = ReplacerFor(AppFlverShaderSystem::kReplacerPhantom);
        // With only the first row present, ib is 0 and the colours do not change with t, so the
        // look fades by intensity alone: ia = 1 and weight 51 give 0.2.
        const zk_float32 intensity = (ia - ib) * t + ib;
        // Flags cannot be mixed, so the row with the larger share decides: weight 128 takes the
        // first row's, 127 the second's.
        const zk_uint8* flags = t > 0.5f ? a : b;
        Vector4 light[5];
        for (int k = 0; k < 5; ++k) {
            zk_float32 c[4];
            for (int j = 0; j < 4; ++j) {
                const zk_float32 va = a[4 * k + j] / 255.0f;
                const zk_float32 vb = b[4 * k + j] / 255.0f;
                c[j] = (va - vb) * t + vb;
            }
            // The mix is done on the stored values first and squared afterwards; swapping the two
            // would change the in-between colours. Each squared channel is then multiplied by the
            // fourth component: a byte of 128 with a fourth byte of 255 gives about 0.252.
            light[k] = Vector4{c[0] * c[0] * c[3], c[1] * c[1] * c[3], c[2] * c[2] * c[3], c[3] * c[3]};
        }
        auto scale = [](const Vector4& v, zk_float32 s) { return Vector4{v.x * s, v.y * s, v.z * s, v.w * s}; };
        // At s = 0 this yields all ones where scale yields zeros. For v.x = 0.2 and s = 0.5 the
        // result is 0.6.
        auto towardOne = [](const Vector4& v, zk_float32 s) {
            return Vector4{(v.x - 1.0f) * s + 1.0f, (v.y - 1.0f) * s + 1.0f, (v.z - 1.0f) * s + 1.0f, (v.w - 1.0f) * s + 1.0f};
        };
        // Bytes 29 and 30 of the deciding row flip the sign of the first and second vector, w
        // included. The other three have no such switch.
        Vector4 out[5] = {scale(light[0], flags[29] != 0 ? -intensity : intensity),
                          scale(light[1], flags[30] != 0 ? -intensity : intensity), towardOne(light[2], intensity),
                          towardOne(light[3], intensity), scale(light[4], intensity)};
        w.Context()->SetPixelShaderConstantF(kPsPhantom, 5, &out[0].x);
        return;
    }
    const zk_uint8* wet = params.wetLook;
    // Either of the first two bytes starts the wet look; the third, which only scales it, does
    // not.
    if (wet[0] == 0 && wet[1] == 0) return;
    const AppAppearanceRow row = system->GetWetAspectRow(wet[3]);
    if (row.data == nullptr || row.size < AppFlverShaderSystem::kWetAspectRowSize) return;
    auto floatAt = [&row](zk_size_t offset) {
        zk_float32 v;
        std::memcpy(&v, row.data + offset, sizeof v);
        return v;
    };
    dc.shaderReplacer = ReplacerFor(AppFlverShaderSystem::kReplacerWet);
    // With wet[2] at 0 the wet replacer is still chosen, but the components multiplied by s become
    // zero.
    const zk_float32 s = wet[2] / 255.0f;
    // The row holds four bytes and then floats at offsets 4, 8, 12 and 16. The last vector takes
    // them in the order 4, 12, 8, 16, with the first held at 1 or above and the last two scaled by
    // s.
    const Vector4 values[3] = {
        {row.data[0] / 255.0f, row.data[1] / 255.0f, row.data[2] / 255.0f, row.data[3] / 255.0f * s},
        {wet[0] / 255.0f, wet[1] / 255.0f, 0.0f, 0.0f},
        {std::max(floatAt(4), 1.0f), floatAt(12), floatAt(8) * s, floatAt(16) * s},
    };
    w.Context()->SetPixelShaderConstantF(kPsWet, 3, &values[0].x);
}

// Replaces a group through the current shader system's replacer of one kind.
class ReplacerLink : public ShaderReplacer {
public:
    explicit ReplacerLink(zk_int32 kind) : m_kind(kind) {}
    ShaderGroup* Replace(ShaderGroup* group) override {
        // The system is looked up on each call and not stored, so a link that outlives a shader
        // system finds the new one, or hands the group back unchanged when there is none.
        AppFlverShaderSystem* system = AppFlverShaderSystem::Current();
        AppFlverModelShaderReplacer* replacer = system != nullptr ? system->GetReplacer(m_kind) : nullptr;
        // A null group or one of another type makes the cast null and is returned as it came.
        auto* appGroup = dynamic_cast<AppFlverShaderGroup*>(group);
        if (replacer == nullptr || appGroup == nullptr) return group;
        return replacer->Replace(appGroup);
    }

private:
    zk_int32 m_kind;
};

}  // namespace Detail

// This and the three tests after it treat a null model as having none of the features, so
// SetupModelDrawConstants can pass its model on unchecked.
bool IsReflective(const Flver::FlverModelData* flver) {
    return flver != nullptr && (flver->GetMaterialFlagWord() & AppFlverMaterial::kReflection) != 0;
}
bool UsesSceneCopy(const Flver::FlverModelData* flver) {
    return flver != nullptr && (flver->GetMaterialFlagWord() & AppFlverMaterial::kRefraction) != 0;
}
bool UsesDepthTexture(const Flver::FlverModelData* flver) {
    return flver != nullptr && (flver->GetMaterialFlagWord() & AppFlverMaterial::kWaterDepth) != 0;
}
bool HasSpecialPass(const Flver::FlverModelData* flver) {
    return flver != nullptr && flver->GetMaterialFlag7();
}

ShaderReplacer* ReplacerFor(zk_int32 kind) {
    // Static storage gives each kind one lasting address, so the pointer kept in the draw data
    // stays valid after the setup returns. If kReplacerCount grows, this list must grow with it:
    // ReplacerLink has no default constructor, so a short list does not compile.
    static Detail::ReplacerLink links[AppFlverShaderSystem::kReplacerCount] = {
        Detail::ReplacerLink(0), Detail::ReplacerLink(1), Detail::ReplacerLink(2), Detail::ReplacerLink(3),
        Detail::ReplacerLink(4)};
    return kind >= 0 && kind < AppFlverShaderSystem::kReplacerCount ? &links[kind] : nullptr;
}

}  // namespace ModelDrawConstants

ZKGR::ZKTextureBase* ModelDrawServices::DefaultTexture(zk_int32 index) const {
    // An index outside the table gives null, which Writer::Texture then hands to the context.
    return index >= 0 && index < kDefaultTextureCount ? defaultTextures[index] : nullptr;
}

void ModelDrawServices::TakeDefaultTextures(const DrawSystem* system) {
    for (zk_int32 i = 0; i < kDefaultTextureCount; ++i)
        defaultTextures[i] = system != nullptr ? system->GetDefaultTexture(i) : nullptr;
    defaultDepthTexture = defaultTextures[0];
}

void ModelDrawServices::TakeDrawServices(DrawSystem* system, FilterManager* filters) {
    // One program seam for the process, rebuilt over whatever manager and draw system run now. It
    // is never destroyed: the application's teardown may hand the services back after static
    // destruction has begun.
    alignas(GXFilterManagerServices) static unsigned char storage[sizeof(GXFilterManagerServices)];
    // Constructed on the first call only; later calls assign over the same object, so a
    // filterPrograms pointer taken earlier keeps its address. The object is shared by all
    // instances of ModelDrawServices.
    static GXFilterManagerServices* const programs = new (storage) GXFilterManagerServices(nullptr, nullptr);
    TakeDefaultTextures(system);
    *programs = GXFilterManagerServices(filters, system);
    // Null without a filter manager, even though the shared object exists; BindImageBasedLighting
    // passes this pointer to the blend.
    filterPrograms = filters != nullptr ? programs : nullptr;
}

ModelDrawServices& ModelDrawServices::Current() {
    static ModelDrawServices services;
    return services;
}

namespace ModelDrawPassStateRegistry {
// Entries are plain pointers and own nothing, so a state must stay alive until its pass is
// registered again or removed with a null state. Use the table only while holding Lock().
std::vector<std::pair<const GXDrawCommandList*, const ModelDrawPassState*>>& Table() {
    static std::vector<std::pair<const GXDrawCommandList*, const ModelDrawPassState*>> table;
    return table;
}
// Pass tasks register and look up their records on several threads at once.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace ModelDrawPassStateRegistry

void ModelDrawPassState::SetForPass(const GXDrawCommandList* pass, const ModelDrawPassState* state) {
    std::lock_guard<std::mutex> lock(ModelDrawPassStateRegistry::Lock());
    auto& table = ModelDrawPassStateRegistry::Table();
    auto it = std::find_if(table.begin(), table.end(), [pass](const auto& entry) { return entry.first == pass; });
    // A null state removes the entry, a known pass has its state replaced and a new pass is
    // appended, so a pass has at most one entry. Removing an unknown pass does nothing.
    if (state == nullptr) {
        if (it != table.end()) table.erase(it);
    } else if (it != table.end()) {
        it->second = state;
    } else {
        table.emplace_back(pass, state);
    }
}

// The lock covers the lookup only. The caller reads the returned record after it is released, so
// the record has to stay alive and unchanged while the pass is being set up.
const ModelDrawPassState& ModelDrawPassState::ForPass(const GXDrawCommandList* pass) {
    // Answers for a null or unregistered pass, so callers always get a usable record with default
    // values.
    static const ModelDrawPassState empty;
    if (pass != nullptr) {
        std::lock_guard<std::mutex> lock(ModelDrawPassStateRegistry::Lock());
        for (const auto& entry : ModelDrawPassStateRegistry::Table())
            if (entry.first == pass) return *entry.second;
    }
    return empty;
}

// Does nothing without a context or draw data. The draw data must arrive initialised: flags are
// added to appFlags with OR, and many fields are written only on some paths and otherwise keep the
// value they came with.
void SetupModelDrawConstants(IDrawContext* context, const GXDrawCommandList* pass, zk_int32 passKind,
                             zk_int32 passSubKind, const Flver::FlverModelData* flver, AppFlverModelDC* drawData,
                             const ModelDrawRequest& request, const ModelDrawSettings& settings) {
    using namespace ModelDrawConstants;
    using namespace ModelDrawConstants::Detail;
    if (context == nullptr || drawData == nullptr) return;
    AppFlverModelDC& dc = *drawData;
    const ModelDrawServices& services = ModelDrawServices::Current();
    Writer w(context, services);
    LightingSystem* lighting = LightingSystem::GetCurrent();
    AppFlverShaderSystem* system = AppFlverShaderSystem::Current();
    const PassEnvironment& environment = *PassEnvironment::ForPass(pass);
    const ModelDrawParams& params = request.params;
    const zk_uint8 type = request.head.drawType;
    // All ones leaves the type's feature mask whole; a light set with the flat flag clears one
    // bit, and the result is applied when the mask is built after the stages.
    zk_uint32 lightSetMask = ~0u;

    // The lighting set and point lights of forward and pre-pass draws. The indices come from
    // the control; one outside the lighting system's tables selects nothing.
    if ((type == 0 || type == 4 || type == 7) && lighting != nullptr) {
        // Type 3 shares the forward constants further down but does not come through here, so it
        // applies neither a lighting set nor point lights.
        if (LightingSet* set = lighting->GetLightingSet(params.lightSelection[0])) {
            set->Apply(context);
            Vector4 first, second;
            if (set->GetLightVectors(params.lightSelection[2], first, second)) {
                // BindEnvironment scales and offsets the lighting vectors by this pair, so it has
                // to be stored before the image-based lighting step. If the lookup fails, the pair
                // already in the draw data is used.
                dc.environment[0] = first;
                dc.environment[1] = second;
            }
            if (set->GetFlag()) {
                dc.appFlags |= kFlagLightSetFlat;
                lightSetMask &= ~kFeatureTextureOverrides;
                w.Texture(kSamplerLightSet, nullptr, 1);
            }
        }
        if (PointLightTable* table = lighting->GetPointLightTable(params.lightSelection[1])) table->Apply(context);
    }

    // Time.
    const zk_float32 elapsed = lighting != nullptr ? lighting->GetElapsedTime() : 0.0f;
    w.Ps(kPsTime, Vector4{elapsed, 0, 0, 0});
    w.Vs(kVsTime, Vector4{elapsed, 0, 0, 0});
    dc.time = elapsed;
    w.Texture(kSamplerFlatLighting, nullptr, 3);

    // Caller switches.
    if (request.head.callerByte0 != 0) dc.appFlags |= kFlagOpaqueOnly;
    // These conditions can only switch second-target writes off; draw data that arrives with them
    // off stays that way.
    if (settings.noSecondTarget != 0 || params.secondTargetWrites == 0) dc.secondTargetWrites = 0;
    if (settings.planeDistance != 0) dc.planeDistance = 1;
    dc.passMask = request.head.passMask;

    // kContinue runs the environment stage and then the shadow stage, kShadow runs the shadow
    // stage alone, and kTail skips both. The pass switches and camera constants after them run in
    // all three cases.
    enum class Next { kContinue, kShadow, kTail };
    Next next = Next::kContinue;
    auto stencilMarking = [&] {
        dc.appFlags |= kFlagStencilMark;
        if (params.stencilReferenceSwitch != 0) dc.appFlags |= kFlagStencilRefOne;
    };
    auto tint = [&] { dc.tint = ColourOf(request.head.colour); };

    // By draw type.
    switch (type) {
        case 1:
            dc.shaderKind = 2;
            dc.appFlags |= kFlagDepth;
            // Sub-kind 34 writes no colour and skips both stages. Sub-kind 2 marks the stencil and
            // leaves next at kContinue, so it also gets the environment stage. Other sub-kinds go
            // straight to the shadow stage.
            if (passSubKind == 34) {
                dc.appFlags |= kFlagNoColourWrites;
                dc.blendOverride = 0;
                next = Next::kTail;
            } else if (passSubKind == 2) {
                stencilMarking();
            } else {
                next = Next::kShadow;
            }
            break;
        case 2:
            // Without a pass the draw data keeps the shader kind it came with.
            if (pass != nullptr) {
                dc.shaderKind = 2;
                if (ModelDrawPassState::ForPass(pass).depthOnly != 0) dc.appFlags |= kFlagDepthOnlyPass;
            }
            dc.appFlags |= kFlagShadowDepth;
            next = Next::kShadow;
            break;
        case 3:
            dc.shaderKind = 4;
            dc.appFlags |= kFlagPrepass0;
            stencilMarking();
            break;
        case 4:
            dc.shaderKind = 5;
            dc.appFlags |= kFlagPrepass1;
            break;
        case 0:
        case 7: {
            tint();
            const zk_uint32 alpha = request.head.colour >> 24;
            const zk_float32 paramsAlpha = params.colourMultiplier.w;
            const zk_uint8 blend = dc.blendOverride;
            // Fading applies only when the blend override is 255, 2 or 4: 255 is turned into 2,
            // the other two stay, and any other mode is left alone along with its alpha scale.
            if ((alpha < 255 || paramsAlpha < 1.0f) && (blend == 255 || blend == 2 || blend == 4)) {
                if (blend == 255) dc.blendOverride = 2;
                // Alpha 128 with a multiplier of 0.5 gives 64; alpha 200 with a multiplier of 2
                // gives 400, which is held to 255.
                const zk_float32 scaled = paramsAlpha * static_cast<zk_float32>(alpha);
                // Kept in the byte's range (a multiplier above 1 or not a number would leave it).
                dc.alphaScale = static_cast<zk_uint8>(scaled >= 255.0f ? 255.0f : (scaled > 0.0f ? scaled : 0.0f));
            }
            break;
        }
        case 5:
            dc.shaderKind = 1;
            tint();
            if (pass != nullptr) {
                // A pass that was never registered supplies the matrices of a default record. The
                // second block of registers takes the product of matrices 1 and 2, while matrix 0
                // goes out by itself.
                const ModelDrawPassState& state = ModelDrawPassState::ForPass(pass);
                w.VsTransposed(kVsVelocity, state.velocity[0], 4);
                w.VsTransposed(kVsVelocityProduct, state.velocity[1].Multiply(&state.velocity[2]), 4);
            }
            dc.appFlags |= kFlagOpaqueOnly;
            next = Next::kTail;
            break;
        // Type 6 and unknown types have nothing to set here and go through both stages.
        default:
            break;
    }

    if (next == Next::kContinue) {
        // The diffuse lookup of forward and pre-pass shading.
        if (IsForwardType(type)) {
            w.Texture(kSamplerDiffuseLut, system != nullptr ? system->GetDiffuseLutTexture() : nullptr, 0);
            zk_int32 pairs = 0;
            // The states come from a static function, so the sampler is set up even without a
            // shader system, when default texture 0 is bound.
            const zk_uint32* states = AppFlverShaderSystem::GetLutSamplerStates(&pairs);
            context->SetSamplerStates(kSamplerDiffuseLut, states, pairs);
        }
        // Image-based lighting.
        BindImageBasedLighting(w, params, type, system, dc);
        // Reflection or scene copy.
        if (IsReflective(flver)) {
            // Below surface quality 2 the reflection is dropped and default texture 1 is bound.
            // Reflection and scene copy share this sampler, so a model with both flags gets the
            // reflection.
            ZKGR::ZKTextureBase* reflection =
                services.waterSurfaceQuality < 2 ? nullptr : environment.reflectionTexture;
            w.Texture(kSamplerReflection, reflection, 1);
            w.Preset(kSamplerReflection, kPresetClampPoint);
        } else if (UsesSceneCopy(flver)) {
            w.Texture(kSamplerReflection, environment.sceneCopy, 7);
            w.Preset(kSamplerReflection, kPresetClampPoint);
        }
        // Depth texture.
        if (UsesDepthTexture(flver) && type == 0)
            w.TextureOr(kSamplerDepth, environment.depthTexture, services.defaultDepthTexture);
        // Forward tail.
        if (IsForwardType(type)) {
            dc.appFlags |= kFlagForward;
            w.Ps(kPsOne, Vector4{1, 1, 1, 1});
            w.Ps(kPsVertexConstant104, params.vertexConstant104);
            w.Ps(kPsConstant44, ColourOf(params.constant44Colour));
            w.Vs(kVsVertexConstant104, params.vertexConstant104);
        }
        // The environment stage hands over to the shadow stage, which is why the next test is a
        // separate if and not an else.
        next = Next::kShadow;
    }

    if (next == Next::kShadow) {
        // Shadow receiving.
        const bool excluded = passKind == 31 || passKind == 32 || passSubKind == 34 || passSubKind == 47;
        // All of these conditions must hold. A draw that fails one gets zeroed shadow parameters
        // below, so values left in the registers by an earlier draw cannot shade it.
        const bool receives = !excluded && (type == 0 || type == 4) && pass != nullptr &&
                              settings.receivesNoShadow == 0 && environment.receivesShadow &&
                              request.head.callerBytes[0] == 0;
        // Used only for draws that do not receive: they get the plain shadow texture when
        // projected shadows are active and allowed, and default texture 0 otherwise.
        const bool projectedUsable =
            !excluded && environment.IsProjectedShadowActive() && request.head.callerBytes[1] == 0;
        bool shadowBound = true;
        if (receives) {
            // Happens whether or not a shadow map is present. Type 4 keeps the shader kind 5 from
            // the switch.
            if (type == 0) dc.shaderKind = 0;
            if (environment.shadowMap != nullptr) {
                // Copied so that w can be forced to 1 without changing the environment record that
                // the pass's other draws read.
                Vector4 shadow[2] = {environment.shadowParams[0], environment.shadowParams[1]};
                shadow[1].w = 1.0f;
                context->SetPixelShaderConstantF(kPsShadowParams, 2, &shadow[0].x);
                context->SetTexture(kSamplerShadow, environment.shadowMap);
            } else {
                shadowBound = false;
            }
        } else {
            const Vector4 zero[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
            context->SetPixelShaderConstantF(kPsShadowParams, 2, &zero[0].x);
            w.Texture(kSamplerShadow, projectedUsable ? environment.plainShadowTexture : nullptr, 0);
        }
        if (shadowBound) w.Preset(kSamplerShadow, kPresetClampPoint);

        // Special draws read the pass's auxiliary texture and blend as alpha.
        if (type == 6) {
            // Replaces the shadow texture bound just above, as both use the same sampler, so this
            // block must stay after it.
            w.Texture(kSamplerShadow, environment.auxiliaryTexture, 0);
            w.Preset(kSamplerShadow, kPresetAuxiliary);
            // ApplyAppearance runs only for forward types, so it cannot override this choice; the
            // interaction step for sub-kind 33 can.
            dc.shaderReplacer = ReplacerFor(AppFlverShaderSystem::kReplacerDepth);
            dc.blendOverride = 2;
            dc.secondTargetWrites = 0;
            dc.blendClass = 1;
            dc.typeSixMarker = 1;
        }

        // Water interaction, then the appearance looks of forward and pre-pass draws.
        if (passSubKind == 33) {
            w.Texture(kSamplerShadow, environment.auxiliaryTexture, 0);
            w.Preset(kSamplerShadow, kPresetAuxiliary);
            if (environment.interactionSupported && settings.waterInteraction != 0 && services.waterInteractionOn &&
                services.waterSurfaceQuality >= 2) {
                // For forward types a phantom or wet look applied further down replaces this
                // choice, because the draw data holds a single replacer.
                dc.shaderReplacer = ReplacerFor(AppFlverShaderSystem::kReplacerInteraction);
                w.Texture(kSamplerInteraction, environment.interactionTexture, 0);
                w.Preset(kSamplerInteraction, kPresetClampPoint);
            }
        }
        if (type == 7) {
            dc.shaderKind = 6;
            dc.fadeSwitch = 0;
        }
        if (IsForwardType(type)) {
            ApplyAppearance(w, params, system, dc);
            // Written for each forward draw, even when the value is 0 or no look applies, so the
            // register does not keep an earlier draw's value.
            w.Ps(kPsConstant62, Vector4{params.constant62Value / 255.0f, 0, 0, 0});
        }
    }

    // Pass switches and the feature mask.
    if (passKind == 31) {
        dc.fadeSwitch = 0;
        dc.appFlags |= kFlagCheapPass;
    }
    if (passSubKind == 5) {
        dc.appFlags |= kFlagMinDistance;
        if (system != nullptr) dc.minDistanceClass = system->GetMinDistanceClass();
    }
    if (services.anisotropicFiltering == 0) dc.fadeSwitch = 0;
    dc.featureMask = ModelDrawTypeTable::FeatureMask(type) & lightSetMask;
    // Materials choose their programs by the model layer's shader pass.
    dc.shaderPass = dc.shaderKind;

    // Camera matrices; a sky model maps z to w, so every vertex lands on the far plane.
    const Matrix44& projection = context->GetProjectionMatrix();
    const Matrix44& view = context->GetViewMatrix();
    // A separate copy, because the far plane below is worked out from the unchanged projection.
    Matrix44 vertexProjection = projection;
    if (settings.sky != 0) {
        // The third column copies w into z while x, y and w pass through, so z / w is 1 after the
        // divide.
        const Matrix44 toFar{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}}};
        vertexProjection = projection.Multiply(&toFar);
    }
    w.VsTransposed(kVsProjection, vertexProjection, 4);
    w.VsTransposed(kVsViewRows, view, 3);
    w.Vs(kVsVertexConstant132, params.vertexConstant132);
    w.PsTransposed(kPsViewRows, view, 3);

    // The far plane of the camera's projection (the sky's mapping would make it degenerate).
    const zk_float32 m22 = projection.row[2].z;
    const zk_float32 m32 = projection.row[3].z;
    // Solves for the view depth at which projected depth is 1. With row[2].w = 0 (orthographic)
    // that is (1 - m32) / m22; otherwise it is -m32 / (m22 - 1). Near 1 and far 101 give m22 =
    // 1.01 and m32 = -1.01, hence 1.01 / 0.01 = 101.
    const zk_float32 denominator = projection.row[2].w == 0.0f ? m22 : m22 - 1.0f;
    const zk_float32 numerator = projection.row[2].w == 0.0f ? 1.0f - m32 : -m32;
    // A zero denominator has no finite solution; distance and reciprocal are then both sent as 0
    // instead of dividing by zero.
    const zk_float32 farPlane = denominator != 0.0f ? numerator / denominator : 0.0f;
    w.Ps(kPsFarPlane, Vector4{farPlane, farPlane != 0.0f ? 1.0f / farPlane : 0.0f, 0, 0});

    // Screen size from render target 0, or the depth surface.
    ZKGR::ZKSurface* surface = context->GetRenderTarget(0);
    if (surface == nullptr) surface = context->GetDepthStencil();
    // Screen size is written last, so a draw with neither surface still has all its other
    // constants set.
    if (surface == nullptr) return;
    const zk_float32 width = static_cast<zk_float32>(surface->GetWidth());
    const zk_float32 height = static_cast<zk_float32>(surface->GetHeight());
    // A 1920 x 1080 target gives 1920, 1/1920, 1080, 1/1080. A zero dimension sends 0 for its
    // reciprocal.
    w.Ps(kPsScreenSize, Vector4{width, width != 0.0f ? 1.0f / width : 0.0f, height, height != 0.0f ? 1.0f / height : 0.0f});
}
