/*
 * Reads, updates and draws clusters whose particles are flat shapes, with the shared cluster
 * helpers doing the common steps. ReadParams turns a parameter list into one block, and the later
 * steps take their settings from it by offset. AllocateArrays decides which per-particle arrays
 * exist and has to run before the first Update; a null array means the block has no use for it.
 * Update moves the angles and the dissolve and settles the frame's shape and detail divisor, which
 * Draw then uses, so Update comes first in a frame. Draw picks the program and the vertex builder
 * and hands FillShapes to the shared draw routine.
 */
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceBillboard.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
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

namespace SfxFxClusterAppearanceBillboardDetail {

typedef BillboardParamBlock B;

// Bytes per vertex. It sizes the vertex memory that FillShapes writes as ClusterBillboardVertex,
// so a change to that type's size has to be matched here.
constexpr zk_int32 kStride = 64;

// The rotation channels X, Y, Z.
constexpr SfxFxClusterChannelCurves kChannelCurves[3] = {
    {B::kRotation, B::kRotationSpeed},
    {B::kRotation + 8u, B::kRotationSpeed + 8u},
    {B::kRotation + 16u, B::kRotationSpeed + 16u},
};

}  // namespace SfxFxClusterAppearanceBillboardDetail

// ---- Parameter reader

void* SfxFxClusterAppearance_Billboard::ReadParams(FFX::FXParamList* list, FFX::FXClusterCommonParams* common,
                                                   ZKKR::ZKAllocator* allocator) {
    typedef BillboardParamBlock B;
    if (list == nullptr || allocator == nullptr) return nullptr;
    // The reader remembers a failure instead of stopping, so the calls below need no checks of
    // their own: Build returns null if one of them failed.
    SfxFxClusterParamReader r(list, common, B::kRequiredOwn);
    if (!r.Ok()) return nullptr;

    // The curves, in the order they write themselves.
    r.Curve(B::kSize, r.CommonFirst());
    r.Curve(B::kSize + 8u, r.CommonSecond());
    r.Curve(B::kSize + 16u, r.Own(10));
    r.Curve(B::kSize + 24u, r.Own(11));
    for (zk_int32 axis = 0; axis < 3; ++axis) r.Curve(B::kRotation + 8u * axis, r.Own(14 + axis));
    for (zk_int32 axis = 0; axis < 3; ++axis)
        r.Relative(B::kRotationSpeed + 8u * axis, r.Own(18 + 2 * axis), r.Own(17 + 2 * axis));
    FFX::FXParam* colour = r.CommonColour();
    // The four channels share one parameter object and are told apart by the channel argument; 8
    // bytes is the distance from one curve record to the next.
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kColour + 8u * c, colour, c);
    for (zk_int32 c = 0; c < 4; ++c) r.Relative(B::kColourOverLife + 8u * c, r.Own(13), r.Own(12), c);
    FFX::FXParam* extra = r.ExtraObject(2);
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kExtraCurves + 8u * c, extra, c);
    r.Curve(B::kAtlasOffset, r.Own(8));
    r.Curve(B::kAtlasAnimation, r.Own(9));
    // Start and speed are converted alike because Update integrates the two into one angle; if
    // only one were converted, the particle would turn at the wrong rate.
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        r.Radians(B::kRotation + 8u * axis);
        r.Radians(B::kRotationSpeed + 8u * axis);
    }
    r.SizeRange(r.Own(3));

    // The scalar fields.
    zk_int32 orientation = r.OwnInt(4);
    zk_int32 orientationFlag = 0;
    // Type 6 uses the basis of type 1 and differs only by the flag, so it is stored as 1 with flag
    // 1. A 7 or a -1 passes through unchanged and fails the range check below.
    if (orientation == 6) {
        orientation = 1;
        orientationFlag = 1;
    }
    // A type the draw has no basis for comes from the file: the block is refused here so that it
    // never reaches the draw's invariant.
    if (orientation < 0 || orientation > 5) r.Fail();
    const zk_int32 shape = r.OwnInt(26) == 0 ? 4 : 8;
    // An atlas needs at least one column: the builders divide by the count.
    const zk_int32 columns = r.OwnInt(6);
    r.Word(B::kParam23, r.OwnInt(23));
    r.FloatWord(B::kParam28, r.OwnFloat(28));
    r.Word(B::kTexture, r.OwnInt(1));
    r.Word(B::kBumpTexture, r.OwnInt(2));
    r.Word(B::kOrientation, orientation);
    r.Word(B::kBlend, r.OwnInt(5));
    r.Word(B::kDepthSort, r.OwnInt(25));
    r.Word(B::kAtlasColumns, columns < 1 ? 1 : columns);
    r.Word(B::kAtlasFrames, r.OwnInt(7));
    r.Word(B::kShapeVertexCount, shape);
    // Written as -1 at offsets 284, 288 and 292. SfxFxBeginBillboardDraw takes its target from the
    // first of the run-time words and its light from the second.
    for (zk_int32 i = 0; i < 3; ++i) r.Word(B::kRunTime + 4u * i, -1);
    r.Word(B::kSoftParticleValue, r.OwnInt(24));
    r.FloatWord(B::kLightingWrap, -1.0f);
    // The order is near start, far start, near end, far end, as SfxFxFillClusterInputs reads them
    // back; another order here would mix up the fades.
    const zk_int32 fadeEntries[4] = {5, 6, 9, 10};
    for (zk_int32 i = 0; i < 4; ++i)
        r.FloatWord(B::kFadeValues + 4u * i, r.ExtraFloat(fadeEntries[i], -1.0f));
    r.Word(B::kSceneLight, r.OwnInt(29));
    r.Word(B::kPivotShift, r.OwnIntOr(30, 0));
    r.Word(B::kOrientationFlag, orientationFlag);
    // A square cluster with a non-zero own entry 27 stores 3; the square alone stores 1 and the
    // entry alone stores 2.
    r.Word(B::kSizeFlags, (r.CommonUniform() ? 1 : 0) | (r.OwnInt(27) != 0 ? 2 : 0));
    r.FloatWord(B::kDissolveFactor, r.OwnFloatOr(31, 0.0f));
    r.FloatWord(B::kDissolveScale, r.OwnFloatOr(32, 0.0f));
    // The distance matters only to the 8-vertex shape: SfxFxClusterFrameShape returns 4 for a
    // 4-vertex block before it looks at the distance.
    r.FloatWord(B::kShapeDistance, shape == 8 ? r.OwnFloatOr(33, -1.0f) : -1.0f);
    r.Word(B::kFrameBlend, r.OwnIntOr(34, 0));
    r.FloatWord(B::kNearDistance, r.OwnFloatOr(35, -1.0f));
    r.FloatWord(B::kFarDistance, r.OwnFloatOr(36, -1.0f));
    return r.Build(B::kKind, B::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

// ---- Resource callback and creator

zk_int32 SfxFxClusterAppearance_Billboard::SetUpResources(void* block, void* manager, void* record,
                                                          void* passOut, void* valueOut) {
    typedef BillboardParamBlock B;
    return SfxFxSpriteResourceSetup(block, manager, record, passOut, valueOut, B::kTexture, B::kBumpTexture,
                                    B::kSoftParticleValue, B::kBlend);
}

void* SfxFxClusterAppearance_Billboard::Create(void* block, void* resources, void* data, void* allocator) {
    return SfxFxCreateClusterAppearance<SfxFxClusterAppearance_Billboard>(block, resources, data, allocator);
}

// AllocateArrays stops at its first failure without freeing, so the arrays it had already assigned
// are given back here.
SfxFxClusterAppearance_Billboard::~SfxFxClusterAppearance_Billboard() {
    for (zk_float32*& channel : m_channels) Release(channel);
    Release(m_seeds);
    Release(m_accumulator);
}

bool SfxFxClusterAppearance_Billboard::AllocateArrays(FFX::FXClusterDrawData* data) {
    typedef BillboardParamBlock B;
    if (data == nullptr || m_allocator == nullptr) return false;
    // The sort keys and the 16-bit indices carry particle numbers: the capacity stays within what
    // they can reach for the shape.
    FFX::FXBillboardAppearanceSupport::CapCapacity(data, m_block->WordAt(B::kShapeVertexCount),
                                                   "SfxFxClusterAppearance_Billboard");
    // Read after CapCapacity, which may lower it, so that the arrays below have the size the
    // cluster will really use.
    const zk_int32 capacity = data->capacity;
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        // An axis whose start and speed are both zero curves keeps a null channel and costs no
        // memory; MoveParticle skips it.
        if (!SfxFxChannelMoves(m_block, B::kRotation + 8u * axis, B::kRotationSpeed + 8u * axis)) continue;
        m_channels[axis] = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, capacity, false));
        if (m_channels[axis] == nullptr) return false;
    }
    // Seeds only when some size, rotation, atlas or colour curve draws per particle.
    if (SfxFxAnyRandomCurve(m_block, B::kSize, B::kAtlasColumns) ||
        SfxFxAnyRandomCurve(m_block, B::kAtlasOffset, B::kExtraCurves)) {
        // The two ranges step around kAtlasColumns and kAtlasFrames, which are plain integers and
        // not curve records. Offsets 64 to 144 hold ten curves and 152 to 232 hold ten more; the
        // extra curves from 232 on do not ask for seeds.
        m_seeds = static_cast<zk_uint32*>(SfxFxAllocateClusterArray(m_allocator, capacity, false));
        if (m_seeds == nullptr) return false;
    }
    if (m_block->FloatAt(B::kDissolveFactor) > 0.0f) {
        // Zero-filled, unlike the other arrays, because SfxFxAccumulateDissolve only adds to what
        // is already there.
        m_accumulator = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, capacity, true));
        if (m_accumulator == nullptr) return false;
    }
    return true;
}

// ---- Per-frame work

void SfxFxClusterAppearance_Billboard::MoveParticle(zk_int32 to, zk_int32 from) {
    // A particle that changes slot takes its angles, seed and dissolve along. A new per-particle
    // array has to be copied here too, or the slot would go on with another particle's values.
    for (zk_float32* channel : m_channels)
        if (channel != nullptr) channel[to] = channel[from];
    MoveSeedAndAccumulator(to, from);
}

FFX::FXBounds SfxFxClusterAppearance_Billboard::Update(FFX::FXClusterDrawData* data, const zk_float32* values,
                                                       zk_int32 emitted) {
    typedef BillboardParamBlock B;
    if (data == nullptr) return FFX::FXBounds{};
    // Chosen again at each update and kept for Draw: a block with 8 vertices may be drawn with 4
    // this frame. Until the first Update the member holds 4.
    m_shapeVertices = SfxFxClusterFrameShape(data, m_block->WordAt(B::kShapeVertexCount),
                                             m_block->FloatAt(B::kShapeDistance));
    m_detailDivisor = SfxFxClusterDetailDivisor(data);

    const zk_int32 count = data->count > 0 ? data->count : 0;
    // Integrates with the accumulator as the previous update left it; this frame's dissolve is
    // added only afterwards.
    const zk_int32 born = SfxFxUpdateBillboardChannels(m_block, data, values, emitted, m_seeds, m_channels,
                                                       SfxFxClusterAppearanceBillboardDetail::kChannelCurves,
                                                       3, m_accumulator, m_block->FloatAt(B::kDissolveScale));

    zk_float32 rate = 0.0f;
    // Newborns are included: with 10 live and 3 born, 13 slots grow, each by the time step times
    // the rate. Without an emitter rate the accumulator stays as it is.
    if (m_accumulator != nullptr && SfxFxClusterEmitterRate(data, &rate))
        SfxFxAccumulateDissolve(m_accumulator, count + born, data->localTime - data->previousLocalTime, rate);

    return SfxFxBillboardBounds(m_block, B::kSize, m_block->WordAt(B::kPivotShift) != 0, data, values);
}

zk_int32 SfxFxClusterAppearance_Billboard::SelectProgram(zk_int32 program, bool noSoft, bool overlay,
                                                         bool volume) {
    // This step comes first because the later ones test the shifted numbers. Program 3 with
    // overlay and volume goes to 55, 59 and then 63. With noSoft as well it goes to 1, 53 and 57
    // and stays there, since volume has cases only for 54, 55, 58 and 59.
    if (noSoft && (program == 2 || program == 3)) program -= 2;
    if (program >= 0 && program <= 3) program += 52;
    if (overlay && program >= 52 && program <= 55) program += 4;
    if (volume) {
        switch (program) {
            case 54:
                return 60;
            case 55:
                return 61;
            case 58:
                return 62;
            case 59:
                return 63;
            default:
                break;
        }
    }
    return program;
}

namespace SfxFxClusterAppearanceBillboardDetail {

// The builder of a draw: bump, lit or plain.
struct Builder {
    // Points at the inputs on Draw's stack, which live long enough because FillShapes runs inside
    // SfxFxDrawClusterShapes, before Draw returns.
    const ClusterBuilderInputs* in;
    bool bump;
    bool lit;
};

// SfxFxDrawClusterShapes calls this with user pointing at Draw's Builder, so the cast must match
// what Draw passes. A group is four particles: 7 groups of a 4-vertex shape have room for 112
// vertices. Bump wins when both flags are set.
void FillShapes(void* vertices, const ClusterTemplateVertex* shapeTemplate, zk_int32 shape, zk_int32 groups,
                const void* user) {
    const auto& b = *static_cast<const Builder*>(user);
    auto* out = static_cast<ClusterBillboardVertex*>(vertices);
    if (b.bump)
        BuildShaderLitBillboardVertices(out, *b.in, shapeTemplate, shape, groups);
    else if (b.lit)
        BuildLitBillboardVertices(out, *b.in, shapeTemplate, shape, groups);
    else
        BuildUnlitBillboardVertices(out, *b.in, shapeTemplate, shape, groups);
}

}  // namespace SfxFxClusterAppearanceBillboardDetail

void SfxFxClusterAppearance_Billboard::Draw(void* context, FFX::FXClusterDrawData* data,
                                            const zk_float32* values) {
    using namespace SfxFxClusterAppearanceBillboardDetail;
    SfxFxBillboardDrawStart start;
    // False means that there is nothing to draw or the cluster is culled by distance; no program,
    // texture or buffer has been touched at that point.
    if (!SfxFxBeginBillboardDraw(&start, context, data, m_block, m_resources.blend,
                                 SfxFxBillboardDrawOffsets::Of<B>(), kSourcePath, kOrientationLine))
        return;
    // Both start at 0 so that an entry that writes nothing leaves its choice off; only the exact
    // value 1 turns it on.
    zk_int32 overlay = 0;
    zk_int32 volume = 0;
    ReadDrawParamInt(start.extension, B::kExtraOverlay, data->instance, &overlay);
    ReadDrawParamInt(start.extension, B::kExtraVolume, data->instance, &volume);
    const zk_int32 program = SelectProgram(m_resources.program, start.noSoft, overlay == 1, volume == 1);
    SfxFxSelectBillboardProgram(start, data, program);
    if (m_resources.texture[0] != nullptr) start.holder->SetTextureStage0(m_resources.texture[0]);
    if (m_resources.texture[1] != nullptr) start.holder->SetTextureStage1(m_resources.texture[1]);
    // Comes after the program and the textures, so that target, blend mode and constants are
    // applied for the program this draw uses.
    SfxFxCommitClusterShader(start.shader, start.draw, start.target, m_resources.blend);
    const zk_float32 wrap = m_block->FloatAt(B::kLightingWrap);
    const bool bump = m_block->WordAt(B::kBumpTexture) != 0;
    // Lights are fetched only when the lit builder will run; for a bump or unlit draw the light
    // inputs below keep default values.
    const FFX::FXDrawLightSet light =
        !bump && wrap >= 0.0f ? SfxFxAppearanceLightSet(start.shader, start.light) : FFX::FXDrawLightSet{};

    ClusterBuilderInputs in;
    constexpr SfxFxBillboardInputOffsets kInputs = SfxFxBillboardInputOffsets::Of<B>(B::kParam23);
    SfxFxFillBillboardInputs(&in, data, values, m_block, kInputs, m_seeds, m_channels, m_accumulator, start);
    in.frameBlending = m_block->WordAt(B::kFrameBlend) != 0;
    in.lightDirection = light.direction;
    in.skyColour = light.colours[0];
    in.ambientColour = light.colours[1];
    in.lightColour = light.colours[2];
    in.wrapValue = wrap;
    const Builder builder{&in, bump, wrap >= 0.0f};
    const SfxFxClusterShapeDraw shapes{m_shapeVertices, kStride, m_detailDivisor,
                                       m_block->WordAt(B::kPivotShift) != 0,
                                       m_block->WordAt(B::kDepthSort) != 0};
    SfxFxDrawClusterShapes(start, data, m_allocator, shapes, &FillShapes, &builder);
}
