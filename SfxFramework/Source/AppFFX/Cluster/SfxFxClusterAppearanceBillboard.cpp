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

constexpr zk_int32 kStride = 64;

const FFX::FXParamBlock* Block(const void* block) {
    return static_cast<const FFX::FXParamBlock*>(block);
}

}  // namespace SfxFxClusterAppearanceBillboardDetail

// ---- Parameter reader

void* SfxFxClusterAppearance_Billboard::ReadParams(FFX::FXParamList* list, FFX::FXClusterCommonParams* common,
                                                   ZKKR::ZKAllocator* allocator) {
    typedef BillboardParamBlock B;
    if (list == nullptr || allocator == nullptr) return nullptr;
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
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kColour + 8u * c, colour, c);
    for (zk_int32 c = 0; c < 4; ++c) r.Relative(B::kColourOverLife + 8u * c, r.Own(13), r.Own(12), c);
    FFX::FXParam* extra = r.ExtraObject(2);
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kExtraCurves + 8u * c, extra, c);
    r.Curve(B::kAtlasOffset, r.Own(8));
    r.Curve(B::kAtlasAnimation, r.Own(9));
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        r.Radians(B::kRotation + 8u * axis);
        r.Radians(B::kRotationSpeed + 8u * axis);
    }
    r.SizeRange(r.Own(3));

    // The scalar fields.
    zk_int32 orientation = r.OwnInt(4);
    zk_int32 orientationFlag = 0;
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
    for (zk_int32 i = 0; i < 3; ++i) r.Word(B::kRunTime + 4u * i, -1);
    r.Word(B::kSoftParticleValue, r.OwnInt(24));
    r.FloatWord(B::kLightingWrap, -1.0f);
    const zk_int32 fadeEntries[4] = {5, 6, 9, 10};
    for (zk_int32 i = 0; i < 4; ++i)
        r.FloatWord(B::kFadeValues + 4u * i, r.ExtraFloat(fadeEntries[i], -1.0f));
    r.Word(B::kSceneLight, r.OwnInt(29));
    r.Word(B::kPivotShift, r.OwnIntOr(30, 0));
    r.Word(B::kOrientationFlag, orientationFlag);
    r.Word(B::kSizeFlags, (r.CommonUniform() ? 1 : 0) | (r.OwnInt(27) != 0 ? 2 : 0));
    r.FloatWord(B::kDissolveFactor, r.OwnFloatOr(31, 0.0f));
    r.FloatWord(B::kDissolveScale, r.OwnFloatOr(32, 0.0f));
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
    using namespace SfxFxClusterAppearanceBillboardDetail;
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    auto* cluster = static_cast<FFX::FXClusterDrawData*>(data);
    if (block == nullptr || resources == nullptr || cluster == nullptr || heap == nullptr) return nullptr;
    const Resources& copy = *static_cast<const Resources*>(resources);
    if (copy.texture[0] == nullptr) return nullptr;
    void* memory = heap->AllocateAligned(sizeof(SfxFxClusterAppearance_Billboard),
                                         alignof(SfxFxClusterAppearance_Billboard));
    if (memory == nullptr) return nullptr;
    auto* appearance = new (memory) SfxFxClusterAppearance_Billboard(Block(block), copy, heap);
    if (appearance->AllocateArrays(cluster)) return appearance;
    appearance->~SfxFxClusterAppearance_Billboard();
    heap->Free(memory);
    return nullptr;
}

SfxFxClusterAppearance_Billboard::SfxFxClusterAppearance_Billboard(const FFX::FXParamBlock* block,
                                                                   const Resources& resources,
                                                                   ZKKR::ZKAllocator* allocator)
    : FFX::FXClusterAppearance(block), m_allocator(allocator), m_resources(resources) {
    SfxFxRetainAppearanceResources(BillboardParamBlock::kKind, &m_resources);
}

SfxFxClusterAppearance_Billboard::~SfxFxClusterAppearance_Billboard() {
    SfxFxReleaseAppearanceResources(BillboardParamBlock::kKind, &m_resources);
    if (m_allocator == nullptr) return;
    for (zk_float32*& channel : m_channels) {
        if (channel != nullptr) m_allocator->Free(channel);
        channel = nullptr;
    }
    if (m_seeds != nullptr) m_allocator->Free(m_seeds);
    if (m_dissolve != nullptr) m_allocator->Free(m_dissolve);
    m_seeds = nullptr;
    m_dissolve = nullptr;
}

bool SfxFxClusterAppearance_Billboard::AllocateArrays(FFX::FXClusterDrawData* data) {
    typedef BillboardParamBlock B;
    if (data == nullptr || m_allocator == nullptr) return false;
    // The sort keys and the 16-bit indices carry particle numbers: the capacity stays within what
    // they can reach for the shape.
    FFX::FXBillboardAppearanceSupport::CapCapacity(data, m_block->WordAt(B::kShapeVertexCount),
                                                   "SfxFxClusterAppearance_Billboard");
    const zk_int32 capacity = data->capacity;
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        if (m_block->RecordAt(B::kRotation + 8u * axis)->type == FFX::kCurveZero &&
            m_block->RecordAt(B::kRotationSpeed + 8u * axis)->type == FFX::kCurveZero)
            continue;
        m_channels[axis] = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, capacity, false));
        if (m_channels[axis] == nullptr) return false;
    }
    // Seeds only when some size, rotation, atlas or colour curve draws per particle.
    bool random = false;
    for (zk_uint32 at = B::kSize; at < B::kAtlasColumns; at += 8u)
        random = random || FFX::FXParameterUtility::IsRandom(m_block->RecordAt(at));
    for (zk_uint32 at = B::kAtlasOffset; at < B::kExtraCurves; at += 8u)
        random = random || FFX::FXParameterUtility::IsRandom(m_block->RecordAt(at));
    if (random) {
        m_seeds = static_cast<zk_uint32*>(SfxFxAllocateClusterArray(m_allocator, capacity, false));
        if (m_seeds == nullptr) return false;
    }
    if (m_block->FloatAt(B::kDissolveFactor) > 0.0f) {
        m_dissolve = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, capacity, true));
        if (m_dissolve == nullptr) return false;
    }
    return true;
}

// ---- Per-frame work

void SfxFxClusterAppearance_Billboard::MoveParticle(zk_int32 to, zk_int32 from) {
    for (zk_float32* channel : m_channels)
        if (channel != nullptr) channel[to] = channel[from];
    if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
    if (m_dissolve != nullptr) {
        m_dissolve[to] = m_dissolve[from];
        m_dissolve[from] = 0.0f;
    }
}

zk_float32 SfxFxClusterAppearance_Billboard::BoundingRadius(zk_float32 width, zk_float32 height,
                                                            bool pivotShift) {
    return std::sqrt(width * width + height * height) * (pivotShift ? 1.0f : 0.5f);
}

FFX::FXBounds SfxFxClusterAppearance_Billboard::Update(FFX::FXClusterDrawData* data, const zk_float32* values,
                                                       zk_int32 emitted) {
    typedef BillboardParamBlock B;
    if (data == nullptr) return FFX::FXBounds{};
    m_shapeVertices = SfxFxClusterFrameShape(data, m_block->WordAt(B::kShapeVertexCount),
                                             m_block->FloatAt(B::kShapeDistance));
    m_detailDivisor = SfxFxClusterDetailDivisor(data);

    const zk_int32 count = data->count > 0 ? data->count : 0;
    zk_int32 born = emitted > 0 ? emitted : 0;
    // The births land in the cluster's free slots; the arrays have room for the capacity only.
    if (born > data->capacity - count) born = data->capacity - count > 0 ? data->capacity - count : 0;
    FFX::FXSeedNewbornParticles(m_seeds, count, born);
    FFX::FXClusterChannelSet channels;
    for (zk_int32 axis = 0; axis < 3; ++axis)
        channels.Add(m_channels[axis], m_block->RecordAt(B::kRotation + 8u * axis),
                     m_block->RecordAt(B::kRotationSpeed + 8u * axis));
    channels.Integrate(count, born, data->arrays[FFX::FXClusterDrawData::kBirth], values, m_seeds,
                       data->localTime, data->previousLocalTime, m_dissolve,
                       m_block->FloatAt(B::kDissolveScale));
    FFX::FXWrapClusterAngles(static_cast<zk_uint32>(count + born), m_channels[0], m_channels[1],
                             m_channels[2]);

    zk_float32 rate = 0.0f;
    if (m_dissolve != nullptr && SfxFxClusterEmitterRate(data, &rate))
        SfxFxAccumulateDissolve(m_dissolve, count + born, data->localTime - data->previousLocalTime, rate);

    const zk_float32 width = FFX::FXGetParamMaximum(m_block->RecordAt(B::kSize), values) *
                             FFX::FXGetParamMaximum(m_block->RecordAt(B::kSize + 16u), values) *
                             data->scale[0];
    const zk_float32 height = FFX::FXGetParamMaximum(m_block->RecordAt(B::kSize + 8u), values) *
                              FFX::FXGetParamMaximum(m_block->RecordAt(B::kSize + 24u), values) *
                              data->scale[1];
    Vector4 box[2];
    SfxFxWidenClusterBox(box, data, BoundingRadius(width, height, m_block->WordAt(B::kPivotShift) != 0));
    return FFX::FXBounds{box[0], box[1]};
}

zk_int32 SfxFxClusterAppearance_Billboard::SelectProgram(zk_int32 program, bool noSoft, bool overlay,
                                                         bool volume) {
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

void SfxFxClusterAppearance_Billboard::Draw(void* context, FFX::FXClusterDrawData* data,
                                            const zk_float32* values) {
    using namespace SfxFxClusterAppearanceBillboardDetail;
    SfxDrawHolder* holder = SfxFxAppearanceDrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    if (m_resources.blend != 0 && (data->colour >> 24) == 0) return;
    // The effect's emitter parameters (lifetimes) are what the builders age the particles by.
    if (data->params == nullptr) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    const Vector4 camera = draw->camera.row[3];
    const Vector4 position{data->world.row[0].w, data->world.row[1].w, data->world.row[2].w, 1.0f};
    if (SfxFxClusterDistanceCulled(m_block->FloatAt(B::kNearDistance), m_block->FloatAt(B::kFarDistance),
                                   camera, position))
        return;
    const zk_int32 orientation = m_block->WordAt(B::kOrientation);
    Matrix44 basis;
    if (!SfxFxClusterOrientationBasis(&basis, orientation, draw->camera, data->world))
        ::ZKKR::Panic(kSourcePath, kOrientationLine, "invalid orientationType.");

    // The extension entries stay with the block's parameter list once the block is built.
    const ClusterDrawParamList extension = ClusterDrawParamList::Of(FFX::FXParamList::FromPartBlock(m_block));
    zk_int32 overlay = 0;
    zk_int32 volume = 0;
    ReadDrawParamInt(extension, B::kExtraOverlay, data->instance, &overlay);
    ReadDrawParamInt(extension, B::kExtraVolume, data->instance, &volume);

    FX4CG::FXCGShaderContextEntity* shader = SfxFxAppearanceShaderContext(draw);
    auto* defaults = dynamic_cast<SfxFxDefaultShaderContext*>(shader);
    const bool soft = m_block->WordAt(B::kSoftParticleValue) != 0;
    if (shader != nullptr && soft) SfxFxSetUpSoftEdge(shader, holder, draw);
    const bool noSoft = defaults != nullptr && defaults->GetDrawArgument() != 0;
    const zk_int32 program = SelectProgram(m_resources.program, noSoft, overlay == 1, volume == 1);
    if (shader != nullptr) {
        FX4CG::FXCGShaderDrawItem item;
        item.instance = data->instance;
        item.cameraPosition = &camera;
        item.position = position;
        // The scene-light constants come from the extension entries only when the block asks.
        if (m_block->WordAt(B::kSceneLight) > 0) item.params = extension;
        FX4CG::FXCGProgramRequest request;
        request.program = program;
        request.light = m_block->WordAt(B::kRunTime + 4u);
        request.time = data->localTime;
        request.item = &item;
        shader->SelectClusterProgram(request);
        if (defaults != nullptr) {
            defaults->SetPixelConstant(213, 1.0f, 1.0f, 1.0f, 1.0f);
            defaults->SetVertexConstant(221, orientation == 1 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        }
        shader->SetViewProjectionMatrix(draw->GetViewProjection());
    }
    if (m_resources.texture[0] != nullptr) holder->SetTextureStage0(m_resources.texture[0]);
    if (m_resources.texture[1] != nullptr) holder->SetTextureStage1(m_resources.texture[1]);
    if (shader != nullptr) {
        shader->SetTargetValue(m_block->WordAt(B::kRunTime), draw);
        shader->ApplyBlendMode(m_resources.blend, draw);
        shader->CommitConstants();
    }
    const zk_float32 wrap = m_block->FloatAt(B::kLightingWrap);
    const bool bump = m_block->WordAt(B::kBumpTexture) != 0;
    const FFX::FXDrawLightSet light = !bump && wrap >= 0.0f
                                          ? SfxFxAppearanceLightSet(shader, m_block->WordAt(B::kRunTime + 4u))
                                          : FFX::FXDrawLightSet{};

    zk_int32 reserved = 0;
    const zk_int32 drawn = SfxFxClusterDrawCount(data->count, data->capacity, m_detailDivisor, &reserved);
    const zk_int32 shape = m_shapeVertices;
    zk_int32 length = 0;
    zk_int32 primitive = 0;
    const zk_uint16* pattern = FFX::FXParameterUtility::GetShapeIndices(shape, &length, &primitive);
    if (pattern == nullptr || length <= 0 || drawn <= 0) return;
    void* indices = nullptr;
    void* vertices = nullptr;
    const zk_int32 indexCount = drawn * length;
    const zk_int32 vertexCount = reserved * shape;
    if (!AllocateDrawBuffers(holder, primitive, indexCount, vertexCount, kStride, &indices, &vertices,
                             m_allocator))
        return;
    bool built = false;
    {
        ZKKR::ZKTemporaryHeap scope;
        const ClusterTemplateVertex* shapeTemplate =
            SfxFxPrepareClusterTemplate(data, shape, m_block->WordAt(B::kPivotShift) != 0);
        if (shapeTemplate != nullptr) {
            ClusterBuilderInputs in;
            in.birth = data->arrays[FFX::FXClusterDrawData::kBirth];
            in.positionX = data->arrays[FFX::FXClusterDrawData::kX];
            in.positionY = data->arrays[FFX::FXClusterDrawData::kY];
            in.positionZ = data->arrays[FFX::FXClusterDrawData::kZ];
            in.lifetimeSeeds = data->seeds;
            in.directionX = data->arrays[FFX::FXClusterDrawData::kVelocityX];
            in.directionY = data->arrays[FFX::FXClusterDrawData::kVelocityY];
            in.directionZ = data->arrays[FFX::FXClusterDrawData::kVelocityZ];
            in.now = data->localTime;
            in.emitter = data->reference;
            in.lifetimeBase = data->params->lifeScale;
            in.lifetimeRange = data->params->lifeSpread;
            for (int k = 0; k < 3; ++k) in.clusterSize[k] = data->scale[k];
            for (int k = 0; k < 4; ++k) in.clusterColour[k] = static_cast<zk_uint8>(data->colour >> (8 * k));
            in.curveSeeds = m_seeds;
            for (int k = 0; k < 3; ++k) in.channels[k] = m_channels[k];
            in.dissolve = m_dissolve;
            in.sizeCurves = m_block->RecordAt(B::kSize);
            in.colourCurves = m_block->RecordAt(B::kColour);
            in.frameCurves = m_block->RecordAt(B::kAtlasOffset);
            in.extraCurves = m_block->RecordAt(B::kExtraCurves);
            in.atlasColumns = m_block->WordAt(B::kAtlasColumns);
            in.frameCount = m_block->WordAt(B::kAtlasFrames);
            in.sizeFlags = static_cast<zk_uint32>(m_block->WordAt(B::kSizeFlags));
            in.context = values;
            in.directional = m_block->WordAt(B::kParam23) >= 1;
            in.extraValues = true;
            in.frameBlending = m_block->WordAt(B::kFrameBlend) != 0;
            in.dissolveFactor = m_block->FloatAt(B::kDissolveFactor);
            in.basis = basis;
            in.fallback = draw->camera;
            in.eye = camera;
            ClusterDrawParams fade;
            fade.nearStart = m_block->FloatAt(B::kFadeValues);
            fade.farStart = m_block->FloatAt(B::kFadeValues + 4u);
            fade.nearEnd = m_block->FloatAt(B::kFadeValues + 8u);
            fade.farEnd = m_block->FloatAt(B::kFadeValues + 12u);
            in.nearStart = fade.nearStart;
            in.farStart = fade.farStart;
            in.farRange = fade.FarRange();
            in.nearEndSquared = fade.NearEndSquared();
            in.lightDirection = light.direction;
            in.skyColour = light.colours[0];
            in.ambientColour = light.colours[1];
            in.lightColour = light.colours[2];
            in.wrapValue = wrap;
            auto* out = static_cast<ClusterBillboardVertex*>(vertices);
            const zk_int32 groups = reserved / 4;
            if (bump)
                BuildShaderLitBillboardVertices(out, in, shapeTemplate, shape, groups);
            else if (wrap >= 0.0f)
                BuildLitBillboardVertices(out, in, shapeTemplate, shape, groups);
            else
                BuildUnlitBillboardVertices(out, in, shapeTemplate, shape, groups);
            built = true;
        }
    }
    if (!built) {
        // Nothing to draw from: both blocks go back undrawn.
        if (indices != nullptr) m_allocator->Free(indices);
        m_allocator->Free(vertices);
        return;
    }
    auto* out = static_cast<zk_uint16*>(indices);
    const bool strip = SfxFxIsStripPrimitive(primitive);
    if (m_block->WordAt(B::kDepthSort) != 0) {
        if (strip)
            WriteSortedCutStripIndices(out, data, drawn, pattern, length, shape, draw->view, m_allocator);
        else
            WriteSortedListIndices(out, data, drawn, pattern, length, shape, draw->view, m_allocator);
    } else if (strip) {
        WriteCutStripIndices(out, drawn, pattern, length, shape);
    } else {
        WriteListIndices(out, drawn, pattern, length, shape);
    }
    DrawAndReleaseDrawBuffers(holder, primitive, indexCount, vertexCount, kStride, &indices, &vertices,
                              m_allocator);
}
