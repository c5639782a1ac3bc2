/*
 * Writes the quad-line parameter block and expands each particle into a streak of four vertices
 * and six indices. The direction and random arrays come from the base class: AllocateChannels caps
 * the capacity and then calls the base's Initialize, and Update starts the newborns before it
 * works out the box. BuildVertices evaluates the cluster-wide factors once per draw and leaves the
 * per-particle work to the builders, while BuildIndices needs only the particle count.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceQuadLine.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXPointLineVertexBuilders.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

void* FXClusterAppearance_QuadLine::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                     ZKKR::ZKAllocator* allocator) {
    typedef FXQuadLineParams P;
    // Entries 1 to 14 are read.
    FXBillboardParamWriter w(list, 15);
    // Height is demanded only when the particles are not square. For square ones the default float
    // parameter fills the length record, so the block keeps the same layout in both cases.
    if (common == nullptr || common->width == nullptr || common->colour == nullptr ||
        (common->square == 0 && common->height == nullptr))
        w.Fail();
    if (!w.Ok()) return nullptr;
    FXParam* length = common->square != 0 ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    w.Record(P::kWidth, common->width);
    w.Record(P::kLength, length);
    w.Record(P::kWidthOverLife, w.Value(9));
    w.Record(P::kLengthOverLife, w.Value(10));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kHeadColour + 8u * c, w.Value(7), c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kTailColour + 8u * c, w.Value(8), c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColourOverLife + 8u * c, w.Value(11), c);
    w.Record(P::kClusterWidth, w.Value(3));
    w.Record(P::kClusterLength, w.Value(4));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kClusterColour + 8u * c, w.Value(5), c);
    w.SpreadBounds(w.Value(1));
    // A scalar entry with a range draws its value as it is read, so the order 14, 12, 2 decides
    // which draw each one gets.
    w.Word(P::kParam14, w.Int(14));
    w.FloatWord(P::kParam12, w.Float(12));
    w.Word(P::kRenderState, w.Int(2));
    w.Word(P::kSquare, common->square);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

// The cap comes first so that the arrays are made for the lowered capacity. With 16384 particles
// the last vertex is 4 * 16383 + 3 = 65535, the largest 16-bit index.
bool FXClusterAppearance_QuadLine::AllocateChannels(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator) {
    if (data == nullptr) return false;
    FXBillboardAppearanceSupport::CapCapacity(data, kVerticesPerParticle, "quad line");
    return Initialize(data, allocator);
}

FXBounds FXClusterAppearance_QuadLine::Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) {
    typedef FXQuadLineParams P;
    StartNewborn(data, emitted);
    // Each side multiplies the maxima of its factors even if they never peak together, so with
    // non-negative factors it is an upper bound. A width of 3 and a length of 4 grow the box by 5.
    const zk_float32 w = FXGetParamMaximum(m_block->RecordAt(P::kWidth), values) *
                         FXGetParamMaximum(m_block->RecordAt(P::kWidthOverLife), values) *
                         FXGetParamMaximum(m_block->RecordAt(P::kClusterWidth), values) * data->scale[0];
    const zk_float32 l = FXGetParamMaximum(m_block->RecordAt(P::kLength), values) *
                         FXGetParamMaximum(m_block->RecordAt(P::kLengthOverLife), values) *
                         FXGetParamMaximum(m_block->RecordAt(P::kClusterLength), values) * data->scale[1];
    return FXBillboardAppearanceSupport::Grow(data->bounds, std::sqrt(w * w + l * l));
}

void FXClusterAppearance_QuadLine::BuildVertices(void* vertices, const FXClusterDrawData* data,
                                                 const zk_float32* values, const Matrix44& camera) const {
    typedef FXQuadLineParams P;
    const zk_int32 n = data->count;
    if (n <= 0 || m_direction[0] == nullptr) return;
    // The per-draw factors start from the same seed at every draw, so random ones hold still.
    const zk_float32 one = 1.0f;
    // The seed is the bit pattern of 1.0f, 0x3F800000. One state serves the width, the length and
    // then the four colour factors, so changing that order can change the random ones.
    zk_uint32 state;
    std::memcpy(&state, &one, sizeof state);
    const zk_float32 t = data->localTime;
    zk_int32 square;
    std::memcpy(&square, m_block->Bytes() + P::kSquare, sizeof square);
    FXQuadLineFactors q{};
    q.width = FXEvaluateParam(m_block->RecordAt(P::kClusterWidth), t, values, &state) * data->scale[0];
    q.length = FXEvaluateParam(m_block->RecordAt(P::kClusterLength), t, values, &state) * data->scale[1];
    q.square = square;
    q.camera[0] = camera.row[3].x;
    q.camera[1] = camera.row[3].y;
    q.camera[2] = camera.row[3].z;
    // The bytes are reordered to red, green, blue, alpha to match the cluster colour records they
    // are multiplied with. An alpha byte of 128 and an evaluated factor of 0.5 give 0.251.
    const zk_uint32 c = data->colour;
    const zk_uint32 bytes[4] = {(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu, (c >> 24) & 0xFFu};
    FXPointFrame frame{values, t, &data->reference, data->params->lifeScale, data->params->lifeSpread,
                       data->scale[0], {}};
    for (int k = 0; k < 4; ++k)
        frame.colour[k] = FXEvaluateParam(m_block->RecordAt(P::kClusterColour + 8u * k), t, values, &state) *
                          (static_cast<zk_float32>(bytes[k]) / 255.0f);
    FXPointParticles p{data->arrays[FXClusterDrawData::kBirth], data->arrays[FXClusterDrawData::kX],
                       data->arrays[FXClusterDrawData::kY],     data->arrays[FXClusterDrawData::kZ],
                       data->seeds,                             m_randomValues};
    const zk_float32* direction[3] = {m_direction[0], m_direction[1], m_direction[2]};
    const FXParamRecord* sizes = m_block->RecordAt(P::kWidth);
    const FXParamRecord* colours = m_block->RecordAt(P::kColour);
    // Ten particles make 2 groups and a rest of 2 starting at particle 8 and byte 512, since four
    // 16-byte vertices take 64 bytes a particle and 256 a group.
    const zk_int32 groups = n / 4;
    if (groups > 0) FXBuildQuadLineVertices(vertices, groups, p, direction, frame, q, sizes, colours);
    const zk_int32 rest = n % 4;
    if (rest == 0) return;
    const zk_int32 skip = 4 * groups;
    p.Skip(skip);
    // The reference makes the local pointers themselves advance, while the member arrays keep
    // their start for the next draw. They must move by the same skip as p, or a streak would mix
    // the data of two particles.
    for (const zk_float32*& d : direction) d += skip;
    FXBuildQuadLineVerticesScalar(static_cast<unsigned char*>(vertices) + 256 * groups, rest, p, direction, frame, q,
                                  sizes, colours);
}

void FXClusterAppearance_QuadLine::BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const {
    // Two triangles that share the edge between corners 1 and 3. Particle 2 gives 8, 9, 11, 9, 10,
    // 11.
    constexpr zk_uint16 kQuad[kIndicesPerParticle] = {0, 1, 3, 1, 2, 3};
    for (zk_int32 p = 0; p < data->count; ++p)
        for (zk_uint16 k : kQuad) *indices++ = static_cast<zk_uint16>(4 * p + k);
}

}  // namespace FFX
