/*
 * Turns the effect library's draw requests into writes on the draw context: shader constants,
 * render states and the programs to bind. A select operation reads the item's draw parameters into
 * a local ClusterDrawParams, derives the constants from them, rewrites the requested program index
 * through small tables and binds the shader manager's entry for the result. Most values go
 * straight to numbered registers, which keep their contents between draws, so a register that one
 * operation skips still holds what an earlier one wrote. The draw context and the draw argument
 * have to be set before a select operation runs, because both shape its result. Scene lights, the
 * scene texture and the extra constants come from the effect system, and the parts that need it
 * are skipped or get null when there is none.
 */
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

#include <bit>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Cluster/SfxClusterBuilderRoutines.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxFxDefaultShaderContextDetail {

// One rule of a variant table: a program index and the index that replaces it. An index with no
// rule in a table has no such variant and stays as it is.
struct Rewrite {
    zk_int32 from;
    zk_int32 to;
};

// Soft-edge programs to their hard-edged forms (second view).
constexpr Rewrite kHardEdge[] = {{2, 0}, {3, 1}, {14, 13}, {16, 15}, {19, 17}, {20, 18}, {22, 21}};
// Keyed by the indices that remain after kHardEdge, so the second view turns 3 into 1 and then 24,
// while the main view turns 3 into 26.
constexpr Rewrite kOverlay[] = {{0, 23},  {1, 24},  {2, 25},  {3, 26}, {12, 51},
                                {13, 31}, {14, 34}, {15, 43}, {16, 45}};
// Holds keys for plain programs and for results of kOverlay (25, 26, 34, 45), so it has to be
// applied after that table. Program 14 becomes 37 with volume alone, but 34 and then 40 with
// overlay and volume together.
constexpr Rewrite kVolume[] = {{2, 27}, {3, 28}, {14, 37}, {16, 47}, {25, 29}, {26, 30}, {34, 40}, {45, 49}};
// Colour from the second sampler's alpha.
constexpr Rewrite kSecondSamplerAlpha[] = {{15, 21}, {16, 22}, {43, 44}, {45, 46}, {47, 48}, {49, 50},
                                           {82, 83}, {84, 85}, {86, 87}, {88, 89}, {90, 91}, {92, 93}};
// Colour source CC to AA (switch 1 = 1) and CC to AC (switch 1 = 0).
constexpr Rewrite kSourceAA[] = {{13, 18}, {14, 20}, {31, 33}, {34, 36}, {37, 39}, {40, 42},
                                 {64, 66}, {67, 69}, {70, 72}, {73, 75}, {76, 78}, {79, 81}};
// Has the same keys as kSourceAA, and no result of either table is a key of the other, so a
// program gets at most one of the two colour-source forms.
constexpr Rewrite kSourceAC[] = {{13, 17}, {14, 19}, {31, 32}, {34, 35}, {37, 38}, {40, 41},
                                 {64, 65}, {67, 68}, {70, 71}, {73, 74}, {76, 77}, {79, 80}};

// Makes a single pass and returns on the first match, so a table rewrites an index at most once.
// Chains come only from applying several tables in turn. The array size is deduced, so a table can
// grow without a count to keep in step.
template <zk_size_t N>
zk_int32 Apply(const Rewrite (&rules)[N], zk_int32 program) {
    for (const Rewrite& rule : rules)
        if (rule.from == program) return rule.to;
    return program;
}

// Without a light (-1) the bump programs 1 and 3 fall back to their unlit forms 0 and 2.
zk_int32 WithoutLight(zk_int32 program, zk_int32 light) {
    // Has to run before the variant tables, since they send the lit and unlit forms to different
    // programs: with overlay on, 1 leads to 24 but 0 leads to 23.
    if (light != -1) return program;
    return program == 1 ? 0 : (program == 3 ? 2 : program);
}

// The multi-texture programs: 13-16 and 64-93.
bool IsMultiTextureProgram(zk_int32 program) {
    // Decides which parameter list layout an item is read with. It is meant for the requested
    // index: a variant such as 17, made from 13, is outside these ranges.
    return (program >= 13 && program <= 16) || (program >= 64 && program <= 93);
}

// Engine codes of the draw context's render states, blend factors and operations.
enum : zk_int32 {
    kStateAlphaBlend = 25,
    kStateSeparateAlpha = 26,
    kStateBlendOp = 27,
    kStateSourceBlend = 29,
    kStateDestinationBlend = 30,
    kStateSourceAlpha = 31,
    kStateDestinationAlpha = 32,
    kStateAlphaOp = 33,
    kStatePointSprite = 42,
    kStatePointSizeMin = 44,
    kStatePointSizeMax = 45,
    kStatePointScale = 46,
    kStateSceneSampling = 66,
};
enum : zk_uint32 { kBlendZero = 0, kBlendOne = 1, kBlendSourceAlpha = 4, kBlendInverseSourceAlpha = 5 };
enum : zk_uint32 { kOpAdd = 0, kOpReverseSubtract = 2 };

// The four blend factors that ApplyBlendMode writes for draw group four, where colour and alpha
// are blended separately.
struct BlendSet {
    zk_uint32 source, destination, sourceAlpha, destinationAlpha;
};
// Blending stays enabled with this set, yet the source colour replaces the target's and the
// target's alpha becomes 0.
constexpr BlendSet kOpaqueSet{kBlendOne, kBlendZero, kBlendZero, kBlendZero};
// The target's alpha is multiplied by one minus the source alpha, so it tracks how much of the
// background still shows. Starting at 1, draws with alpha 0.25 and 0.5 leave 0.75 and then 0.375.
constexpr BlendSet kAlphaSet{kBlendSourceAlpha, kBlendInverseSourceAlpha, kBlendZero,
                             kBlendInverseSourceAlpha};
// Adds colour weighted by source alpha and leaves the target's alpha as it was.
constexpr BlendSet kAdditiveSet{kBlendSourceAlpha, kBlendOne, kBlendZero, kBlendOne};

// The light record's pixel-register form: 0 for a negative word, the bit pattern of +infinity
// read as a number for 0 (the programs expect a large finite value), else the reciprocal.
zk_float32 InverseOfWord(zk_float32 v) {
    // The sign test comes first and zero is caught before the division, so no infinity arises from
    // a zero word. A word of -1 gives 0, and 4 gives 0.25.
    if (v < 0.0f) return 0.0f;
    if (v == 0.0f) return 2139095040.0f;
    return 1.0f / v;
}

}  // namespace SfxFxDefaultShaderContextDetail

void SfxFxDefaultShaderContext::SetVertexVector(zk_int32 reg, const Vector4& v) {
    SetVertexConstant(reg, v.x, v.y, v.z, v.w);
}

void SfxFxDefaultShaderContext::SetPixelVector(zk_int32 reg, const Vector4& v) {
    SetPixelConstant(reg, v.x, v.y, v.z, v.w);
}

// Without a draw context the write is dropped silently, which lets the callers in this class set
// constants without checking for one themselves.
void SfxFxDefaultShaderContext::SetVertexConstant(zk_int32 reg, zk_float32 x, zk_float32 y, zk_float32 z,
                                                  zk_float32 w) {
    if (m_drawContext == nullptr) return;
    const zk_float32 data[4] = {x, y, z, w};
    m_drawContext->SetVertexShaderConstantF(static_cast<zk_uint32>(reg), 1, data);
}

void SfxFxDefaultShaderContext::SetPixelConstant(zk_int32 reg, zk_float32 x, zk_float32 y, zk_float32 z,
                                                 zk_float32 w) {
    if (m_drawContext == nullptr) return;
    const zk_float32 data[4] = {x, y, z, w};
    m_drawContext->SetPixelShaderConstantF(static_cast<zk_uint32>(reg), 1, data);
}

void SfxFxDefaultShaderContext::SetContextSamplerState(zk_int32 sampler, zk_int32 state, zk_uint32 value) {
    if (m_drawContext != nullptr) m_drawContext->SetSamplerState(sampler, state, value);
}

// Fills vertex registers 8 to 11 from one pointer, so the matrix's four rows must lie one after
// another in memory. The rows are sent as stored, without a transpose.
void SfxFxDefaultShaderContext::SetViewProjectionMatrix(const Matrix44& matrix) {
    if (m_drawContext != nullptr) m_drawContext->SetVertexShaderConstantF(8, 4, &matrix.row[0].x);
}

// Uses vertex registers 4 to 7, just below the view-projection matrix.
void SfxFxDefaultShaderContext::SetAuxMatrix(const Matrix44& matrix) {
    if (m_drawContext != nullptr) m_drawContext->SetVertexShaderConstantF(4, 4, &matrix.row[0].x);
}

// The tables are applied in a fixed order, each on the result of the one before. With overlay,
// volume and pair.first at 1, program 16 in the main view goes 16, 45, 49, 50. In the second view
// it goes 16, 15, 43, then past the volume table unchanged, and ends at 44.
zk_int32 SfxFxDefaultShaderContext::SelectProgramVariant(zk_int32 program, const ClusterDrawParams& params,
                                                         const ClusterSwitchPair& pair) const {
    using namespace SfxFxDefaultShaderContextDetail;
    // Must come first, because the overlay and volume results are not keys of kHardEdge. In the
    // second view 14 becomes 13 and then 31 with overlay; with overlay first it would become 34
    // and keep its soft edge.
    if (m_drawArgument != 0) program = Apply(kHardEdge, program);
    if (params.overlay == 1) program = Apply(kOverlay, program);
    if (params.volume == 1) program = Apply(kVolume, program);
    return ApplySwitchPair(program, pair);
}

// The second switch counts only when the first is 1. With the pair 1 and 0, program 13 becomes 17,
// while 15 becomes 21 and stops there, since 21 has no colour-source rule.
zk_int32 SfxFxDefaultShaderContext::ApplySwitchPair(zk_int32 program, const ClusterSwitchPair& pair) {
    using namespace SfxFxDefaultShaderContextDetail;
    if (pair.first != 1) return program;
    program = Apply(kSecondSamplerAlpha, program);
    if (pair.second == 1) program = Apply(kSourceAA, program);
    if (pair.second == 0) program = Apply(kSourceAC, program);
    return program;
}

// A null item puts both the item and the camera at the origin, so the distance is 0. An item
// without a camera is measured from the origin.
zk_float32 SfxFxDefaultShaderContext::ComputeDistanceFade(const FX4CG::FXCGShaderDrawItem* item,
                                                          const ClusterDrawParams& params) {
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4& camera =
        (item != nullptr && item->cameraPosition != nullptr) ? *item->cameraPosition : origin;
    const Vector4& position = item != nullptr ? item->position : origin;
    // One item: the particles' scalar fade, except that a start of 0 already fades.
    zk_float32 f = 1.0f;
    ApplyDistanceFade(&f, position.x, position.y, position.z, camera, params.nearStart, params.farStart,
                      params.FarRange(), params.NearEndSquared(), true);
    return f;
}

// The colour is taken by value because it is multiplied in place. The switch only keeps the
// environment's vector out of pixel register 201; registers 217 to 219 are written either way.
void SfxFxDefaultShaderContext::SetEnvironmentConstants(const FX4CG::FXCGShaderDrawItem* item, Vector4 colour,
                                                        bool noEnvironment) {
    Vector4 v1, v2, v3, value;
    FetchClusterShaderEnvironment(&v1, &v2, &v3, &value, item != nullptr ? item->environment : nullptr);
    if (!noEnvironment) Vector4::Mul(&colour, &v2, &colour);
    SetPixelVector(217, v3);
    SetPixelVector(218, v1);
    SetPixelVector(219, value);
    SetPixelVector(201, colour);
}

// Besides filling params, this writes the environment registers. The item must not be null, and
// callers check HasParams first; for an item without a list, registers 201 and 217 to 219 keep
// their earlier values. The place of the environment switch depends on the list layout: 8 here, 9
// for point sprites, 20 for multi-texture items and 2 for lines.
void SfxFxDefaultShaderContext::ReadSpriteParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time,
                                                 ClusterDrawParams* params) {
    ReadBillboardDrawParams(params, item->params, item->instance);
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    ReadDrawParamColour(item->params, 2, item->instance, time, &colour);
    zk_int32 noEnvironment = 0;
    ReadDrawParamInt(item->params, 8, item->instance, &noEnvironment);
    SetEnvironmentConstants(item, colour, noEnvironment != 0);
}

// Uses the draw context and its render target without checking them, so SelectPointSpriteProgram
// calls this only when both exist.
void SfxFxDefaultShaderContext::ReadPointSpriteParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time,
                                                      ClusterDrawParams* params) {
    ReadPointSpriteDrawParams(params, item->params, item->instance);
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    ReadDrawParamColour(item->params, 2, item->instance, time, &colour);
    zk_int32 noEnvironment = 0;
    ReadDrawParamInt(item->params, 9, item->instance, &noEnvironment);
    SetEnvironmentConstants(item, colour, noEnvironment != 0);
    zk_float32 a = -1.0f, b = -1.0f;
    ReadDrawParamFloat(item->params, 5, item->instance, &a);
    ReadDrawParamFloat(item->params, 6, item->instance, &b);
    const ZKGR::ZKSurface* target = m_drawContext->GetRenderTarget(0);
    const zk_float32 w = static_cast<zk_float32>(target->GetWidth());
    const zk_float32 h = static_cast<zk_float32>(target->GetHeight());
    // Point sizes are authored for the viewport's width; a context without a viewport leaves them
    // as they are.
    const zk_int32 base = m_drawContext->GetViewportWidth();
    // Scales sizes by target width over viewport width. With a target 1920 wide and a viewport
    // 1280 wide the factor is 1.5, so sizes 10 and 20 are sent as 15 and 30.
    const zk_float32 x = base > 0 ? w / static_cast<zk_float32>(base) : 1.0f;
    // The target's height goes before its width here, the reverse of the order SetTargetSize uses.
    SetVertexConstant(201, x * a, x * b, h, w);
}

// Reads the longer list layout of the multi-texture programs: modes at 4 to 6, colours at 7 to 9,
// scalars at 10 to 15. The modes are sent as 0 or 1 weights in pixel registers 202 to 207, the
// colours in 208 to 210 and the scalars in 211 and 212. The item must not be null.
void SfxFxDefaultShaderContext::ReadMultiTextureParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time,
                                                       ClusterDrawParams* params, ClusterSwitchPair* pair) {
    const ClusterDrawParamList& list = item->params;
    const FFX::FXEffectInstance* instance = item->instance;
    ReadMultiTextureDrawParams(params, pair, list, instance);
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    ReadDrawParamColour(list, 2, instance, time, &colour);
    zk_int32 noEnvironment = 0;
    ReadDrawParamInt(list, 20, instance, &noEnvironment);
    SetEnvironmentConstants(item, colour, noEnvironment != 0);

    zk_int32 ma = 0, mb = 0, mc = 0;
    ReadDrawParamInt(list, 4, instance, &ma);
    ReadDrawParamInt(list, 5, instance, &mb);
    ReadDrawParamInt(list, 6, instance, &mc);
    Vector4 q[3] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    for (zk_int32 i = 0; i < 3; ++i) ReadDrawParamColour(list, 7 + i, instance, time, &q[i]);
    zk_float32 s[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (zk_int32 i = 0; i < 6; ++i) ReadDrawParamFloat(list, 10 + i, instance, &s[i]);

    auto on = [](bool c) { return c ? 1.0f : 0.0f; };
    // At most one of x, y and z is 1, picked by the mode; a mode outside 0 to 2 leaves all three
    // at 0. With ma 2, mb 1 and mc 0, register 202 gets 0, 1, 0, 1 and register 203 gets 1, 0, 0,
    // 0.
    SetPixelConstant(202, on(mb == 0), on(mb == 1), on(mb == 2), on(ma == 1 || ma == 2));
    SetPixelConstant(203, on(mc == 0), on(mc == 1), on(mc == 2), on(ma == 1));
    // The last component drops to 0 only when ma is 0 and mb is neither 0 nor 2, for example ma 0
    // with mb 1.
    SetPixelConstant(204, 1.0f, 1.0f, 1.0f, on(!(ma == 0 && mb != 0 && mb != 2)));
    SetPixelConstant(205, 0.0f, 0.0f, 0.0f, 0.0f);
    // False only when ma is 0 or 2 and mc is neither 0 nor 2. With mc 1, an ma of 2 gives 0 in the
    // last component and an ma of 1 gives 1.
    const bool full206 = (ma != 0 && ma != 2) || mc == 0 || mc == 2;
    SetPixelConstant(206, 1.0f, 1.0f, 1.0f, on(full206));
    SetPixelConstant(207, 0.0f, 0.0f, 0.0f, 0.0f);
    for (zk_int32 i = 0; i < 3; ++i) SetPixelVector(208 + i, q[i]);
    SetPixelConstant(211, s[0], s[1], s[2], s[3]);
    SetPixelConstant(212, s[4], s[5], 1.0f, 1.0f);
}

// Accepts a null item, which then counts as having no environment source and no switch. The base
// colour is plain white, as this reader takes no colour from the list.
void SfxFxDefaultShaderContext::ReadLineParams(const FX4CG::FXCGShaderDrawItem* item) {
    zk_int32 noEnvironment = 0;
    if (item != nullptr) ReadDrawParamInt(item->params, 2, item->instance, &noEnvironment);
    SetEnvironmentConstants(item, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, noEnvironment != 0);
}

void SfxFxDefaultShaderContext::SetDistanceFade(const FX4CG::FXCGShaderDrawItem* item,
                                                const ClusterDrawParams& params) {
    SetPixelConstant(213, ComputeDistanceFade(item, params), 0.0f, 0.0f, 0.0f);
}

// Splits the range into a flag and a distance. A range of 0 is replaced by a small positive one,
// and a negative range raises the flag and sends distance 0. So 2.5 gives 0 and 2.5, 0 gives 0 and
// 0.001, and -1 gives 1 and 0.
void SfxFxDefaultShaderContext::SetSoftEdgeRange(const ClusterDrawParams& params) {
    const zk_float32 g = params.softRange == 0.0f ? 0.001f : params.softRange;
    SetVertexConstant(241, g < 0.0f ? 1.0f : 0.0f, g >= 0.0f ? g : 0.0f, 0.0f, 0.0f);
}

// Sends the size together with its reciprocals, so 1280 by 720 also carries 1/1280 and 1/720.
// Without a target the register keeps its earlier value.
void SfxFxDefaultShaderContext::SetTargetSize() {
    if (m_drawContext == nullptr) return;
    const ZKGR::ZKSurface* target = m_drawContext->GetRenderTarget(0);
    if (target == nullptr) return;
    const zk_float32 w = static_cast<zk_float32>(target->GetWidth());
    const zk_float32 h = static_cast<zk_float32>(target->GetHeight());
    // A target without a size gives zeros, not infinities, to the programs.
    SetPixelConstant(215, w, h, w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
}

// Callers pass the index after variant selection, so 3 turned into 1 for the second view is still
// lit here, while 3 turned into 26 by overlay writes nothing.
void SfxFxDefaultShaderContext::SetBumpLighting(zk_int32 program, zk_int32 light) {
    if ((program != 1 && program != 3) || m_system == nullptr) return;
    Vector4 u{0.0f, 0.0f, 0.0f, 0.0f}, v{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 record[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    // The look-up's answer is not tested; the vectors start at zero, so whatever it leaves
    // unwritten is sent as zero.
    m_system->GetSceneLight(light, &u, &v, record);
    const Vector4& a = record[0];
    const Vector4& b = record[1];
    // Each colour is scaled by the square of its fourth component: 0.5 with a w of 2 becomes 2.
    // GetLightTerms scales by w itself, so the two results are not interchangeable.
    const zk_float32 sa = a.w * a.w, sb = b.w * b.w;
    const Vector4 a2{a.x * sa, a.y * sa, a.z * sa, 1.0f};
    const Vector4 b2{b.x * sb, b.y * sb, b.z * sb, 1.0f};
    SetVertexVector(1, v);
    SetPixelVector(11, v);
    SetPixelVector(1, u);
    // The two colours go out as difference and mean, from which a program can rebuild either one
    // as the mean plus or minus half the difference. Values 2 and 1 give 1 and 1.5. The difference
    // may be negative here.
    SetPixelConstant(2, a2.x - b2.x, a2.y - b2.y, a2.z - b2.z, 1.0f);
    SetPixelConstant(3, (a2.x + b2.x) * 0.5f, (a2.y + b2.y) * 0.5f, (a2.z + b2.z) * 0.5f, 1.0f);
}

void SfxFxDefaultShaderContext::BindEntry(zk_int32 program) {
    if (m_drawContext == nullptr || m_shaders == nullptr) return;
    const SfxFxProgramEntry* entry = m_shaders->GetProgramEntry(program);
    // An index outside the table binds nothing: the draw keeps the programs it had.
    if (entry == nullptr) return;
    // Both programs and the vertex declaration come from one entry and are replaced together, so
    // the vertex layout stays matched to the vertex program.
    m_drawContext->SetVertexShader(entry->vertexProgram.Get());
    m_drawContext->SetPixelShader(entry->fragmentProgram.Get());
    m_drawContext->SetVertexDeclaration(entry->vertexDeclaration.Get());
}

// The parameters have to be read first, since the fade, the soft edge and the variant all depend
// on them. An item without a list still gets the fade and soft-edge registers written from default
// parameters, so the previous item's values do not carry over.
void SfxFxDefaultShaderContext::SelectSpriteProgram(const FX4CG::FXCGProgramRequest& request) {
    zk_int32 program = SfxFxDefaultShaderContextDetail::WithoutLight(request.program, request.light);
    ClusterDrawParams params;
    if (request.item != nullptr && request.item->HasParams())
        ReadSpriteParams(request.item, request.time, &params);
    SetDistanceFade(request.item, params);
    SetSoftEdgeRange(params);
    program = SelectProgramVariant(program, params, ClusterSwitchPair{});
    SetTargetSize();
    BindEntry(program);
    SetBumpLighting(program, request.light);
}

void SfxFxDefaultShaderContext::SelectClusterProgram(const FX4CG::FXCGProgramRequest& request) {
    using namespace SfxFxDefaultShaderContextDetail;
    zk_int32 program = request.program;
    // Indices from kFirstFixedProgram on are bound exactly as requested, with neither the light
    // fallback nor the variant tables.
    if (program < kFirstFixedProgram) program = WithoutLight(program, request.light);
    ClusterDrawParams params;
    ClusterSwitchPair pair;
    if (request.item != nullptr && request.item->HasParams()) {
        // Tested before the variant is chosen, because the list layout belongs to the requested
        // program. A request for 64 reads the multi-texture list although its index is then bound
        // unchanged.
        if (IsMultiTextureProgram(program))
            ReadMultiTextureParams(request.item, request.time, &params, &pair);
        else
            ReadSpriteParams(request.item, request.time, &params);
    }
    SetDistanceFade(request.item, params);
    SetSoftEdgeRange(params);
    if (program < kFirstFixedProgram) program = SelectProgramVariant(program, params, pair);
    SetTargetSize();
    BindEntry(program);
    SetBumpLighting(program, request.light);
    SetVertexConstant(221, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Differs from the sprite operation in leaving the soft-edge register 241 and the target-size
// register 215 untouched.
void SfxFxDefaultShaderContext::SelectBasicProgram(const FX4CG::FXCGProgramRequest& request) {
    zk_int32 program = SfxFxDefaultShaderContextDetail::WithoutLight(request.program, request.light);
    ClusterDrawParams params;
    if (request.item != nullptr && request.item->HasParams())
        ReadSpriteParams(request.item, request.time, &params);
    SetDistanceFade(request.item, params);
    program = SelectProgramVariant(program, params, ClusterSwitchPair{});
    BindEntry(program);
    SetBumpLighting(program, request.light);
}

// Binds the index as given, with no light fallback and no variant. The parameters are read for the
// environment constants that the reader sets; the local params are then dropped.
void SfxFxDefaultShaderContext::BindProgram(const FX4CG::FXCGProgramRequest& request) {
    ClusterDrawParams params;
    if (request.item != nullptr && request.item->HasParams())
        ReadSpriteParams(request.item, request.time, &params);
    BindEntry(request.program);
}

void SfxFxDefaultShaderContext::SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest& request) {
    using namespace SfxFxDefaultShaderContextDetail;
    zk_int32 program = request.program;
    ClusterDrawParams params;
    // The reader needs a render target for its size scale, so without one the item's list is
    // skipped and default parameters are used.
    if (request.item != nullptr && request.item->HasParams() && m_drawContext != nullptr &&
        m_drawContext->GetRenderTarget(0) != nullptr)
        ReadPointSpriteParams(request.item, request.time, &params);
    SetDistanceFade(request.item, params);
    if (program < kFirstFixedProgram) program = SelectProgramVariant(program, params, ClusterSwitchPair{});
    BindEntry(program);
    if (m_drawContext == nullptr) return;
    m_drawContext->SetRenderState(kStatePointSprite, 1);
    m_drawContext->SetRenderState(kStatePointScale, 0);
    // Render states take raw 32-bit values, so a float size is passed by its bit pattern; a
    // numeric cast would send the integer 1 instead of the bits of 1.0.
    m_drawContext->SetRenderState(kStatePointSizeMin, std::bit_cast<zk_uint32>(1.0f));
    m_drawContext->SetRenderState(kStatePointSizeMax, std::bit_cast<zk_uint32>(9999.0f));
}

void SfxFxDefaultShaderContext::SelectSimpleProgram(zk_int32 program, const FX4CG::FXCGShaderDrawItem* item) {
    // Only program 4 takes the line parameters; for other indices the environment registers stay
    // as they were.
    if (program == 4) ReadLineParams(item);
    BindEntry(program);
}

// With near n, far f and a depth value d from 0 to 1, a standard perspective projection gives the
// view distance n * f / (f - d * (f - n)), and these four values supply its terms. For 1 and 100
// the register holds 100, 99, 100, 1, and a depth of 0.5 gives about 1.98.
void SfxFxDefaultShaderContext::SetDepthRange(zk_float32 nearDistance, zk_float32 farDistance) {
    const zk_float32 n = nearDistance, f = farDistance;
    SetVertexConstant(0, n * f, f - n, f, n);
    SetPixelConstant(0, n * f, f - n, f, n);
}

void SfxFxDefaultShaderContext::SetTargetValue(zk_int32 value, const FX4CG::FXCGDrawContext* target) {
    (void)value;
    (void)target;
}

// The record must hold at least 25 floats, since word 25 is read. With a null record the position
// is not sent either.
void SfxFxDefaultShaderContext::SetLightRecord(const zk_float32* record, const Vector4& position) {
    using namespace SfxFxDefaultShaderContextDetail;
    if (record == nullptr) return;
    // Words are counted from 1.
    auto word = [record](zk_int32 n) { return record[n - 1]; };
    SetPixelConstant(6, word(21), InverseOfWord(word(25)), 0.0f, 0.0f);
    // Words 17 to 20 each get a register of their own, pixel registers 7 to 10, in the first
    // component only.
    for (zk_int32 i = 0; i < 4; ++i) SetPixelConstant(7 + i, word(17 + i), 0.0f, 0.0f, 0.0f);
    SetPixelConstant(20, word(1), word(2), word(3), word(4));
    SetVertexConstant(22, position.x, position.y, position.z, 0.0f);
}

// The array must hold at least three vectors; they fill pixel registers 16 to 18.
void SfxFxDefaultShaderContext::SetExtraPixelVectors(const Vector4* vectors) {
    if (vectors == nullptr) return;
    for (zk_int32 i = 0; i < 3; ++i) SetPixelVector(16 + i, vectors[i]);
}

void SfxFxDefaultShaderContext::SetVertexSwitch(zk_uint8 on) {
    const zk_float32 v = on != 0 ? 1.0f : 0.0f;
    SetVertexConstant(26, v, v, v, v);
}

// Without a system the outputs are left untouched. Otherwise terms must have room for two vectors,
// and both are written even when the look-up answers false.
bool SfxFxDefaultShaderContext::GetLightTerms(zk_int32 light, zk_int32 unused, Vector4* position,
                                              Vector4* colour, Vector4* terms) {
    (void)unused;
    if (m_system == nullptr) return false;
    Vector4 record[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    const bool found = m_system->GetSceneLight(light, position, colour, record);
    const Vector4& a = record[0];
    const Vector4& b = record[1];
    const Vector4 a1{a.x * a.w, a.y * a.w, a.z * a.w, a.w};
    const Vector4 b1{b.x * b.w, b.y * b.w, b.z * b.w, b.w};
    auto positive = [](zk_float32 v) { return v > 0.0f ? v : 0.0f; };
    // The difference is cut off at 0 per component, while the mean is not. A colour of 0.5 with w
    // 2 and one of 1 with w 3 weigh 1 and 3, giving a difference of 0 and a mean of 2.
    terms[0] = Vector4{positive(a1.x - b1.x), positive(a1.y - b1.y), positive(a1.z - b1.z), 0.0f};
    terms[1] = Vector4{(a1.x + b1.x) * 0.5f, (a1.y + b1.y) * 0.5f, (a1.z + b1.z) * 0.5f, 0.0f};
    return found;
}

// Copies the system's own constants into the registers: stage 0 to the vertex program, stage 1 to
// the pixel program, other stages nowhere. A value for a register set earlier replaces it, so the
// order relative to the select operations matters.
void SfxFxDefaultShaderContext::CommitConstants() {
    if (m_system == nullptr) return;
    for (zk_int32 i = 0; i < m_system->GetShaderConstantCount(); ++i) {
        zk_uint8 stage = 0, reg = 0;
        Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
        if (!m_system->GetShaderConstant(i, &stage, &reg, &value)) break;
        if (stage == 0) SetVertexVector(reg, value);
        if (stage == 1) SetPixelVector(reg, value);
    }
}

void SfxFxDefaultShaderContext::ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext* target) {
    using namespace SfxFxDefaultShaderContextDetail;
    if (m_drawContext == nullptr) return;
    IDrawContext* dc = m_drawContext;
    dc->SetRenderState(kStateSceneSampling, 1);
    // The scene texture on stage 2, point-sampled and clamped.
    SfxDrawHolder::SetTextureStage2Clamped(dc, m_system != nullptr ? m_system->GetSceneTextureObject() : nullptr);

    // Draw group four gets separate alpha factors, so its target's alpha stays meaningful. A
    // missing system or target falls back to the plain blend set-up.
    const bool groupFour =
        m_system != nullptr && target != nullptr && target->drawGroupId == m_system->GetDrawGroupIds()[4];
    if (groupFour) {
        // Mode 3 is additive here, whereas outside this group it subtracts.
        const BlendSet& set = mode == 1 ? kAlphaSet : ((mode >= 2 && mode <= 4) ? kAdditiveSet : kOpaqueSet);
        dc->SetRenderState(kStateAlphaBlend, 1);
        dc->SetRenderState(kStateSeparateAlpha, 1);
        dc->SetRenderState(kStateBlendOp, kOpAdd);
        dc->SetRenderState(kStateAlphaOp, kOpAdd);
        dc->SetRenderState(kStateSourceBlend, set.source);
        dc->SetRenderState(kStateDestinationBlend, set.destination);
        dc->SetRenderState(kStateSourceAlpha, set.sourceAlpha);
        dc->SetRenderState(kStateDestinationAlpha, set.destinationAlpha);
    } else if (mode >= 1 && mode <= 4) {
        dc->SetRenderState(kStateAlphaBlend, 1);
        // Reverse subtract takes the weighted source away from the target. For target 0.8, source
        // 0.5 and alpha 0.4, mode 1 gives 0.68, modes 2 and 4 give 1.0 and mode 3 gives 0.6.
        dc->SetRenderState(kStateBlendOp, mode == 3 ? kOpReverseSubtract : kOpAdd);
        dc->SetRenderState(kStateSourceBlend, kBlendSourceAlpha);
        dc->SetRenderState(kStateDestinationBlend, mode == 1 ? kBlendInverseSourceAlpha : kBlendOne);
    } else {
        dc->SetRenderState(kStateAlphaBlend, 0);
    }
    // Tells the pixel program whether mode 2 is active, and is written for every mode so that an
    // earlier draw's flag does not linger.
    SetPixelConstant(216, mode == 2 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
}
