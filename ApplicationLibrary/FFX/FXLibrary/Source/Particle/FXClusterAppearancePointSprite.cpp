/*
 * Writes the point-sprite parameter block and turns a live cluster's particle arrays into vertices
 * and sorted indices. Initialize lowers the capacity and decides whether a random array exists;
 * after it succeeds, a null array means that no record is random. Update fills the slots of
 * newborn particles, MoveParticle carries a value along with its particle, and BuildVertices
 * passes the array on to the vertex builders. Initialize has to come before Update, and Update has
 * to see the particle count from before the newborns are added.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearancePointSprite.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXPointLineVertexBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

// Entries are first read into locals and only then written at their offsets. This keeps the read
// order independent of the block layout, so a field can move without changing which random draw it
// gets.
void* FXClusterAppearance_PointSprite::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                        ZKKR::ZKAllocator* allocator) {
    typedef FXClusterPointSpriteParams P;
    // Entries 1 to 16 are read.
    FXBillboardParamWriter w(list, 17);
    // A common record without width or colour marks the writer as failed, so the one test below
    // covers both a bad list and a bad record before common is dereferenced.
    if (common == nullptr || common->width == nullptr || common->colour == nullptr) w.Fail();
    if (!w.Ok()) return nullptr;
    FXParam* spread = w.Value(2);
    // A scalar entry with a range draws its value as it is read: this order is the file's.
    const zk_int32 param9 = w.Int(9);
    const zk_float32 param16 = w.Float(16);
    const zk_int32 texture = w.Int(1);
    const zk_int32 param3 = w.Int(3);
    FXParam* sizeOverLife = w.Value(4);
    FXParam* colourOverLife = w.Value(6);
    FXParam* colourRange = w.Value(7);
    const zk_int32 param10 = w.Int(10);
    const zk_int32 param11 = w.Int(11);
    const zk_int32 param12 = w.Int(12);
    const zk_float32 param15 = w.Float(15);
    const zk_int32 sorted = w.Int(14);

    w.Record(P::kSize, common->width);
    w.Record(P::kSizeOverLife, sizeOverLife);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourOverLife + 8u * c, colourRange, colourOverLife, c);
    w.SpreadBounds(spread);
    w.Word(P::kParam9, param9);
    w.FloatWord(P::kParam16, param16);
    w.Word(P::kTexture, texture);
    w.Word(P::kParam3, param3);
    w.Word(P::kSorted, sorted);
    w.Word(P::kParam10, param10);
    w.Word(P::kParam11, param11);
    w.Word(P::kParam12, param12);
    w.FloatWord(P::kParam15, param15);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

// Both pointers stay null until Initialize sets them. The array goes back to the allocator it came
// from, which must therefore still exist here.
FXClusterAppearance_PointSprite::~FXClusterAppearance_PointSprite() {
    if (m_allocator != nullptr && m_randomValues != nullptr) m_allocator->Free(m_randomValues);
}

bool FXClusterAppearance_PointSprite::IsSorted() const {
    zk_int32 w;
    std::memcpy(&w, m_block->Bytes() + FXClusterPointSpriteParams::kSorted, sizeof w);
    return w != 0;
}

bool FXClusterAppearance_PointSprite::Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator) {
    typedef FXClusterPointSpriteParams P;
    if (data == nullptr || allocator == nullptr) return false;
    m_allocator = allocator;
    // Has to come before the allocation, which is sized from the lowered capacity.
    FXBillboardAppearanceSupport::CapCapacity(data, 1, "point sprite");
    bool random = false;
    // Steps through the ten adjacent records from 56 to 128: size, size over life, four colours
    // and four colours over life. A random record placed outside that run would go unnoticed here.
    for (zk_uint32 at = P::kSize; at <= P::kColourOverLife + 24u; at += 8u)
        if (FXParameterUtility::IsRandom(m_block->RecordAt(at))) random = true;
    if (!random) return true;
    const zk_size_t bytes = FXBillboardAppearanceSupport::ArrayBytes(data->capacity);
    m_randomValues = static_cast<zk_uint32*>(allocator->AllocateAligned(bytes, 16));
    if (m_randomValues == nullptr) return false;
    std::memset(m_randomValues, 0, bytes);
    return true;
}

// Without this copy a particle moved to another slot would be drawn with the random value left
// there by the previous one.
void FXClusterAppearance_PointSprite::MoveParticle(zk_int32 to, zk_int32 from) {
    if (m_randomValues != nullptr) m_randomValues[to] = m_randomValues[from];
}

FXBounds FXClusterAppearance_PointSprite::Update(FXClusterDrawData* data, const zk_float32*, zk_int32 emitted) {
    if (m_randomValues != nullptr) {
        XorShiftRandom* random = GetThreadRandom();
        // Newborns take the slots from count on. With count 10, capacity 12 and emitted 3, slots
        // 10 and 11 are filled and the third draw is not made.
        for (zk_int32 k = 0; k < emitted && data->count + k < data->capacity; ++k)
            m_randomValues[data->count + k] = random->Next();
    }
    return FXBillboardAppearanceSupport::Grow(data->bounds, 0.0f);
}

void FXClusterAppearance_PointSprite::BuildVertices(void* vertices, const FXClusterDrawData* data,
                                                    const zk_float32* values) const {
    typedef FXClusterPointSpriteParams P;
    const zk_int32 n = data->count;
    if (n <= 0) return;
    // Alpha sits in the high byte, followed by red, green and blue; the frame takes red, green,
    // blue, alpha in 0 to 1. For 0x80FF4000 that gives 1.0, 0.251, 0.0 and 0.502.
    const zk_uint32 c = data->colour;
    const FXPointFrame frame{values,
                             data->localTime,
                             &data->reference,
                             data->params->lifeScale,
                             data->params->lifeSpread,
                             data->scale[0],
                             {static_cast<zk_float32>((c >> 16) & 0xFFu) / 255.0f,
                              static_cast<zk_float32>((c >> 8) & 0xFFu) / 255.0f,
                              static_cast<zk_float32>(c & 0xFFu) / 255.0f,
                              static_cast<zk_float32>((c >> 24) & 0xFFu) / 255.0f}};
    FXPointParticles p{data->arrays[FXClusterDrawData::kBirth], data->arrays[FXClusterDrawData::kX],
                       data->arrays[FXClusterDrawData::kY],     data->arrays[FXClusterDrawData::kZ],
                       data->seeds,                             m_randomValues};
    const FXParamRecord* size = m_block->RecordAt(P::kSize);
    const FXParamRecord* colour = m_block->RecordAt(P::kColour);
    // Whole groups of four go to the group builder, the remainder to the scalar one. Ten particles
    // make 2 groups and a rest of 2, which starts at particle 8 and byte 160, that is 8 vertices
    // of 20 bytes.
    const zk_int32 groups = n / 4;
    if (groups > 0) FXBuildPointSpriteVertices(vertices, groups, p, frame, size, colour);
    const zk_int32 rest = n % 4;
    if (rest == 0) return;
    const zk_int32 skip = 4 * groups;
    p.Skip(skip);
    FXBuildPointSpriteVerticesScalar(static_cast<unsigned char*>(vertices) + 80 * groups, rest, p, frame, size,
                                     colour);
}

void FXClusterAppearance_PointSprite::BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data,
                                                         const Matrix44& view, ZKKR::ZKAllocator* allocator) const {
    FXBillboardAppearanceSupport::BuildSortedIndices(indices, data, 1, view, allocator);
}

}  // namespace FFX
