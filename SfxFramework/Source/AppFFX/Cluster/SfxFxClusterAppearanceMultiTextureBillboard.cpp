/*
 * Turns a list of effect parameters into a flat parameter block, then moves and draws a cluster of
 * textured shapes from that block. ReadParams writes curves and plain values at fixed offsets, and
 * the later steps read them back by the same offsets. AllocateArrays gives arrays only to the
 * channels, seeds and dissolve sums that the block calls for, so a null pointer means that the
 * value needs no per-particle storage. Update advances those arrays and picks the frame's shape
 * and detail divisor, which Draw then uses. Draw settles the program number first, because that
 * number decides which vertex layout is built.
 */
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceMultiTextureBillboard.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxFxClusterAppearanceMultiTextureBillboardDetail {

using B = MultiTextureBillboardParamBlock;

// Start and speed curves of the nine channels, in channel order.
constexpr SfxFxClusterChannelCurves kChannelCurves[] = {
    {B::kRotation, B::kRotationSpeed},
    {B::kRotation + 8u, B::kRotationSpeed + 8u},
    {B::kRotation + 16u, B::kRotationSpeed + 16u},
    {B::kScroll, B::kScroll + 16u},        // layer 1 u
    {B::kScroll + 8u, B::kScroll + 24u},   // layer 1 v
    {B::kScroll + 32u, B::kScroll + 48u},  // layer 2 u
    {B::kScroll + 40u, B::kScroll + 56u},  // layer 2 v
    {B::kScroll + 64u, B::kScroll + 80u},  // layer 3 u
    {B::kScroll + 72u, B::kScroll + 88u},  // layer 3 v
};
static_assert(sizeof kChannelCurves / sizeof kChannelCurves[0] ==
                  SfxFxClusterAppearance_MultiTextureBillboard::kChannelCount,
              "one curve pair a channel");
// The tiling of each scroll channel (channels 3 to 8).
constexpr zk_uint32 kScrollTiling[6] = {B::kTilingU,      B::kTilingV,      B::kTilingU + 4u,
                                        B::kTilingV + 4u, B::kTilingU + 8u, B::kTilingV + 8u};

// Every curve whose random form needs a per-particle seed: size, rotation, atlas, scroll, colour
// and extension curves.
bool AnyRandomCurve(const FFX::FXParamBlock* block) {
    // The two ranges leave out offsets 148 to 155, where the atlas column and frame counts lie
    // between the curves. Those are plain integers and must not be read as curve records. A curve
    // added outside both ranges would get no seeds for its random form.
    return SfxFxAnyRandomCurve(block, B::kSize, B::kRotationSpeed + 24u) ||
           SfxFxAnyRandomCurve(block, B::kAtlasOffset, B::kExtraCurves + 32u);
}

// One shared count of updates over every multi-texture billboard: the rebase runs on every
// 16th. Updates may run on several task workers at once, hence atomic.
std::atomic<zk_uint32> g_updateCount{0};

// One renumbering step: a draw that would use program from uses program to instead.
struct Rewrite {
    zk_int32 from;
    zk_int32 to;
};
// Makes a single pass and stops at the first match, so a result is not rewritten again by the same
// table. A program that no rule names comes back unchanged, which lets callers apply a table
// without first checking that it fits.
template <zk_size_t N>
zk_int32 Apply(const Rewrite (&rules)[N], zk_int32 program) {
    for (const Rewrite& rule : rules)
        if (rule.from == program) return rule.to;
    return program;
}
// The soft-edged programs without soft particles.
constexpr Rewrite kHardEdge[] = {{14, 13}, {16, 15}};
// The framework's own forms of the four multi-texture programs.
constexpr Rewrite kCustom[] = {{13, 64}, {14, 67}, {15, 82}, {16, 84}};
constexpr Rewrite kOverlay[] = {{64, 70}, {67, 73}, {82, 86}, {84, 88}};
// Volume forms exist only for the depth-faded programs and their overlay forms. 64, 70, 82 and 86
// have no rule here, so the volume switch leaves them as they are.
constexpr Rewrite kVolume[] = {{67, 76}, {73, 79}, {84, 90}, {88, 92}};

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardDetail

// Copies each entry to its block offset through one reader, and Build makes the finished block at
// the end. An orientation out of range is only marked with Fail, so the remaining reads still run
// before the call ends with no block.
void* SfxFxClusterAppearance_MultiTextureBillboard::ReadParams(FFX::FXParamList* list,
                                                               FFX::FXClusterCommonParams* common,
                                                               ZKKR::ZKAllocator* allocator) {
    using B = MultiTextureBillboardParamBlock;
    if (list == nullptr) return nullptr;
    // Asks for own entries 0 to 38 up front, which is why those are read below without a default.
    // Entries from 39 on go through HasOwn or the forms with a fallback value; a new optional
    // entry has to do the same.
    SfxFxClusterParamReader r(list, common, B::kRequiredOwn);
    if (!r.Ok()) return nullptr;

    r.Curve(B::kSize, r.CommonFirst());
    r.Curve(B::kSize + 8u, r.CommonSecond());
    r.Curve(B::kSize + 16u, r.Own(19));
    r.Curve(B::kSize + 24u, r.Own(20));
    for (zk_int32 axis = 0; axis < 3; ++axis) r.Curve(B::kRotation + 8u * axis, r.Own(23 + axis));
    for (zk_int32 axis = 0; axis < 3; ++axis)
        r.Relative(B::kRotationSpeed + 8u * axis, r.Own(27 + 2 * axis), r.Own(26 + 2 * axis));
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kColour + 8u * c, r.CommonColour(), c);
    for (zk_int32 c = 0; c < 4; ++c) r.Relative(B::kColourOverLife + 8u * c, r.Own(22), r.Own(21), c);
    FFX::FXParam* extra = r.ExtraObject(2);
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kExtraCurves + 8u * c, extra, c);
    // Layer L: start u, v from p 9 + 4L, p 10 + 4L; speed u, v from p 7 + 4L, p 8 + 4L.
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        // The list holds speed before start, while the block holds start before speed, so the
        // reads cross over. For layer index 1, at is 172 + 32 = 204: the starts come from p 13 and
        // p 14, the speeds from p 11 and p 12.
        const zk_uint32 at = B::kScroll + 32u * layer;
        r.Curve(at, r.Own(9 + 4 * layer));
        r.Curve(at + 8u, r.Own(10 + 4 * layer));
        r.Curve(at + 16u, r.Own(7 + 4 * layer));
        r.Curve(at + 24u, r.Own(8 + 4 * layer));
    }
    // The atlas curves are optional; an absent one reads as no curve (an all-zero record would be
    // a key list of no keys).
    const zk_uint32 atlas[2] = {B::kAtlasOffset, B::kAtlasAnimation};
    for (zk_int32 i = 0; i < 2; ++i) {
        const zk_int32 k = 42 + i;
        if (r.HasOwn(k) && list->Get(k) != nullptr) {
            r.Curve(atlas[i], r.Own(k));
        } else {
            r.Word(atlas[i], static_cast<zk_int32>(FFX::kCurveZero));
            r.Word(atlas[i] + 4u, 0);
        }
    }
    // Only the rotation curves hold angles. The conversion works on curves already placed at these
    // offsets, so it has to follow the loops that read them.
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        r.Radians(B::kRotation + 8u * axis);
        r.Radians(B::kRotationSpeed + 8u * axis);
    }
    r.SizeRange(r.Own(4));

    r.Word(B::kParam32, r.OwnInt(32));
    r.FloatWord(B::kParam37, r.OwnFloat(37));
    for (zk_int32 layer = 0; layer < 3; ++layer) r.Word(B::kTextures + 4u * layer, r.OwnInt(1 + layer));
    const zk_int32 orientation = r.OwnInt(5);
    // 6 is the camera-facing type 1 with its flag; anything else outside 0 to 5 cannot be drawn.
    if (orientation < 0 || orientation > 6) r.Fail();
    r.Word(B::kOrientation, orientation == 6 ? 1 : orientation);
    r.Word(B::kOrientationFlag, orientation == 6 ? 1 : 0);
    r.Word(B::kBlend, r.OwnInt(6));
    r.Word(B::kDepthSort, r.OwnInt(34));
    // The builders divide by the columns: fewer than one counts as one.
    const zk_int32 columns = r.OwnIntOr(40, 1);
    r.Word(B::kAtlasColumns, columns < 1 ? 1 : columns);
    r.Word(B::kAtlasFrames, r.OwnIntOr(41, 1));
    const zk_int32 shape = r.OwnInt(35) == 0 ? 4 : 8;
    r.Word(B::kShapeVertexCount, shape);
    for (zk_int32 i = 0; i < 3; ++i) r.Word(B::kRunTime + 4u * i, -1);
    r.Word(B::kSoftParticleValue, r.OwnInt(33));
    r.FloatWord(B::kLightingWrap, -1.0f);
    const zk_int32 fades[4] = {17, 18, 21, 22};
    for (zk_int32 i = 0; i < 4; ++i) r.FloatWord(B::kFadeValues + 4u * i, r.ExtraFloat(fades[i], -1.0f));
    r.Word(B::kSceneLight, r.OwnInt(38));
    r.Word(B::kPivotShift, r.OwnIntOr(39, 0));
    // Packs two switches into one word: with a uniform common size and p 36 equal to 5, the result
    // is 1 | 2 = 3. A nonzero p 36 counts the same whatever its value.
    r.Word(B::kSizeFlags, (r.CommonUniform() ? 1 : 0) | (r.OwnInt(36) != 0 ? 2 : 0));
    r.FloatWord(B::kDissolveFactor, r.OwnFloatOr(44, 0.0f));
    r.FloatWord(B::kDissolveScale, r.OwnFloatOr(45, 0.0f));
    // The 4-vertex shape stores -1.0 even when the list gives p 46, so a distance is kept only for
    // the shape with 8 vertices.
    r.FloatWord(B::kShapeDistance, shape == 8 ? r.OwnFloatOr(46, -1.0f) : -1.0f);
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        r.FloatWord(B::kTilingU + 4u * layer, r.ExtraFloat(10 + 2 * layer, 1.0f));
        r.FloatWord(B::kTilingV + 4u * layer, r.ExtraFloat(11 + 2 * layer, 1.0f));
    }
    r.FloatWord(B::kNearDistance, r.OwnFloatOr(47, -1.0f));
    r.FloatWord(B::kFarDistance, r.OwnFloatOr(48, -1.0f));
    return r.Build(B::kKind, B::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

zk_int32 SfxFxClusterAppearance_MultiTextureBillboard::SetUpResources(void* block, void* manager,
                                                                      void* record, void* passOut,
                                                                      void* valueOut) {
    using B = MultiTextureBillboardParamBlock;
    // The three offsets tell the shared setup where this kind keeps its texture ids, soft particle
    // value and blend mode.
    return SfxFxMultiTextureResourceSetup(block, manager, record, passOut, valueOut, B::kTextures,
                                          B::kSoftParticleValue, B::kBlend);
}

void* SfxFxClusterAppearance_MultiTextureBillboard::Create(void* block, void* resources, void* data,
                                                           void* allocator) {
    return SfxFxCreateClusterAppearance<SfxFxClusterAppearance_MultiTextureBillboard>(block, resources, data,
                                                                                      allocator);
}

// The order of the steps matters, since each table expects the numbers left by the one before.
// Program 14 with overlay and volume goes 14, 67, 73, 79. Program 16 with noSoft and the same
// switches goes 16, 15, 82, 86, and the volume table then has no rule for 86.
zk_int32 SfxFxClusterAppearance_MultiTextureBillboard::SelectProgram(zk_int32 program, bool noSoft,
                                                                     bool overlay, bool volume,
                                                                     zk_int32 third, zk_int32 fourth) {
    using namespace SfxFxClusterAppearanceMultiTextureBillboardDetail;
    if (noSoft) program = Apply(kHardEdge, program);
    program = Apply(kCustom, program);
    if (overlay) program = Apply(kOverlay, program);
    if (volume) program = Apply(kVolume, program);
    // The "A", "AC" and "AA" forms follow the shader context's rules for the switch pair.
    return SfxFxDefaultShaderContext::ApplySwitchPair(program, ClusterSwitchPair{third, fourth});
}

// Expects the final number from SelectProgram, because the ranges also take in the switch pair's
// variants. Draw picks both the vertex stride and the builder from this answer, so a new
// depth-faded program must be added here or its vertices would have the wrong layout.
bool SfxFxClusterAppearance_MultiTextureBillboard::IsDepthFadedProgram(zk_int32 program) {
    return (program >= 67 && program <= 69) || (program >= 73 && program <= 81) || program == 84 ||
           program == 85 || (program >= 88 && program <= 93);
}

// The channel, seed and accumulator pointers all point into m_storage, so this one release covers
// them and none may be freed on its own.
SfxFxClusterAppearance_MultiTextureBillboard::~SfxFxClusterAppearance_MultiTextureBillboard() {
    Release(m_storage);
}

// Counts the arrays first, then hands out the memory in the same order: channels, seeds,
// accumulator. Both passes must use the same conditions, or the cursor would run past the
// allocation. No pointer is set until the allocation has succeeded.
bool SfxFxClusterAppearance_MultiTextureBillboard::AllocateArrays(FFX::FXClusterDrawData* data) {
    using namespace SfxFxClusterAppearanceMultiTextureBillboardDetail;
    if (data == nullptr || m_allocator == nullptr) return false;
    // Has to come before the byte count, which is taken from the capacity this call may lower.
    FFX::FXBillboardAppearanceSupport::CapCapacity(data, m_block->WordAt(B::kShapeVertexCount),
                                                   "multi-texture billboard");
    bool needed[kChannelCount];
    zk_size_t arrays = 0;
    for (zk_int32 k = 0; k < kChannelCount; ++k) {
        needed[k] = SfxFxChannelMoves(m_block, kChannelCurves[k].start, kChannelCurves[k].speed);
        if (needed[k]) ++arrays;
    }
    const bool seeds = AnyRandomCurve(m_block);
    const bool accumulator = m_block->FloatAt(B::kDissolveFactor) > 0.0f;
    arrays += (seeds ? 1 : 0) + (accumulator ? 1 : 0);
    // Needing no arrays counts as success: all pointers stay null and nothing is allocated.
    if (arrays == 0) return true;
    // An empty cluster still gets one group per array, so every pointer the builders read exists.
    zk_size_t bytes = SfxFxClusterArrayBytes(data->capacity);
    if (bytes == 0) bytes = 16;
    // One block holds the arrays back to back. In an empty cluster with two moving channels and
    // seeds, that is 3 * 16 = 48 bytes, with the arrays at 0, 16 and 32.
    m_storage = m_allocator->AllocateAligned(arrays * bytes, 16);
    if (m_storage == nullptr) return false;
    auto* cursor = static_cast<unsigned char*>(m_storage);
    for (zk_int32 k = 0; k < kChannelCount; ++k) {
        if (!needed[k]) continue;
        m_channels[k] = reinterpret_cast<zk_float32*>(cursor);
        cursor += bytes;
    }
    if (seeds) {
        m_seeds = reinterpret_cast<zk_uint32*>(cursor);
        cursor += bytes;
    }
    if (accumulator) {
        m_accumulator = reinterpret_cast<zk_float32*>(cursor);
        // Dissolve sums grow from update to update and so must start at zero. Channels and seeds
        // are not initialised here. This array is the last one carved, so the cursor need not move
        // on.
        std::memset(m_accumulator, 0, bytes);
    }
    return true;
}

// Copies everything stored for one particle from slot from to slot to, leaving the source as it
// is. Any new per-particle array must be copied here too, or a moved particle would take on the
// values of the slot's former owner.
void SfxFxClusterAppearance_MultiTextureBillboard::MoveParticle(zk_int32 to, zk_int32 from) {
    for (zk_float32* channel : m_channels)
        if (channel != nullptr) channel[to] = channel[from];
    MoveSeedAndAccumulator(to, from);
}

FFX::FXBounds SfxFxClusterAppearance_MultiTextureBillboard::Update(FFX::FXClusterDrawData* data,
                                                                   const zk_float32* values,
                                                                   zk_int32 emitted) {
    using namespace SfxFxClusterAppearanceMultiTextureBillboardDetail;
    if (data == nullptr) return FFX::FXBounds{};
    // Kept in members because Draw runs separately and must use the shape and divisor chosen for
    // this frame.
    m_shapeVertices = SfxFxClusterFrameShape(data, m_block->WordAt(B::kShapeVertexCount),
                                             m_block->FloatAt(B::kShapeDistance));
    m_detailDivisor = SfxFxClusterDetailDivisor(data);
    static_assert(kChannelCount <= static_cast<zk_int32>(FFX::FXClusterChannelSet::kMaxChannels),
                  "every channel fits the set");
    const zk_int32 oldCount = data->count > 0 ? data->count : 0;
    const zk_int32 newCount =
        SfxFxUpdateBillboardChannels(m_block, data, values, emitted, m_seeds, m_channels, kChannelCurves,
                                     kChannelCount, m_accumulator, m_block->FloatAt(B::kDissolveScale));
    // Covers the particles that were already there and the ones just added, so both take part in
    // the dissolve and rebase steps below.
    const zk_int32 count = oldCount + newCount;

    zk_float32 rate = 0.0f;
    if (m_accumulator != nullptr && SfxFxClusterEmitterRate(data, &rate))
        SfxFxAccumulateDissolve(m_accumulator, count, data->localTime - data->previousLocalTime, rate);

    // fetch_add returns the count before the increment, so the updates that see 15, 31, 47 and so
    // on do the rebase. The count is shared, so which appearance gets its turn depends on how
    // updates interleave; nothing may rely on a cluster being rebased at a fixed interval. Relaxed
    // order is enough because the counter guards no other data.
    if (g_updateCount.fetch_add(1, std::memory_order_relaxed) % kRebaseInterval == kRebaseInterval - 1)
        for (zk_int32 k = 0; k < 6; ++k)
            if (m_channels[3 + k] != nullptr)
                RebaseScrollChannel(m_channels[3 + k], count, m_block->FloatAt(kScrollTiling[k]));

    return SfxFxBillboardBounds(m_block, B::kSize, m_block->WordAt(B::kPivotShift) != 0, data, values);
}

// Shifts all values together by whole periods. With tiling 2 the period is 0.5: offsets 0.7 and
// 0.2 become 0.2 and -0.3 after one pass, and the next pass finds nothing outside and returns.
void RebaseScrollChannel(zk_float32* values, zk_int32 count, zk_float32 tiling) {
    if (values == nullptr || count <= 0) return;
    // A negative tiling repeats with the same period: moving by 1 / tiling itself would push the
    // values away from zero on every rebase.
    const zk_float32 period = std::fabs(1.0f / tiling);
    // The limit is also what ends a swing between two states. With period 0.5, the pair 0.8 and
    // -0.1 becomes 0.3 and -0.6, and the following pass moves it straight back.
    for (int pass = 0; pass < 10; ++pass) {
        bool above = false;
        bool below = false;
        for (zk_int32 i = 0; i < count; ++i) {
            above = above || values[i] > period;
            below = below || values[i] < -period;
        }
        if (above == below) return;  // nothing outside, or values outside on both sides
        const zk_float32 step = above ? -period : period;
        for (zk_int32 i = 0; i < count; ++i) values[i] += step;
    }
}

namespace SfxFxClusterAppearanceMultiTextureBillboardDetail {

// The builder of a draw: the depth-faded vertices or the compact ones.
struct Builder {
    // Points at a local of Draw, so a Builder must not outlive that call.
    const ClusterBuilderInputs* in;
    bool faded;
};

// Callback that SfxFxDrawClusterShapes receives from Draw, with the Builder passed as user. The
// vertex type written here must match the stride Draw gives in the same call: 48 bytes when faded,
// 32 otherwise.
void FillShapes(void* vertices, const ClusterTemplateVertex* shapeTemplate, zk_int32 shape, zk_int32 groups,
                const void* user) {
    const auto& b = *static_cast<const Builder*>(user);
    if (b.faded)
        BuildMultiTextureBillboardVertices(static_cast<ClusterMultiTextureVertex*>(vertices), *b.in,
                                           shapeTemplate, shape, groups);
    else
        BuildMultiTextureBillboardVerticesCompact(static_cast<ClusterCompactMultiTextureVertex*>(vertices),
                                                  *b.in, shapeTemplate, shape, groups);
}

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardDetail

void SfxFxClusterAppearance_MultiTextureBillboard::Draw(void* context, FFX::FXClusterDrawData* data,
                                                        const zk_float32* values) {
    using namespace SfxFxClusterAppearanceMultiTextureBillboardDetail;
    SfxFxBillboardDrawStart start;
    // When the start fails, nothing is drawn and no program, texture or shader is set by the code
    // below.
    if (!SfxFxBeginBillboardDraw(&start, context, data, m_block, m_resources.blend,
                                 SfxFxBillboardDrawOffsets::Of<B>(), kSourcePath, kOrientationLine))
        return;
    ClusterDrawParams switches;
    ClusterSwitchPair pair;
    ReadMultiTextureDrawParams(&switches, &pair, start.extension, data->instance);
    // Only the exact value 1 turns overlay or volume on; other values count as off.
    const zk_int32 program = SelectProgram(m_resources.program, start.noSoft, switches.overlay == 1,
                                           switches.volume == 1, pair.first, pair.second);
    SfxFxSelectBillboardProgram(start, data, program);
    // Stage 2 is the scene depth of the soft-edged programs: the third layer samples stage 3.
    start.holder->SetTextures013(m_resources.texture[0], m_resources.texture[1], m_resources.texture[2]);
    SfxFxCommitClusterShader(start.shader, start.draw, start.target, m_resources.blend);

    ClusterBuilderInputs in;
    constexpr SfxFxBillboardInputOffsets kInputs = SfxFxBillboardInputOffsets::Of<B>(B::kParam32);
    SfxFxFillBillboardInputs(&in, data, values, m_block, kInputs, m_seeds, m_channels, m_accumulator, start);
    // Skips the three rotation channels, leaving u and v of layers 1, 2 and 3 in turn. An entry is
    // null when that scroll channel has no array.
    for (int k = 0; k < 6; ++k) in.layerOffsets[k] = m_channels[3 + k];
    in.layerValue = m_block->FloatAt(B::kParam37);
    // Tests the program chosen for this draw, not the one in the resources. Resource program 14
    // draws as 67 with 48-byte vertices, but with noSoft it becomes 64 and takes the 32-byte ones,
    // before any switch variant.
    const bool faded = IsDepthFadedProgram(program);
    const Builder builder{&in, faded};
    const SfxFxClusterShapeDraw shapes{m_shapeVertices, faded ? 48 : 32, m_detailDivisor,
                                       m_block->WordAt(B::kPivotShift) != 0,
                                       m_block->WordAt(B::kDepthSort) != 0};
    SfxFxDrawClusterShapes(start, data, m_allocator, shapes, &FillShapes, &builder);
}
