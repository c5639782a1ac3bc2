/*
 * Reads a parameter list into a flat block, resolves that block's texture, program and blend, and
 * then draws a cluster's particles as a list of textured points. ReadParams writes the fixed
 * offsets, SetUpResources turns two of them into a resource record, and Create makes an appearance
 * that reads both. The appearance keeps parallel arrays indexed by particle slot, so a slot's
 * seed, accumulator, cell and angle have to move together. AllocateArrays must have succeeded
 * before MoveParticle, Update or Draw touch those arrays. Draw sets device and shader state first,
 * then fills one vertex per drawn particle through FillVertices.
 */
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"

#include <bit>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXGraphicsResourceManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxFxClusterAppearancePointSpriteDetail {

using B = PointSpriteParamBlock;

// Render states of the draw context for point sprites.
enum : zk_int32 {
    kState0 = 0,
    kStatePointSprite = 42,
    kStatePointSizeMin = 44,
    kStatePointSizeMax = 45,
    kStatePointScale = 46
};
// Bytes per vertex in the draw buffers. FillVertices writes ClusterPointSpriteVertex records into
// a buffer sized with this stride, so the two sizes have to agree.
constexpr zk_int32 kStride = 48;
constexpr zk_int32 kPointList = 0;

}  // namespace SfxFxClusterAppearancePointSpriteDetail

// Converts list entries into words and curve references at the offsets of PointSpriteParamBlock;
// the reader collects them and Build makes the final block. The other methods read those offsets
// directly, so an offset and its writer here have to change together.
void* SfxFxClusterAppearance_PointSprite::ReadParams(FFX::FXParamList* list,
                                                     FFX::FXClusterCommonParams* common,
                                                     ZKKR::ZKAllocator* allocator) {
    using B = PointSpriteParamBlock;
    if (list == nullptr) return nullptr;
    SfxFxClusterParamReader r(list, common, B::kRequiredOwn);
    if (!r.Ok()) return nullptr;

    r.Curve(B::kSize, r.CommonFirst());
    r.Curve(B::kSize + 8u, r.Own(4));
    // A curve reference takes 8 bytes, so the channels land at 72, 80, 88 and 96, and the next
    // group starts at 104.
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kColour + 8u * c, r.CommonColour(), c);
    FFX::FXParam* extra = r.ExtraObject(2);
    for (zk_int32 c = 0; c < 4; ++c) r.Curve(B::kExtraCurves + 8u * c, extra, c);
    for (zk_int32 c = 0; c < 4; ++c) r.Relative(B::kColourOverLife + 8u * c, r.Own(6), r.Own(5), c);
    r.SizeRange(r.Own(2));

    r.Word(B::kParam7, r.OwnInt(7));
    r.FloatWord(B::kParam9, r.OwnFloat(9));
    r.Word(B::kTexture, r.OwnInt(1));
    r.Word(B::kBlend, r.OwnInt(3));
    r.Word(B::kDepthSort, r.OwnInt(8));
    // Bytes 136, 140 and 144 start as -1. Draw passes them on to the shader request as unsigned
    // words, where -1 becomes 0xFFFFFFFF.
    for (zk_int32 i = 0; i < 3; ++i) r.Word(B::kRunTime + 4u * i, -1);
    r.FloatWord(B::kParam148, -1.0f);
    const zk_int32 fades[4] = {7, 8, 10, 11};
    for (zk_int32 i = 0; i < 4; ++i) r.FloatWord(B::kFadeValues + 4u * i, r.ExtraFloat(fades[i], -1.0f));
    // Cells are found by division by the columns: fewer than one counts as one.
    zk_int32 columns = r.OwnInt(11);
    if (columns < 1) columns = 1;
    const zk_int32 requested = r.OwnInt(12);
    // At least one full row is kept, and a partly filled row counts as a row. With 4 columns and
    // 10 requested cells this gives 10 cells and 10 / 4 + 1 = 3 rows; with 4 columns and 2
    // requested cells it gives 4 cells and 1 row. Rows therefore cannot be 0, which the reciprocal
    // below depends on.
    const zk_int32 cells = requested > columns ? requested : columns;
    const zk_int32 rows = cells / columns + (cells % columns != 0 ? 1 : 0);
    r.Word(B::kAtlasColumns, columns);
    r.Word(B::kAtlasRows, rows);
    r.Word(B::kAtlasCells, cells);
    r.FloatWord(B::kInverseColumns, 1.0f / static_cast<zk_float32>(columns));
    r.FloatWord(B::kInverseRows, 1.0f / static_cast<zk_float32>(rows));
    r.Word(B::kSceneLight, r.OwnInt(10));
    r.FloatWord(B::kRateFactor, r.OwnFloatOr(13, 0.0f));
    r.FloatWord(B::kNearDistance, r.OwnFloatOr(14, -1.0f));
    r.FloatWord(B::kFarDistance, r.OwnFloatOr(15, -1.0f));
    // kFixedEnd is 236 because the last field starts at 232 and takes 4 bytes; a field added after
    // it has to raise that limit.
    return r.Build(B::kKind, B::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

zk_int32 SfxFxClusterAppearance_PointSprite::SetUpResources(void* block, void* manager, void* record,
                                                            void* passOut, void* valueOut) {
    using namespace SfxFxClusterAppearancePointSpriteDetail;
    // Missing arguments still give the caller the record size, and none of the outputs is written.
    if (block == nullptr || manager == nullptr || record == nullptr || passOut == nullptr ||
        valueOut == nullptr)
        return sizeof(Resources);
    auto* m = static_cast<FFX::FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<Resources*>(record);
    const auto* b = static_cast<const FFX::FXParamBlock*>(block);
    out->texture = SfxFxFindAppearanceTexture(m, b->WordAt(B::kTexture));
    out->program = m->GetProgramIndex(11);
    const zk_int32 setting = b->WordAt(B::kBlend);
    out->blend = m->GetBlendCode(setting, 2);
    *static_cast<zk_int32*>(passOut) = m->GetDrawGroupForBlend(setting, 2);
    *static_cast<zk_int32*>(valueOut) = m->GetValue(0);
    return sizeof(Resources);
}

void* SfxFxClusterAppearance_PointSprite::Create(void* block, void* resources, void* data, void* allocator) {
    return SfxFxCreateClusterAppearance<SfxFxClusterAppearance_PointSprite>(block, resources, data,
                                                                            allocator);
}

// The order of the tests matters: 12 first becomes 94 and can then go on to 95, so program 12 with
// the overlay ends at 95. Swapped, it would stop at 94.
zk_int32 SfxFxClusterAppearance_PointSprite::SelectProgram(zk_int32 program, bool overlay) {
    if (program == 12) program = 94;
    if (program == 94 && overlay) program = 95;
    return program;
}

void SfxFxClusterAppearance_PointSprite::CellOf(zk_uint32 r, const FFX::FXParamBlock* block, zk_float32* u,
                                                zk_float32* v) {
    using B = PointSpriteParamBlock;
    // With 10 cells, 4 columns and 3 rows, r = 20 becomes 20 mod 11 = 9; column 9 mod 4 = 1 gives
    // u = 0.25, and row 9 / 4 = 2 gives v = 2/3.
    const zk_int32 cells = block->WordAt(B::kAtlasCells);
    // Blocks the reader wrote hold at least one column and one row.
    const zk_int32 columnWord = block->WordAt(B::kAtlasColumns);
    const zk_int32 rowWord = block->WordAt(B::kAtlasRows);
    // The stored words are signed, so a value below 1 is replaced before the cast; otherwise 0
    // would divide by zero below and a negative word would become a huge divisor.
    const zk_uint32 columns = columnWord > 0 ? static_cast<zk_uint32>(columnWord) : 1u;
    const zk_uint32 rows = rowWord > 0 ? static_cast<zk_uint32>(rowWord) : 1u;
    // The modulus keeps one cell past the last: cells + 1 values can come out.
    if (cells != -1) r %= static_cast<zk_uint32>(cells) + 1u;
    *u = static_cast<zk_float32>(r % columns) * block->FloatAt(B::kInverseColumns);
    *v = static_cast<zk_float32>((r / columns) % rows) * block->FloatAt(B::kInverseRows);
}

zk_float32 SfxFxClusterAppearance_PointSprite::AngleOf(zk_uint32 r) {
    // The top 23 bits of r become the mantissa of a float in [1, 2), and bit 8 rounds it. For r =
    // 0x80000000 the bits are 0x3FC00000, which is 1.5, so the angle is 0.5 * 6.2831855, or pi.
    // With r = 0xFFFFFFFF the rounding carries into the exponent, giving 2.0 and the full turn.
    const zk_uint32 bits = ((r >> 9) | 0x3F800000u) + ((r >> 8) & 1u);
    return (std::bit_cast<zk_float32>(bits) - 1.0f) * 6.2831855f;
}

SfxFxClusterAppearance_PointSprite::~SfxFxClusterAppearance_PointSprite() {
    Release(m_seeds);
    Release(m_accumulator);
    Release(m_u);
    Release(m_v);
    Release(m_angles);
}

bool SfxFxClusterAppearance_PointSprite::AllocateArrays(FFX::FXClusterDrawData* data) {
    using B = PointSpriteParamBlock;
    if (data == nullptr || m_allocator == nullptr) return false;
    // The cap has to come before m_capacity is read, because it can lower data->capacity and the
    // arrays are sized from the lowered value. Draw writes 16-bit indices when sorting, so slots
    // past that reach could not be addressed.
    FFX::FXBillboardAppearanceSupport::CapCapacity(data, 1, "point sprite");
    m_capacity = data->capacity > 0 ? data->capacity : 0;
    m_seeds = static_cast<zk_uint32*>(SfxFxAllocateClusterArray(m_allocator, m_capacity, true));
    if (m_block->FloatAt(B::kRateFactor) > 0.0f)
        m_accumulator = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, m_capacity, true));
    m_u = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, m_capacity, true));
    m_v = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, m_capacity, true));
    m_angles = static_cast<zk_float32*>(SfxFxAllocateClusterArray(m_allocator, m_capacity, false));
    if (m_seeds == nullptr || m_u == nullptr || m_v == nullptr || m_angles == nullptr ||
        (m_accumulator == nullptr && m_block->FloatAt(B::kRateFactor) > 0.0f))
        return false;
    // Every slot draws its cell first, then every slot its angle.
    for (zk_int32 slot = 0; slot < m_capacity; ++slot) DrawCell(slot);
    // The generator hands out its values in sequence, so merging this loop with the one above
    // would give the slots different cells and angles from the same generator state.
    for (zk_int32 slot = 0; slot < m_capacity; ++slot) DrawAngle(slot);
    return true;
}

void SfxFxClusterAppearance_PointSprite::DrawCell(zk_int32 slot) {
    CellOf(FFX::GetThreadRandom()->Next(), m_block, &m_u[slot], &m_v[slot]);
}

void SfxFxClusterAppearance_PointSprite::DrawAngle(zk_int32 slot) {
    m_angles[slot] = AngleOf(FFX::GetThreadRandom()->Next());
}

void SfxFxClusterAppearance_PointSprite::MoveParticle(zk_int32 to, zk_int32 from) {
    if (to < 0 || from < 0 || to >= m_capacity || from >= m_capacity) return;
    MoveSeedAndAccumulator(to, from);
    m_u[to] = m_u[from];
    m_v[to] = m_v[from];
    m_angles[to] = m_angles[from];
    // The freed slot is ready for the next particle born into it.
    DrawCell(from);
    DrawAngle(from);
}

FFX::FXBounds SfxFxClusterAppearance_PointSprite::Update(FFX::FXClusterDrawData* data, const zk_float32*,
                                                         zk_int32 emitted) {
    if (data == nullptr) return FFX::FXBounds{};
    const zk_int32 oldCount = data->count > 0 ? data->count : 0;
    // oldCount is the count before this frame's births: the newborn slots after it get their seeds
    // here, while the accumulator below advances just the older particles, by the time passed
    // since the previous update.
    FFX::FXSeedNewbornParticles(m_seeds, oldCount, SfxFxClusterBirths(oldCount, m_capacity, emitted));
    zk_float32 rate = 0.0f;
    if (m_accumulator != nullptr && SfxFxClusterEmitterRate(data, &rate))
        SfxFxAccumulateDissolve(m_accumulator, oldCount, data->localTime - data->previousLocalTime, rate);
    Vector4 box[2];
    SfxFxWidenClusterBox(box, data, 0.0f);
    return FFX::FXBounds{box[0], box[1]};
}

void SfxFxClusterAppearance_PointSprite::FillVertices(void* vertices, const FFX::FXClusterDrawData* data,
                                                      const zk_float32* values, const Vector4& eye,
                                                      zk_int32 count) const {
    using B = PointSpriteParamBlock;
    if (vertices == nullptr || data == nullptr || data->params == nullptr || count <= 0) return;
    ClusterBuilderInputs in;
    constexpr SfxFxClusterInputOffsets kInputs{B::kSize, B::kColour, B::kExtraCurves, B::kFadeValues,
                                               B::kRateFactor};
    SfxFxFillClusterInputs(&in, data, values, m_block, kInputs, m_seeds, m_accumulator, eye);
    in.channels[0] = m_u;
    in.channels[1] = m_v;
    in.channels[2] = m_angles;
    // Whole groups of four first, then the last one to three particles one by one, right after.
    auto* out = static_cast<ClusterPointSpriteVertex*>(vertices);
    // For count = 10 there are 2 groups, written to vertices 0 to 7, and the tail starts at
    // particle and vertex 8 with 2 left. A multiple of four calls the tail with a count of 0.
    const zk_int32 groups = count / 4;
    BuildPointSpriteVertices(out, in, groups);
    BuildPointSpriteVerticesTail(out + 4 * groups, in, 4 * groups, count - 4 * groups);
}

// Draws the detail-limited number of particles in one go. State, texture and shader constants are
// set first; the buffers are allocated once the count is known to be above 0, so the earlier
// returns have no buffer to give back.
void SfxFxClusterAppearance_PointSprite::Draw(void* context, FFX::FXClusterDrawData* data,
                                              const zk_float32* values) {
    using namespace SfxFxClusterAppearancePointSpriteDetail;
    if (SfxFxAppearanceDrawHolder(context) == nullptr || data == nullptr) return;
    m_detailDivisor = SfxFxClusterDetailDivisor(data);
    SfxFxClusterDrawStart start;
    if (!SfxFxBeginClusterDraw(&start, context, data, m_resources.blend, m_block->FloatAt(B::kNearDistance),
                               m_block->FloatAt(B::kFarDistance)))
        return;
    SfxDrawHolder* holder = start.holder;
    FX4CG::FXCGDrawContext* draw = start.draw;
    const Vector4& camera = start.camera;
    const Vector4& position = start.position;

    holder->SetRenderState(kState0, 0);
    holder->SetRenderState(kStatePointSprite, 1);
    holder->SetRenderState(kStatePointScale, 0);
    // Render states are passed as integer words, so the float limits go in as their bit patterns;
    // 1.0 becomes 0x3F800000. An ordinary cast would pass the integer 1.
    holder->SetRenderState(kStatePointSizeMin, std::bit_cast<zk_uint32>(1.0f));
    holder->SetRenderState(kStatePointSizeMax, std::bit_cast<zk_uint32>(9999.0f));
    if (m_resources.texture != nullptr) holder->SetTextureStage0(m_resources.texture);

    const ClusterDrawParamList extension = ClusterDrawParamList::Of(FFX::FXParamList::FromPartBlock(m_block));
    zk_int32 overlay = 0;
    ReadDrawParamInt(extension, B::kExtraOverlay, data->instance, &overlay);
    const zk_int32 program = SelectProgram(m_resources.program, overlay == 1);
    FX4CG::FXCGShaderContextEntity* shader = SfxFxAppearanceShaderContext(draw);
    if (shader != nullptr) {
        // Null for a shader context of another class; the two constants below are then skipped and
        // the rest of the setup goes on.
        auto* defaults = dynamic_cast<SfxFxDefaultShaderContext*>(shader);
        FX4CG::FXCGShaderDrawItem item;
        item.instance = data->instance;
        item.cameraPosition = &camera;
        item.position = position;
        // The scene-light constants come from the extension entries only when the block asks.
        if (m_block->WordAt(B::kSceneLight) > 0) item.params = extension;
        FX4CG::FXCGPointSpriteRequest request;
        request.program = program;
        for (int i = 0; i < 3; ++i)
            request.values[i] = static_cast<zk_uint32>(m_block->WordAt(B::kRunTime + 4u * i));
        request.time = data->localTime;
        request.item = &item;
        shader->SelectPointSpriteProgram(request);
        if (defaults != nullptr) {
            defaults->SetPixelConstant(213, 1.0f, 1.0f, 1.0f, 1.0f);
            defaults->SetPixelConstant(214, m_block->FloatAt(B::kInverseColumns),
                                       m_block->FloatAt(B::kInverseRows), 1.0f, 1.0f);
        }
        shader->SetViewProjectionMatrix(draw->GetViewProjection());
        Matrix44 view;
        Matrix44::Transpose(&view, &draw->view);
        shader->SetViewMatrix(view);
        shader->SetTargetValue(m_block->WordAt(B::kRunTime), draw);
        zk_int32 x = 0, y = 0, right = 0, bottom = 0;
        zk_float32 minDepth = 0.0f, maxDepth = 0.0f;
        if (holder->GetViewportRect(&x, &y, &right, &bottom, &minDepth, &maxDepth))
            shader->SetViewportSize(right - x, bottom - y);
        shader->ApplyBlendMode(m_resources.blend, draw);
        shader->CommitConstants();
    }
    if (IDrawContext* device = holder->record->drawContext) {
        for (zk_int32 state = 0; state < 3; ++state) device->SetSamplerState(0, state, 2);
    }

    const zk_int32 drawn = SfxFxClusterDrawCount(data->count, data->capacity, m_detailDivisor, nullptr);
    if (drawn <= 0) return;
    const bool sorted = m_block->WordAt(B::kDepthSort) != 0;
    const zk_int32 indexCount = sorted ? drawn : 0;
    void* indices = nullptr;
    void* vertices = nullptr;
    if (!AllocateDrawBuffers(holder, kPointList, indexCount, drawn, kStride, &indices, &vertices,
                             m_allocator))
        return;
    FillVertices(vertices, data, values, camera, drawn);
    if (sorted) {
        // The index pattern is a single 0, one vertex and one index per particle, so a particle's
        // index is its slot number. Sorting reorders the indices and leaves the vertices in slot
        // order.
        const zk_uint16 point = 0;
        WriteSortedListIndices(static_cast<zk_uint16*>(indices), data, drawn, &point, 1, 1, draw->view,
                               m_allocator);
    }
    DrawAndReleaseDrawBuffers(holder, kPointList, indexCount, drawn, kStride, &indices, &vertices,
                              m_allocator);
}
