/*
 * Writes the parameter block of a billboard with three texture layers and keeps nine channels per
 * particle: pitch, yaw, roll and a U and V offset for each layer. AllocateChannels places the
 * channels that can differ from zero, and the seeds if a record is random, in one allocation; the
 * pointers of the others stay null. Update seeds and integrates the channels for older and newborn
 * particles and answers the grown box. BuildVertices and the two index builders take the number of
 * vertices per particle from the same word of the block, which keeps vertices and indices in step.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

#include <cmath>
#include <cstring>

namespace FFX {

namespace FXClusterAppearanceMultiTextureBillboardDetail {

typedef FXMultiTextureBillboardParams P;

// Initial value and rate records of the nine channels in their order.
constexpr zk_uint32 kChannelRecords[9][2] = {{P::kPitch, P::kPitchRate}, {P::kYaw, P::kYawRate},
                                             {P::kRoll, P::kRollRate},   {148, 164},
                                             {156, 172},                 {180, 196},
                                             {188, 204},                 {212, 228},
                                             {220, 236}};

}  // namespace FXClusterAppearanceMultiTextureBillboardDetail

void* FXClusterAppearance_MultiTextureBillboard::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                                  ZKKR::ZKAllocator* allocator) {
    typedef FXMultiTextureBillboardParams P;
    FXBillboardParamWriter w(list, 45);
    if (common == nullptr || common->width == nullptr || common->colour == nullptr) w.Fail();
    // Nothing in common may be read before this return, since common itself may be null.
    if (!w.Ok()) return nullptr;
    // A square billboard stores the default parameter as its height; bit 0 of the flags word
    // records the choice for the vertex builder.
    FXParam* height = common->square != 0 ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    w.Record(P::kWidth, common->width);
    w.Record(P::kHeight, height);
    w.Record(P::kWidthOverLife, w.Value(19));
    w.Record(P::kHeightOverLife, w.Value(20));
    w.Record(P::kPitch, w.Value(25));
    w.Record(P::kYaw, w.Value(26));
    w.Record(P::kRoll, w.Value(27));
    w.Partner(P::kPitchRate, w.Value(29), w.Value(28));
    w.Partner(P::kYawRate, w.Value(31), w.Value(30));
    w.Partner(P::kRollRate, w.Value(33), w.Value(32));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourOverLife + 8u * c, w.Value(23), w.Value(22), c);
    // Layer k: initial U, V from entries 9 + 4k, 10 + 4k; rates from 7 + 4k, 8 + 4k.
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        // The file lists a layer's rates before its initial values, while the block stores the
        // initial values first. Layer 1 takes its initial U and V from entries 13 and 14 and its
        // rates from 11 and 12, and its four records start 32 bytes after those of layer 0.
        const zk_uint32 at = P::kLayerOffsets + 32u * layer;
        w.Record(at, w.Value(9 + 4 * layer));
        w.Record(at + 8u, w.Value(10 + 4 * layer));
        w.Record(at + 16u, w.Value(7 + 4 * layer));
        w.Record(at + 24u, w.Value(8 + 4 * layer));
    }
    // Works on records by their offset, so it has to follow the Record and Partner calls that fill
    // the angles and their rates. The layer offsets and their rates are not part of this range.
    for (zk_uint32 at = P::kPitch; at <= P::kRollRate; at += 8u) w.Radians(at);

    w.SpreadBounds(w.Value(4));
    w.Word(P::kParam34, w.Int(34));
    w.FloatWord(P::kParam43, w.Float(43));
    w.Word(P::kTexture0, w.Int(1));
    w.Word(P::kTexture1, w.Int(2));
    w.Word(P::kTexture2, w.Int(3));
    const zk_int32 orientation = w.Int(5);
    // A type outside 0 to 5 fails the writer here, long before BuildVertices would ask for a
    // matrix for it.
    if (orientation < 0 || orientation > 5) w.Fail();
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, w.Int(6));
    w.Word(P::kSorted, w.Int(39));
    w.Word(P::kDrawSetting0, w.Int(35));
    w.Word(P::kDrawSetting1, w.Int(36));
    w.Word(P::kParam37, w.Int(37));
    w.FloatWord(P::kParam44, w.Float(44));
    w.Word(P::kShaderVariant, w.Int(38));
    w.FloatWord(P::kVertexValue, w.Float(41));
    const zk_int32 scaleFirst = w.Int(42) != 0 ? 1 : 0;
    // Bit 0 is the square flag and bit 1 is set when entry 42 is not zero, so a square billboard
    // with that entry set stores 3. BuildVertices takes the two bits apart again.
    w.Word(P::kFlags, (common->square != 0 ? 1 : 0) | (scaleFirst << 1));
    // Entry 40 acts as a switch: any value but 0 selects 8 vertices per particle, 0 selects 4.
    w.Word(P::kVertexCount, w.Int(40) != 0 ? 8 : 4);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

// The channels and the seeds point into m_storage and are not freed on their own. It is null when
// the block needed no arrays.
FXClusterAppearance_MultiTextureBillboard::~FXClusterAppearance_MultiTextureBillboard() {
    if (m_allocator != nullptr && m_storage != nullptr) m_allocator->Free(m_storage);
}

zk_int32 FXClusterAppearance_MultiTextureBillboard::GetVertexCount() const {
    return m_block->WordAt(FXMultiTextureBillboardParams::kVertexCount);
}

// Decides which arrays are needed, makes one allocation for them and then hands out its parts in
// channel order. The counting and the handing out must agree on the needed flags, or the last
// array would run past the end.
bool FXClusterAppearance_MultiTextureBillboard::AllocateChannels(FXClusterDrawData* data,
                                                                 ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterAppearanceMultiTextureBillboardDetail;
    if (data == nullptr || allocator == nullptr) return false;
    m_allocator = allocator;
    // The capacity is capped before the size is taken from it, so the arrays match the capacity
    // the cluster goes on with.
    FXBillboardAppearanceSupport::CapCapacity(data, GetVertexCount(), "multi-texture billboard");
    const zk_size_t bytes = FXBillboardAppearanceSupport::ArrayBytes(data->capacity);
    bool needed[kChannelCount];
    zk_size_t arrays = 0;
    for (int k = 0; k < kChannelCount; ++k) {
        // A channel is dropped only if both its initial value and its rate are zero curves; a zero
        // start with a rate still needs an array.
        needed[k] = !(m_block->RecordAt(kChannelRecords[k][0])->type == kCurveZero &&
                      m_block->RecordAt(kChannelRecords[k][1])->type == kCurveZero);
        if (needed[k]) ++arrays;
    }
    bool random = false;
    for (zk_uint32 at = P::kWidth; at <= P::kColourOverLife + 24u; at += 8u)
        if (FXParameterUtility::IsRandom(m_block->RecordAt(at))) random = true;
    // The seeds count as one more array of the same size. With pitch and roll needed and one
    // random record there are 3 arrays: pitch at 0, roll at bytes and the seeds at 2 × bytes.
    if (random) ++arrays;
    // Having nothing to store is a success: the pointers stay null and MoveParticle skips them.
    if (arrays == 0 || bytes == 0) return true;
    m_storage = allocator->AllocateAligned(arrays * bytes, 16);
    if (m_storage == nullptr) return false;
    auto* cursor = static_cast<unsigned char*>(m_storage);
    for (int k = 0; k < kChannelCount; ++k) {
        if (!needed[k]) continue;
        m_channels[k] = reinterpret_cast<zk_float32*>(cursor);
        cursor += bytes;
    }
    if (random) m_seeds = reinterpret_cast<zk_uint32*>(cursor);
    return true;
}

// Goes through all nine channels and the seeds, so that a particle keeps its angles, layer offsets
// and random draws when it changes its slot.
void FXClusterAppearance_MultiTextureBillboard::MoveParticle(zk_int32 to, zk_int32 from) {
    for (zk_float32* c : m_channels)
        if (c != nullptr) c[to] = c[from];
    if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
}

FXBounds FXClusterAppearance_MultiTextureBillboard::Update(FXClusterDrawData* data, const zk_float32* values,
                                                           zk_int32 emitted) {
    using namespace FXClusterAppearanceMultiTextureBillboardDetail;
    // The count still stands for the older particles alone; the newborn follow directly after
    // them, and a negative emitted value is taken as 0.
    const zk_int32 oldCount = data->count;
    const zk_int32 newCount = emitted > 0 ? emitted : 0;
    // Must precede Integrate, which is given the seeds together with the newborn's slots.
    FXSeedNewbornParticles(m_seeds, oldCount, newCount);
    static_assert(kChannelCount <= static_cast<zk_int32>(FXClusterChannelSet::kMaxChannels), "every channel fits the set");
    FXClusterChannelSet set;
    for (int k = 0; k < kChannelCount; ++k)
        set.Add(m_channels[k], m_block->RecordAt(kChannelRecords[k][0]), m_block->RecordAt(kChannelRecords[k][1]));
    set.Integrate(oldCount, newCount, data->arrays[FXClusterDrawData::kBirth], values, m_seeds, data->localTime,
                  data->previousLocalTime);
    // Only the first three channels are angles. The layer offsets in channels 3 to 8 are left as
    // they were integrated.
    FXWrapClusterAngles(static_cast<zk_uint32>(oldCount + newCount), m_channels[0], m_channels[1], m_channels[2]);
    const zk_float32 maxW = FXGetParamMaximum(m_block->RecordAt(P::kWidth), values) *
                            FXGetParamMaximum(m_block->RecordAt(P::kWidthOverLife), values) * data->scale[0];
    const zk_float32 maxH = FXGetParamMaximum(m_block->RecordAt(P::kHeight), values) *
                            FXGetParamMaximum(m_block->RecordAt(P::kHeightOverLife), values) * data->scale[1];
    // Half the diagonal is the distance from a rectangle's centre to its corner, which holds
    // however it is turned. A width of 3 and a height of 4 give a growth of 2.5.
    return FXBillboardAppearanceSupport::Grow(data->bounds, std::sqrt(maxW * maxW + maxH * maxH) * 0.5f);
}

void FXClusterAppearance_MultiTextureBillboard::BuildVertices(void* vertices, FXClusterDrawData* data,
                                                              const zk_float32* values, const Matrix44& camera) {
    using namespace FXClusterAppearanceMultiTextureBillboardDetail;
    // Rounds up to whole groups of four: 5 particles make 2 groups, so the buffer needs room for
    // the count raised to a multiple of four.
    const zk_int32 groups = (data->count + 3) / 4;
    const zk_int32 v = GetVertexCount();
    ZKKR::ZKTemporaryHeap scope;
    const FXShapeVertex* shape = FXBillboardAppearanceSupport::PrepareTemplate(v, data);
    if (shape == nullptr) return;
    Matrix44 d;
    if (!FXBillboardAppearanceSupport::OrientationMatrix(&d, m_block->WordAt(P::kOrientation), camera, data->world))
        ::ZKKR::Panic(kSourcePath, kOrientationLine, "invalid orientationType.");
    // Placed after the orientation check, so an invalid type panics even when the cluster has no
    // particles.
    if (groups <= 0) return;
    // The multi-texture builder takes D itself (row vectors); its 3×3 part.
    Matrix34 o;
    // Copies only the turn and sets the fourth component to zero, so no translation from the
    // matrix reaches the corners.
    for (int r = 0; r < 3; ++r) o.row[r] = {d.row[r].x, d.row[r].y, d.row[r].z, 0.0f};
    FXMultiTextureParticles particles{};
    particles.base = FXBillboardAppearanceSupport::Particles(data, m_channels[0], m_channels[1], m_channels[2], m_seeds);
    // Channels 3 to 8 become offsets 0 to 5, as U and V for layers 0, 1 and 2: the V of layer 1 is
    // channel 6 and arrives as offset 3. A channel without an array is passed on as null.
    for (int k = 0; k < 6; ++k) particles.layerOffsets[k] = m_channels[3 + k];
    const FXBillboardFrame frame{values, data->localTime, &data->reference, &o, data->params->lifeScale,
                                 data->params->lifeSpread};
    const zk_int32 flags = m_block->WordAt(P::kFlags);
    FXBuildMultiTextureBillboardVertices(vertices, shape, v, groups, particles, frame, m_block->FloatAt(P::kVertexValue),
                                         m_block->RecordAt(P::kWidth), flags & 1, m_block->RecordAt(P::kColour),
                                         (flags >> 1) & 1);
}

// The indices refer to vertices laid out with this same count per particle, so they fit what
// BuildVertices has written for this block.
void FXClusterAppearance_MultiTextureBillboard::BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const {
    FXBillboardAppearanceSupport::BuildIndices(indices, data, GetVertexCount());
}

// Uses the same vertex count as the unsorted variant; the view matrix and the allocator are needed
// for this variant alone.
void FXClusterAppearance_MultiTextureBillboard::BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data,
                                                                   const Matrix44& view,
                                                                   ZKKR::ZKAllocator* allocator) const {
    FXBillboardAppearanceSupport::BuildSortedIndices(indices, data, GetVertexCount(), view, allocator);
}

}  // namespace FFX
