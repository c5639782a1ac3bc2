/*
 * Packs a radial-blur particle's parameter list into its block and sizes the particle's culling
 * box. CreateParamBlock runs once per list, and Update later reads the two size records back from
 * that block at the same offsets.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceRadialBlur.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"

namespace FFX {

void* FXParticleAppearance_RadialBlur::CreateParamBlock(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    typedef FXRadialBlurParams P;
    // Entries 0 to 6 are read.
    FXBillboardParamWriter w(list, 7);
    if (!w.Ok()) return nullptr;
    const zk_float32 setting24 = w.Float(1);
    const zk_int32 setting32 = w.Int(2);
    const zk_int32 setting36 = w.Int(0);
    w.Record(P::kSizeX, w.Value(3));
    w.Record(P::kSizeY, w.Value(4));
    w.Record(P::kValue56, w.Value(6));
    FXParam* colour = w.Value(5);
    // One colour entry fills four records 8 bytes apart, so c = 2 lands at offset 80.
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);
    w.FloatWord(P::kSetting24, setting24);
    w.FloatWord(P::kReserved28, 0.0f);
    w.Word(P::kSetting32, setting32);
    w.Word(P::kSetting36, setting36);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

FXParticleAppearance_RadialBlur::~FXParticleAppearance_RadialBlur() = default;

FXBounds FXParticleAppearance_RadialBlur::Update(FXParticleDrawData* particle, const zk_float32* values) {
    typedef FXRadialBlurParams P;
    // The maximum of each size curve is used instead of its value at the current time, so the box
    // does not depend on the particle's age.
    const zk_float32 sx = FXGetParamMaximum(m_block->RecordAt(P::kSizeX), values) * particle->scale[0];
    const zk_float32 sy = FXGetParamMaximum(m_block->RecordAt(P::kSizeY), values) * particle->scale[1];
    // Half the diagonal reaches the corners however the rectangle is turned: sizes 3 and 4 grow
    // the box by 2.5.
    return FXBillboardAppearanceSupport::Grow(particle->bounds, 0.5f * std::sqrt(sx * sx + sy * sy));
}

void FXParticleAppearance_RadialBlur::ApplyMatrix(FXParticleDrawData*, const Matrix34&) {}

}  // namespace FFX
