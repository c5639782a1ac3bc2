/*
 * Turns a parameter list into the block of a distortion particle and advances the few numbers each
 * particle keeps beside it. The block's mode word decides which accumulators run, both at the
 * start and in each update. Initialize has to come before the first Update, because Update only
 * adds to what is already there. Once built, the block is only read here; the accumulators are the
 * state that changes.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceDistortion.h"

#include <algorithm>
#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"

namespace FFX {

void* FXParticleAppearance_Distortion::CreateParamBlock(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    typedef FXDistortionParams P;
    // Entries 0 to 21 are read.
    FXBillboardParamWriter w(list, 22);
    // This test comes before any entry is read, so a list with fewer than 22 entries ends here.
    if (!w.Ok()) return nullptr;
    const zk_float32 setting24 = w.Float(21);
    const zk_int32 texture32 = w.Int(19);
    const zk_int32 texture36 = w.Int(18);
    const zk_int32 texture40 = w.Int(14);
    const zk_int32 mode = w.Int(0);
    const zk_int32 setting48 = w.Int(1);
    const zk_int32 setting52 = w.Int(2);
    const zk_int32 setting56 = w.Int(17);
    const zk_float32 rangeX = w.Float(3);
    const zk_float32 rangeY = w.Float(4);
    const zk_float32 rangeZ = w.Float(5);
    const zk_int32 setting164 = w.Int(15);
    FXParam* sizeX = w.Value(6);
    FXParam* sizeY = w.Value(7);
    FXParam* sizeZ = w.Value(8);
    FXParam* value84 = w.Value(9);
    FXParam* value92 = w.Value(10);
    FXParam* rateC = w.Value(11);
    FXParam* value108 = w.Value(20);
    FXParam* rateA = w.Value(12);
    FXParam* rateB = w.Value(13);
    FXParam* colour = w.Value(16);
    // The shared default fills the pair of slots the mode leaves out, so all four mode-dependent
    // slots are written either way.
    FXParam* const zero = FXParameterUtility::GetDefaultFloatParam();

    // One end of the range is always 1: an entry of 0.5 gives 0.5 to 1, an entry of 3 gives 1 to
    // 3, and an entry of 1 gives no spread.
    w.Ranged(P::kSizeX, sizeX, std::min(1.0f, rangeX), std::max(1.0f, rangeX));
    w.Ranged(P::kSizeY, sizeY, std::min(1.0f, rangeY), std::max(1.0f, rangeY));
    w.Ranged(P::kSizeZ, sizeZ, std::min(1.0f, rangeZ), std::max(1.0f, rangeZ));
    w.Record(P::kValue84, value84);
    w.Record(P::kValue108, value108);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);
    // The runtime area is sized for all four mode-dependent entries whatever the mode writes.
    if (mode != 0) {
        w.Record(P::kRateA, rateA);
        w.Record(P::kRateB, rateB);
        w.Record(P::kValue92, zero);
        w.Record(P::kRateC, zero);
        w.ReserveRuntime(value92);
        w.ReserveRuntime(rateC);
    } else {
        w.Record(P::kValue92, value92);
        w.Record(P::kRateC, rateC);
        w.Record(P::kRateA, zero);
        w.Record(P::kRateB, zero);
        w.ReserveRuntime(rateA);
        w.ReserveRuntime(rateB);
    }

    w.FloatWord(P::kSetting24, setting24);
    w.FloatWord(P::kReserved28, 0.0f);
    w.Word(P::kTexture32, texture32);
    w.Word(P::kTexture36, texture36);
    w.Word(P::kTexture40, texture40);
    w.Word(P::kMode, mode);
    w.Word(P::kSetting48, setting48);
    w.Word(P::kSetting52, setting52);
    w.Word(P::kSetting56, setting56);
    w.Word(P::kSetting164, setting164);
    // The fixed part ends at 168, just past the last word at 164. A field added behind it has to
    // move kFixedEnd too.
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

FXParticleAppearance_Distortion::~FXParticleAppearance_Distortion() = default;

bool FXParticleAppearance_Distortion::Initialize(const FXParticleDrawData*, ZKKR::ZKAllocator*) {
    m_accumulatorA = 0.0f;
    m_accumulatorB = 0.0f;
    // Update leaves C alone in modes other than 0, so there it keeps this 1.
    m_accumulatorC = m_block->WordAt(FXDistortionParams::kMode) != 0 ? 1.0f : 0.0f;
    return true;
}

FXBounds FXParticleAppearance_Distortion::Update(FXParticleDrawData* particle, const zk_float32* values) {
    typedef FXDistortionParams P;
    const zk_float32 t = particle->localTime;
    const zk_float32 dt = t - particle->previousLocalTime;
    // Evaluation works on a copy, so the particle's own seed stays as it was and the next update
    // starts from the same state.
    zk_uint32 seed = particle->seed;
    if (m_block->WordAt(P::kMode) == 0) {
        m_accumulatorC += FXEvaluateParam(m_block->RecordAt(P::kRateC), t, values, &seed) * dt;
    } else {
        m_accumulatorA += FXEvaluateParam(m_block->RecordAt(P::kRateA), t, values, &seed) * dt;
        // A and B share one random state, so B is evaluated from wherever A left it; keep this
        // order.
        m_accumulatorB += FXEvaluateParam(m_block->RecordAt(P::kRateB), t, values, &seed) * dt;
    }
    // No time is passed for the sizes, so the box is based on their maximum and not on the size at
    // this moment.
    const zk_float32 sx = FXGetParamMaximum(m_block->RecordAt(P::kSizeX), values) * particle->scale[0];
    const zk_float32 sy = FXGetParamMaximum(m_block->RecordAt(P::kSizeY), values) * particle->scale[1];
    const zk_float32 sz = FXGetParamMaximum(m_block->RecordAt(P::kSizeZ), values) * particle->scale[2];
    // Half the diagonal reaches the corners however the particle is turned. Sizes of 2, 2 and 1
    // give a diagonal of 3, so the box grows by 1.5.
    return FXBillboardAppearanceSupport::Grow(particle->bounds, 0.5f * std::sqrt(sx * sx + sy * sy + sz * sz));
}

void FXParticleAppearance_Distortion::ApplyMatrix(FXParticleDrawData*, const Matrix34&) {}

}  // namespace FFX
