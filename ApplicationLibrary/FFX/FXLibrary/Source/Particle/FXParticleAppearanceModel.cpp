/*
 * Builds the parameter block of a model particle from either of two list layouts and keeps the
 * particle's angles up to date. Both builders write the same type-61 layout, so Initialize and
 * Update need not know which list a block came from. Initialize sets the starting angles, and
 * Update then adds to them, so it has to run first. The size of the model itself comes from
 * GetBounds, which a derived class supplies.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

namespace FXParticleAppearanceModelDetail {

typedef FXParticleModelParams P;

// The scale range of a model axis: between 1 and the entry's value, whichever is lower first (a
// value that is not a number gives no range).
void ScaleRange(zk_float32 f, zk_float32* lo, zk_float32* hi) {
    *lo = std::min(1.0f, f);
    *hi = std::max(1.0f, f);
}

// Runtime values for an evaluation that has none: every runtime scale reads 1.
class UnitRuntimeValues {
public:
    // Up to 16 values need no allocation; a count of 17 fills the vector with 17 ones instead.
    explicit UnitRuntimeValues(zk_uint32 count) {
        if (count > kInline) m_more.assign(count, 1.0f);
        std::fill(m_inline, m_inline + kInline, 1.0f);
    }
    // The pointer leads into this object or its vector, so the object has to outlive each
    // evaluation that uses it.
    const zk_float32* Get() const { return m_more.empty() ? m_inline : m_more.data(); }

private:
    static constexpr zk_uint32 kInline = 16;
    zk_float32 m_inline[kInline];
    std::vector<zk_float32> m_more;
};

}  // namespace FXParticleAppearanceModelDetail

// Reads all entries first and writes the records and words afterwards, so the order of the writes
// can follow the block without changing the order of the reads.
void* FXBuildParticleModelParamBlock61(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceModelDetail;
    typedef FXParticleAppearance_Model A;
    FXBillboardParamWriter w(list, A::kRequiredEntries);
    if (!w.Ok()) return nullptr;
    // The entries are read in the file's order: a scalar entry with a range draws as it is read.
    const zk_float32 param28 = w.Float(28);
    const zk_int32 model = w.Int(0);
    const zk_int32 orientation = w.Int(21);
    const zk_int32 param8 = w.Int(8);
    // Lists with 33 entries or fewer have no entry 33 and get 1 here.
    const zk_int32 param33 = w.Count() > 33 ? w.Int(33) : 1;
    const zk_int32 param26 = w.Int(26);
    // This flag has to be known before the scales are read, because it decides whether entries 2,
    // 3, 5 and 6 are read at all.
    const zk_int32 uniform = w.Int(7);
    FXParam* scaleX = w.Value(1);
    const zk_float32 f4 = w.Float(4);
    FXParam* defaultFloat = FXParameterUtility::GetDefaultFloatParam();
    // With uniform scale the y and z slots still get a record, but Update sizes the model from x
    // alone.
    FXParam* scaleY = uniform != 0 ? defaultFloat : w.Value(2);
    const zk_float32 f5 = uniform != 0 ? 0.0f : w.Float(5);
    FXParam* scaleZ = uniform != 0 ? defaultFloat : w.Value(3);
    const zk_float32 f6 = uniform != 0 ? 0.0f : w.Float(6);
    const zk_int32 param10 = w.Int(10);
    const zk_int32 param11 = w.Int(11);
    const zk_int32 param12 = w.Int(12);
    const zk_float32 param14 = w.Float(14);
    const zk_float32 param27 = w.Float(27);
    FXParam* param13 = w.Value(13);
    FXParam* param18 = w.Value(18);
    FXParam* param15 = w.Value(15);
    // The starting angles are optional entries; shorter lists get the shared default record.
    FXParam* angleA = w.Count() > 31 ? w.Value(31) : defaultFloat;
    FXParam* angleB = w.Count() > 32 ? w.Value(32) : defaultFloat;
    FXParam* rateA = w.Value(22);
    FXParam* rateRangeA = w.Value(24);
    FXParam* rateB = w.Value(23);
    FXParam* rateRangeB = w.Value(25);
    FXParam* colour = w.Value(9);
    const zk_int32 param19 = w.Int(19);
    const zk_int32 param20 = w.Int(20);
    const zk_int32 param16 = w.Int(16);
    const zk_int32 param17 = w.Int(17);
    const zk_float32 param34 = w.Count() > 34 ? w.Float(34) : 0.0f;

    zk_float32 lo, hi;
    ScaleRange(f4, &lo, &hi);
    w.Ranged(P::kScaleX, scaleX, lo, hi);
    ScaleRange(f5, &lo, &hi);
    w.Ranged(P::kScaleY, scaleY, lo, hi);
    ScaleRange(f6, &lo, &hi);
    w.Ranged(P::kScaleZ, scaleZ, lo, hi);
    w.Record(P::kParam13, param13);
    w.Record(P::kParam18, param18);
    w.Record(P::kParam15, param15);
    w.Record(P::kAngleA, angleA);
    w.Record(P::kAngleB, angleB);
    // Each rate goes with its range entry into a single slot: entries 22 and 24 for A, 23 and 25
    // for B.
    w.Partner(P::kRateA, rateRangeA, rateA);
    w.Partner(P::kRateB, rateRangeB, rateB);
    // One colour entry fills four slots 8 bytes apart, with c choosing the component.
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);

    w.FloatWord(P::kParam28, param28);
    w.FloatWord(P::kReserved, 0.0f);
    w.Word(P::kModel, model);
    w.Word(P::kOrientation, orientation);
    w.Word(P::kParam8, param8);
    w.Word(P::kParam33, param33);
    w.Word(P::kParam26, param26);
    w.Word(P::kParam10, param10);
    w.Word(P::kParam11, param11);
    w.Word(P::kParam12, param12);
    w.FloatWord(P::kParam14, param14);
    w.FloatWord(P::kParam27, param27);
    w.Word(P::kParam16, param16);
    w.Word(P::kParam17, param17);
    w.Word(P::kParam19, param19);
    w.Word(P::kParam20, param20);
    w.FloatWord(P::kParam34, param34);
    w.Word(P::kUniformScale, uniform);
    return w.Build(P::kType, P::kFixedEnd, allocator, A::kSourcePath, A::kSizeCheckLine);
}

// Translates the shorter type-3 list into the type-61 layout. What the old list lacks is filled
// with default records or fixed words.
void* FXBuildParticleModelParamBlock3(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceModelDetail;
    typedef FXParticleAppearance_Model A;
    FXBillboardParamWriter w(list, A::kOlderRequiredEntries);
    if (!w.Ok()) return nullptr;
    const zk_float32 param8 = w.FloatOr(8, 0.0f);
    const zk_int32 model = w.Int(0);
    const zk_int32 orientation = w.Int(6);
    const zk_int32 param4 = w.Int(4);
    const zk_int32 param7 = w.Count() > 7 ? w.Int(7) : 0;
    // This layout has no range entries, so the scales are written as plain records.
    w.Record(P::kScaleX, w.Value(1));
    w.Record(P::kScaleY, w.Value(2));
    w.Record(P::kScaleZ, w.Value(3));
    // The older layout has no angles and no framework records: their slots stay empty.
    FXParam* empty = FXParameterUtility::GetDefaultFloatParam();
    for (const zk_uint32 at : {P::kParam13, P::kParam18, P::kParam15, P::kAngleA, P::kAngleB, P::kRateA, P::kRateB})
        w.Record(at, empty);
    FXParam* colour = w.Value(5);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);

    w.FloatWord(P::kParam28, param8);
    w.FloatWord(P::kReserved, 0.0f);
    w.Word(P::kModel, model);
    w.Word(P::kOrientation, orientation);
    // The slot names follow the entry numbers of the type-61 list, not of this one: here entry 4
    // goes to kParam8, entry 7 to kParam26 and entry 8 to kParam28.
    w.Word(P::kParam8, param4);
    // The same value the type-61 builder uses when its list has no entry 33.
    w.Word(P::kParam33, 1);
    w.Word(P::kParam26, param7);
    w.Word(P::kParam16, 1);
    w.Word(P::kParam17, 1);
    w.Word(P::kParam19, -1);
    w.Word(P::kParam20, -1);
    // Zero makes Update read all three scales, which this layout always supplies.
    w.Word(P::kUniformScale, 0);
    return w.Build(P::kType, P::kFixedEnd, allocator, A::kSourcePath, A::kOlderSizeCheckLine);
}

FXParticleAppearance_Model::~FXParticleAppearance_Model() = default;

bool FXParticleAppearance_Model::Initialize(const FXParticleDrawData* particle) {
    using namespace FXParticleAppearanceModelDetail;
    if (particle == nullptr) return false;
    // At birth there are no runtime values yet, so the array of ones is made as long as the
    // block's runtime count.
    const UnitRuntimeValues ones(m_block->runtimeCount);
    // A and B draw from one local state in this order; the particle's seed is not changed.
    zk_uint32 state = particle->seed;
    m_angleA = FXEvaluateParam(m_block->RecordAt(P::kAngleA), 0.0f, ones.Get(), &state);
    m_angleB = FXEvaluateParam(m_block->RecordAt(P::kAngleB), 0.0f, ones.Get(), &state);
    // In other modes the three birth angles are not touched and keep their initial 0.
    if (m_block->WordAt(P::kOrientation) != P::kOrientationAtBirth) return true;
    Matrix44 m;
    Matrix44::FromMatrix34(&m, &particle->world);
    Matrix44 turn;
    // The angles are taken in the order Y, X, Z, each measured after the turn before it was
    // applied to the local copy m, so the steps cannot be swapped. An x axis of (0, 0, -1) gives
    // atan2(-1, 0), which is -pi/2, and so a Y angle of pi/2. A positive scale on the axis cancels
    // in the ratio.
    m_birthAngleY = -std::atan2(m.row[0].z, m.row[0].x);
    MatrixRotationY(&turn, -m_birthAngleY);
    m.MultiplyInPlace(&turn);
    m_birthAngleX = std::atan2(m.row[1].z, m.row[1].y);
    MatrixRotationX(&turn, -m_birthAngleX);
    m.MultiplyInPlace(&turn);
    m_birthAngleZ = std::atan2(m.row[0].y, m.row[0].x);
    return true;
}

FXBounds FXParticleAppearance_Model::Update(FXParticleDrawData* particle, const zk_float32* values) {
    using namespace FXParticleAppearanceModelDetail;
    const zk_float32 t = particle->localTime;
    const zk_float32 dt = t - particle->previousLocalTime;
    zk_uint32 state = particle->seed;
    // A rate of 2 over a step of 0.1 adds 0.2. When the clock went back the step is negative and
    // the angle turns back.
    m_angleA += FXEvaluateParam(m_block->RecordAt(P::kRateA), t, values, &state) * dt;
    m_angleB += FXEvaluateParam(m_block->RecordAt(P::kRateB), t, values, &state) * dt;
    const zk_float32 sx = FXGetParamMaximum(m_block->RecordAt(P::kScaleX), values) * particle->scale[0];
    // Uniform scale copies x with the particle's x scale already in it, so scale[1] and scale[2]
    // have no effect. With maxima of 2 and a particle scale of (1, 3, 3), the result is 2, 2, 2
    // when uniform and 2, 6, 6 otherwise.
    zk_float32 sy = sx;
    zk_float32 sz = sx;
    if (m_block->WordAt(P::kUniformScale) == 0) {
        sy = FXGetParamMaximum(m_block->RecordAt(P::kScaleY), values) * particle->scale[1];
        sz = FXGetParamMaximum(m_block->RecordAt(P::kScaleZ), values) * particle->scale[2];
    }
    // The box is made afresh from the particle's world transform and does not start from
    // particle->bounds.
    FXBounds box = GetBounds(particle->world, sx, sy, sz);
    // Both corners leave here as points with w of 1, whatever GetBounds put there.
    box.minimum.w = 1.0f;
    box.maximum.w = 1.0f;
    return box;
}

}  // namespace FFX
