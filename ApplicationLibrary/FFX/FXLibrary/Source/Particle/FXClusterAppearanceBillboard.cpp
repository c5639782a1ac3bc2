/*
 * Turns a definition's parameter list into one read-only block, then uses that block to keep
 * per-particle angles and seeds and to write vertices and indices for a cluster. AllocateChannels
 * must succeed before the first Update; each Update seeds the newborn particles, advances the
 * angles and returns the grown box, and MoveParticle keeps the arrays in step when a slot is
 * refilled. BuildVertices then reads the arrays together with the cluster's own and hands them to
 * one of three vertex builders. The vertex count stored in the block ties capacity, template,
 * vertices and indices together.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

#include <cmath>
#include <cstring>

namespace FFX {

namespace FXClusterAppearanceBillboardDetail {

typedef FXClusterBillboardParams P;

// Initial value and rate records of pitch, yaw and roll.
constexpr zk_uint32 kChannelRecords[3][2] = {{P::kPitch, P::kPitchRate}, {P::kYaw, P::kYawRate}, {P::kRoll, P::kRollRate}};

}  // namespace FXClusterAppearanceBillboardDetail

void* FXClusterAppearance_Billboard::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                      ZKKR::ZKAllocator* allocator) {
    typedef FXClusterBillboardParams P;
    // Entries 0 to 32 are read; 35 is optional.
    FXBillboardParamWriter w(list, 33);
    if (common == nullptr || common->width == nullptr || common->colour == nullptr) w.Fail();
    // Has to return here, before the writing starts, because the next line already dereferences
    // common.
    if (!w.Ok()) return nullptr;
    // A square particle has no height of its own: a default record fills the slot, and bit 0 of
    // the flags tells the builders that the size is uniform.
    FXParam* height = common->square != 0 ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    w.Record(P::kWidth, common->width);
    w.Record(P::kHeight, height);
    w.Record(P::kWidthOverLife, w.Value(10));
    w.Record(P::kHeightOverLife, w.Value(11));
    w.Record(P::kPitch, w.Value(14));
    w.Record(P::kYaw, w.Value(15));
    w.Record(P::kRoll, w.Value(16));
    w.Partner(P::kPitchRate, w.Value(17), w.Value(18));
    w.Partner(P::kYawRate, w.Value(19), w.Value(20));
    w.Partner(P::kRollRate, w.Value(21), w.Value(22));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourOverLife + 8u * c, w.Value(12), w.Value(13), c);
    w.Record(P::kAtlasValue1, w.Value(8));
    w.Record(P::kAtlasValue2, w.Value(9));

    w.SpreadBounds(w.Value(3));
    w.Word(P::kParam23, w.Int(23));
    w.FloatWord(P::kParam32, w.Float(32));
    w.Word(P::kColourTexture, w.Int(1));
    const zk_int32 normalTexture = w.Int(2);
    w.Word(P::kNormalTexture, normalTexture);
    const zk_int32 orientation = w.Int(4);
    if (orientation < 0 || orientation > 5) w.Fail();
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, w.Int(5));
    w.Word(P::kSorted, w.Int(28));
    w.Word(P::kAtlasColumns, w.Int(6));
    w.Word(P::kAtlasCells, w.Int(7));
    w.Word(P::kDrawSetting, w.Int(24));
    w.Word(P::kLightSet, w.Int(25));
    w.Word(P::kParam26, w.Int(26));
    // The writer only demands 33 entries, so a list of 33 to 35 is valid and gets 0 here.
    w.FloatWord(P::kParam35, w.Count() > 35 ? w.Float(35) : 0.0f);
    w.Word(P::kShaderVariant, w.Int(27));
    const zk_float32 wrap = w.Float(30);
    w.FloatWord(P::kLightWrap, wrap);
    // Reduced to 0 or 1 so that the shift below can only reach bit 1: a square block with 7 in
    // entry 31 stores 1 | 2 = 3.
    const zk_int32 scaleFirst = w.Int(31) != 0 ? 1 : 0;
    w.Word(P::kFlags, (common->square != 0 ? 1 : 0) | (scaleFirst << 1));
    // The lit shape has a centre vertex for the processor's lighting to interpolate from.
    const zk_int32 vertices = normalTexture == 0 && wrap >= 0.0f ? 5 : (w.Int(29) != 0 ? 8 : 4);
    // Five vertices are chosen under the same condition that selects the lit builder in
    // BuildVertices, so the two tests must change together. Entry 29 counts only otherwise: with a
    // normal texture and entry 29 at 0 the shape has 4 vertices, whatever the wrap value.
    w.Word(P::kVertexCount, vertices);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

FXClusterAppearance_Billboard::~FXClusterAppearance_Billboard() {
    // The allocator is null until AllocateChannels accepts its arguments, so in that case there is
    // nothing to free.
    if (m_allocator == nullptr) return;
    for (zk_float32* c : m_channels)
        if (c != nullptr) m_allocator->Free(c);
    if (m_seeds != nullptr) m_allocator->Free(m_seeds);
}

zk_int32 FXClusterAppearance_Billboard::GetVertexCount() const {
    return m_block->WordAt(FXClusterBillboardParams::kVertexCount);
}

bool FXClusterAppearance_Billboard::AllocateChannels(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterAppearanceBillboardDetail;
    if (data == nullptr || allocator == nullptr) return false;
    // Stored before the first allocation, so that after a failure halfway the destructor still
    // frees the arrays already obtained.
    m_allocator = allocator;
    // Must precede the size computation, since it may lower data->capacity.
    FXBillboardAppearanceSupport::CapCapacity(data, GetVertexCount(), "cluster billboard");
    const zk_size_t bytes = FXBillboardAppearanceSupport::ArrayBytes(data->capacity);
    for (int k = 0; k < 3; ++k) {
        // An angle whose initial value and rate are both the zero curve stays 0, and the builders
        // read a null channel as 0, so it needs no array.
        if (m_block->RecordAt(kChannelRecords[k][0])->type == kCurveZero &&
            m_block->RecordAt(kChannelRecords[k][1])->type == kCurveZero)
            continue;
        m_channels[k] = static_cast<zk_float32*>(allocator->AllocateAligned(bytes, 16));
        if (m_channels[k] == nullptr) return false;
    }
    bool random = false;
    // Walks the block's records in 8-byte steps from offset 64 to 224. Offset 144 is passed over
    // because it holds the two atlas integers rather than a record.
    for (zk_uint32 at = P::kWidth; at <= P::kColourOverLife + 24u; at += 8u)
        if (at != P::kAtlasColumns && FXParameterUtility::IsRandom(m_block->RecordAt(at))) random = true;
    if (random) {
        m_seeds = static_cast<zk_uint32*>(allocator->AllocateAligned(bytes, 16));
        if (m_seeds == nullptr) return false;
    }
    return true;
}

void FXClusterAppearance_Billboard::MoveParticle(zk_int32 to, zk_int32 from) {
    for (zk_float32* c : m_channels)
        if (c != nullptr) c[to] = c[from];
    // The seed travels with its particle; otherwise a moved particle would change its random size,
    // colour and other factors in mid-life.
    if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
}

FXBounds FXClusterAppearance_Billboard::Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) {
    using namespace FXClusterAppearanceBillboardDetail;
    // The count does not yet include the newborn: with 10 live and 3 emitted, slots 10 to 12 are
    // new and 13 particles have their angles wrapped.
    const zk_int32 oldCount = data->count;
    const zk_int32 newCount = emitted > 0 ? emitted : 0;
    // Seeding comes before Integrate, which is given the same seeds for evaluating the random
    // records.
    FXSeedNewbornParticles(m_seeds, oldCount, newCount);
    FXClusterChannelSet set;
    for (int k = 0; k < 3; ++k)
        set.Add(m_channels[k], m_block->RecordAt(kChannelRecords[k][0]), m_block->RecordAt(kChannelRecords[k][1]));
    set.Integrate(oldCount, newCount, data->arrays[FXClusterDrawData::kBirth], values, m_seeds, data->localTime,
                  data->previousLocalTime);
    FXWrapClusterAngles(static_cast<zk_uint32>(oldCount + newCount), m_channels[0], m_channels[1], m_channels[2]);
    // The product of the separate maxima is an upper limit, since the largest birth width and the
    // largest factor over life need not fall on the same particle.
    const zk_float32 maxW = FXGetParamMaximum(m_block->RecordAt(P::kWidth), values) *
                            FXGetParamMaximum(m_block->RecordAt(P::kWidthOverLife), values) * data->scale[0];
    const zk_float32 maxH = FXGetParamMaximum(m_block->RecordAt(P::kHeight), values) *
                            FXGetParamMaximum(m_block->RecordAt(P::kHeightOverLife), values) * data->scale[1];
    // A rectangle turned about its centre by any angle stays within half its diagonal: 6 by 8 adds
    // 5.
    return FXBillboardAppearanceSupport::Grow(data->bounds, std::sqrt(maxW * maxW + maxH * maxH) * 0.5f);
}

void FXClusterAppearance_Billboard::BuildVertices(void* vertices, FXClusterDrawData* data, const zk_float32* values,
                                                  const Matrix44& camera, const zk_float32* lightDirection,
                                                  const Vector4* lightColours) {
    using namespace FXClusterAppearanceBillboardDetail;
    // Rounded up to whole groups of four: 5 particles make 2 groups, so with 5 vertices each the
    // buffer must take 8 × 5 × 48 = 1920 bytes.
    const zk_int32 groups = (data->count + 3) / 4;
    const zk_int32 v = GetVertexCount();
    // Opened before the template is prepared and kept until the builders return, because the
    // template lies in the thread's temporary heap.
    ZKKR::ZKTemporaryHeap scope;
    const FXShapeVertex* shape = FXBillboardAppearanceSupport::PrepareTemplate(v, data);
    if (shape == nullptr) return;
    Matrix44 d;
    if (!FXBillboardAppearanceSupport::OrientationMatrix(&d, m_block->WordAt(P::kOrientation), camera, data->world))
        ::ZKKR::Panic(kSourcePath, kOrientationLine, "invalid orientationType.");
    if (groups <= 0) return;
    // The builders apply O's rows: row r holds column r of D.
    Matrix34 o;
    // Output x of p·D is p.x·row0.x + p.y·row1.x + p.z·row2.x, so these three values form the
    // first row. The fourth column stays 0 because only the 3×3 part is used.
    o.row[0] = {d.row[0].x, d.row[1].x, d.row[2].x, 0.0f};
    o.row[1] = {d.row[0].y, d.row[1].y, d.row[2].y, 0.0f};
    o.row[2] = {d.row[0].z, d.row[1].z, d.row[2].z, 0.0f};
    const FXBillboardParticles particles =
        FXBillboardAppearanceSupport::Particles(data, m_channels[0], m_channels[1], m_channels[2], m_seeds);
    // The builders place particles with data->reference, while data->world served only the
    // orientation above. The frame also points to the local o, so it must not outlive this call.
    const FXBillboardFrame frame{values, data->localTime, &data->reference, &o, data->params->lifeScale,
                                 data->params->lifeSpread};
    const zk_int32 flags = m_block->WordAt(P::kFlags);
    // Only the start of each group is passed, so the builders depend on the block's layout: four
    // size records from 64, two integers and two records from 144, and eight colour records from
    // 168 must stay contiguous and in order.
    const FXBillboardGroups params{m_block->RecordAt(P::kWidth), flags & 1, m_block->Bytes() + P::kAtlasColumns,
                                   m_block->RecordAt(P::kColour), (flags >> 1) & 1};
    const zk_float32 wrap = m_block->FloatAt(P::kLightWrap);
    // The normal texture is tested first, so this builder also receives negative wrap values; the
    // sign separates lit from unlit only without such a texture.
    if (m_block->WordAt(P::kNormalTexture) != 0) {
        FXBuildBillboardVerticesWithNormals(vertices, shape, v, groups, particles, frame, wrap, params);
    } else if (wrap >= 0.0f) {
        // Without a light set the colour gets no light at all.
        FXDrawLightSet light{};
        if (lightDirection != nullptr) light.direction = {lightDirection[0], lightDirection[1], lightDirection[2], 0.0f};
        for (int k = 0; k < 3 && lightColours != nullptr; ++k) light.colours[k] = lightColours[k];
        FXBuildBillboardVerticesLit(vertices, shape, v, groups, particles, frame, light, wrap, params);
    } else {
        FXBuildBillboardVerticesUnlit(vertices, shape, v, groups, particles, frame, params);
    }
}

void FXClusterAppearance_Billboard::BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const {
    // Uses the same vertex count as BuildVertices, so particle 3 of a five-vertex shape starts at
    // vertex 15. Only data->count particles are indexed, which keeps the spare lanes of the last
    // group from being drawn.
    FXBillboardAppearanceSupport::BuildIndices(indices, data, GetVertexCount());
}

void FXClusterAppearance_Billboard::BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data,
                                                       const Matrix44& view, ZKKR::ZKAllocator* allocator) const {
    FXBillboardAppearanceSupport::BuildSortedIndices(indices, data, GetVertexCount(), view, allocator);
}

}  // namespace FFX
