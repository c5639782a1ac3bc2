/*
 * Places newborn particles on a disc, in a rectangle, or on or in a sphere, and gives each a
 * velocity and a birth time. For each shape, Register hands BuildParam and a create function to
 * the registry, and BuildParam leads to Convert, which turns numbered list entries into a
 * parameter block. Emit reads that block at the same offsets, so a change to the layout has to be
 * made in both. Emit works out the shape once per call, then draws position, speed and direction
 * for each particle from the thread's random generator.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterArea.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKFloatSelect.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterEmitterAreaDetail {

constexpr const char* kCirclePath = "Source/Particle/Impl/FXClusterEmitter_Circle";
constexpr const char* kSquarePath = "Source/Particle/Impl/FXClusterEmitter_Square";
constexpr const char* kSpherePath = "Source/Particle/Impl/FXClusterEmitter_Sphere";

bool IsEmissionType(zk_int32 value) { return value >= 0 && value < kEmissionTypeCount; }

// Copies the bytes instead of casting the pointer, so the read does not depend on alignment or
// aliasing rules. The offset must leave four bytes inside the block.
zk_float32 BlockFloat(const FXParamBlock* block, zk_uint32 offset) {
    zk_float32 value;
    std::memcpy(&value, block->Bytes() + offset, sizeof value);
    return value;
}

template <class Emitter>
void* BuildFrom(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator) {
    return Emitter::Convert(common, list, allocator);
}

}  // namespace FXClusterEmitterAreaDetail

void* FXClusterEmitter_Circle::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                       ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterEmitterAreaDetail;
    FXClusterEmitterConverter c(list, 11);
    c.Record(kRadius, c.Value(1));
    c.Record(kHalfAngle, c.Value(2));
    c.Record(kAngleBias, c.Value(3));
    c.Record(kSpeed, c.Value(4));
    c.FloatWord(kRadialBias, c.Float(9));
    // The bias and the distribution flag are stored as plain words, so unlike the records above
    // they cannot vary with time or runtime values.
    c.Word(kSimpleDistribution, c.IntOr(11, 1));
    const zk_int32 emissionType = c.Int(7);
    // File data must not reach the emission type's panic.
    if (!IsEmissionType(emissionType)) c.Fail();
    // Fail does not leave the method: the word is still stored, Build still runs, and its result
    // is what the caller gets.
    c.Word(kEmissionType, emissionType);
    c.Common(common, 5, 6, 10, 12, 8);
    return c.Build(kType, kFixedEnd, allocator, kCirclePath, kSizeCheckLine);
}

void* FXClusterEmitter_Circle::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                          ZKKR::ZKAllocator* allocator) {
    return FXClusterEmitterAreaDetail::BuildFrom<FXClusterEmitter_Circle>(common, list, allocator);
}

bool FXClusterEmitter_Circle::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_Circle>);
}

// The shape records are evaluated before the loop with a fixed last argument of 0, so one batch
// shares a radius, half angle and bias; only the speed is evaluated for each particle. Null data
// or a request of zero or less writes nothing and draws no random number.
zk_int32 FXClusterEmitter_Circle::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    using namespace FXClusterEmitterAreaDetail;
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const zk_float32 r = FXEvaluateEmitterRecord(b, kRadius, t, values, 0);
    const zk_float32 halfAngle = FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0);
    const FXAngleBias bias = FXAngleBias::From(halfAngle, biasValue);
    // Prepares q = u^eq * kq + oq for a random draw u. A bias of 0.5 gives eq 0.5, kq -1 and oq 1,
    // so u = 0.25 becomes 1 - 0.5 = 0.5; a bias of 0 leaves q = u. At 1 the exponent is 0 and q is
    // 0, the centre; at -1 q is 1, the rim. The clamp keeps the exponent from going negative.
    const zk_float32 rb = ::ZKKR::FloatClamp(BlockFloat(b, kRadialBias), -1.0f, 1.0f);
    const zk_float32 eq = rb > 0.0f ? 1.0f - rb : 1.0f + rb;
    const zk_float32 kq = rb > 0.0f ? -1.0f : 1.0f;
    const zk_float32 oq = rb > 0.0f ? 1.0f : 0.0f;
    const bool simple = FXEmitterBlockWord(b, kSimpleDistribution) != 0;
    Matrix44 position;
    Matrix44 direction;
    FXComputeEmissionMatrices(&position, &direction, data->world, data->reference,
                              FXEmitterBlockWord(b, kEmissionType));
    // Slot i stands for particle data->count + i; the count itself is not raised in this method.
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        const zk_float32 phi = random->GetFloatRange(-kEmitterPi, kEmitterPi);
        zk_float32 q = ::ZKKR::FloatPow(random->GetFloat(), eq) * kq + oq;
        // An evenly drawn radius crowds the centre, since area grows with its square. With a bias
        // of 0 the root corrects this: the quarter of draws below 0.25 ends inside half the
        // radius, which is a quarter of the disc.
        if (!simple) q = ::ZKKR::FloatPow(q, 0.5f);
        const FXEmitterVector p{q * r * ::ZKKR::FastCos(phi), q * r * ::ZKKR::FastSin(phi), 0.0f};
        const FXEmitterVector placed = FXTransformPoint(position, p);
        out.x[i] = placed.x;
        out.y[i] = placed.y;
        out.z[i] = placed.z;
        // A fresh random number for each particle lets the speed differ within a batch. The
        // generator is shared by the thread, so the number and order of draws in this loop decide
        // the values that follow.
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        FXEmitConeDirection(&out.vx[i], &out.vy[i], &out.vz[i], speed, u1, bias.o, bias.e, bias.k, u2, direction);
        out.birth[i] = t;
    }
    return requested;
}

void* FXClusterEmitter_Square::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                       ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterEmitterAreaDetail;
    FXClusterEmitterConverter c(list, 10);
    // Formats from 13 entries on give the height its own entry.
    const bool ownHeight = list != nullptr && list->headCount >= 13;
    FXParam* width = c.Value(1);
    c.Record(kWidth, width);
    // Entry 12 exists only from 13 entries on. Otherwise both records come from the same entry
    // and, being evaluated alike in Emit, give equal sides.
    c.Record(kHeight, ownHeight ? c.Value(12) : width);
    c.Record(kHalfAngle, c.Value(2));
    c.Record(kAngleBias, c.Value(3));
    c.Record(kCentreWeight, c.ValueOr(10, FXParameterUtility::GetDefaultFloatParam()));
    c.Record(kSpeed, c.Value(4));
    const zk_int32 emissionType = c.Int(7);
    // Emit passes the stored word to FXComputeEmissionMatrices without testing it again, so the
    // range is checked here.
    if (!IsEmissionType(emissionType)) c.Fail();
    c.Word(kEmissionType, emissionType);
    c.Common(common, 5, 6, 9, 11, 8);
    return c.Build(kType, kFixedEnd, allocator, kSquarePath, kSizeCheckLine);
}

void* FXClusterEmitter_Square::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                          ZKKR::ZKAllocator* allocator) {
    return FXClusterEmitterAreaDetail::BuildFrom<FXClusterEmitter_Square>(common, list, allocator);
}

bool FXClusterEmitter_Square::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_Square>);
}

zk_int32 FXClusterEmitter_Square::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    // The records hold full side lengths, and half of each is the reach from the centre: a width
    // of 4 draws x0 between -2 and 2.
    const zk_float32 hx = FXEvaluateEmitterRecord(b, kWidth, t, values, 0) * 0.5f;
    const zk_float32 hy = FXEvaluateEmitterRecord(b, kHeight, t, values, 0) * 0.5f;
    const zk_float32 halfAngle = FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0);
    const FXAngleBias bias = FXAngleBias::From(halfAngle, biasValue);
    // A weight above 1 would make the exponent negative and a draw of 0 an infinite factor: it
    // counts as 1 (all at the centre).
    const zk_float32 cw = ::ZKKR::FloatClamp(
        ::ZKKR::FloatMax(0.0f, FXEvaluateEmitterRecord(b, kCentreWeight, t, values, 0)), 0.0f, 1.0f);
    const zk_float32 ec = 1.0f - cw;
    Matrix44 position;
    Matrix44 direction;
    FXComputeEmissionMatrices(&position, &direction, data->world, data->reference,
                              FXEmitterBlockWord(b, kEmissionType));
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        const zk_float32 x0 = random->GetFloatRange(-hx, hx);
        const zk_float32 y0 = random->GetFloatRange(-hy, hy);
        // Pulls each coordinate towards the centre with its own draw. For u1 = 0.25 a weight of 0
        // gives the factor 0.75 and a weight of 0.5 gives 1 - 0.5 = 0.5; at weight 1 the exponent
        // is 0 and so is the factor. Since the factor varies even at weight 0, positions are
        // denser near the middle there too.
        const zk_float32 fx = 1.0f - ::ZKKR::FloatPow(u1, ec);
        const zk_float32 fy = 1.0f - ::ZKKR::FloatPow(u2, ec);
        const FXEmitterVector placed = FXTransformPoint(position, {fx * x0, fy * y0, 0.0f});
        out.x[i] = placed.x;
        out.y[i] = placed.y;
        out.z[i] = placed.z;
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        const zk_float32 u3 = random->GetFloat();
        const zk_float32 u4 = random->GetFloat();
        FXEmitConeDirection(&out.vx[i], &out.vy[i], &out.vz[i], speed, u3, bias.o, bias.e, bias.k, u4, direction);
        out.birth[i] = t;
    }
    return requested;
}

void* FXClusterEmitter_Sphere::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                       ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterEmitterAreaDetail;
    FXClusterEmitterConverter c(list, 10);
    c.Record(kRadius, c.Value(1));
    c.Record(kHalfAngle, c.Value(2));
    c.Record(kAngleBias, c.Value(3));
    c.Record(kSpeed, c.Value(4));
    c.Word(kFillVolume, c.Int(7));
    c.Word(kSimpleDistribution, c.IntOr(10, 1));
    c.Common(common, 5, 6, 9, 11, 8);
    return c.Build(kType, kFixedEnd, allocator, kSpherePath, kSizeCheckLine);
}

void* FXClusterEmitter_Sphere::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                          ZKKR::ZKAllocator* allocator) {
    return FXClusterEmitterAreaDetail::BuildFrom<FXClusterEmitter_Sphere>(common, list, allocator);
}

bool FXClusterEmitter_Sphere::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_Sphere>);
}

zk_int32 FXClusterEmitter_Sphere::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const zk_float32 halfAngle = FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0);
    const zk_float32 r = FXEvaluateEmitterRecord(b, kRadius, t, values, 0);
    const FXAngleBias bias = FXAngleBias::From(halfAngle, biasValue);
    const bool fill = FXEmitterBlockWord(b, kFillVolume) != 0;
    const bool simple = FXEmitterBlockWord(b, kSimpleDistribution) != 0;
    Matrix44 position;
    Matrix44 direction;
    // A sphere's block stores no emission type, so kLocal is fixed here.
    FXComputeEmissionMatrices(&position, &direction, data->world, data->reference,
                              static_cast<zk_int32>(FXEmissionType::kLocal));
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        // These four are drawn in every mode. The branches below add between none and three more,
        // so the two flags also change the random sequence for later particles.
        const zk_float32 alpha = random->GetFloatRange(0.0f, kEmitterPi);
        const zk_float32 beta = random->GetFloatRange(-kEmitterPi, kEmitterPi);
        const zk_float32 u = random->GetFloat();
        const zk_float32 psi = random->GetFloatRange(-kEmitterPi, kEmitterPi);
        FXEmitterVector n;
        zk_float32 s = 1.0f;
        if (simple) {
            n = FXConeVector(1.0f, alpha, beta);
            // Spreads the distance evenly along the radius, so about half of the particles lie
            // within half the radius, an eighth of the volume. Without fill, s stays 1 and they
            // start on the surface.
            if (fill) s = random->GetFloat();
        } else {
            const zk_float32 g1 = random->GetFloatRange(-kEmitterPi, kEmitterPi);
            const zk_float32 g2 = random->GetFloatRange(-kEmitterPi, kEmitterPi);
            Matrix44 turn = Matrix44::Identity();
            Quaternion::SetRotationRows(Quaternion::FromEuler(beta, g1, g2), &turn);
            n = FXTransformDirection(turn, FXTurnAboutX({0.0f, 0.0f, 1.0f}, alpha));
            // Volume grows with the cube of the radius, so the cube root fills it evenly: a draw
            // of 0.125 gives 0.5, and half the radius encloses an eighth of the volume.
            if (fill) s = ::ZKKR::FloatPow(random->GetFloat(), 0.33333334f);
        }
        const FXEmitterVector placed = FXTransformPoint(position, {r * s * n.x, r * s * n.y, r * s * n.z});
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        // The side axis is not perpendicular to n in general, and the half angle enters theta a
        // second time; both are how this emitter has always shaped its cones.
        Vector4 side;
        // Divides by the first component that is not zero, in the order z, y, x; the last branch
        // relies on n not being the zero vector. For n = (0.6, 0, 0.8) side is (-0.6, 0, 1.25).
        if (n.z != 0.0f) {
            side = {-n.x, -n.y, 1.0f / n.z, 0.0f};
        } else if (n.y != 0.0f) {
            side = {-n.x, 1.0f / n.y, -n.z, 0.0f};
        } else {
            side = {1.0f / n.x, -n.y, -n.z, 0.0f};
        }
        const zk_float32 theta = bias.Angle(u) * bias.a;
        Matrix44 tilt;
        Matrix44::FromAxisAngleNormalised(&tilt, &side, theta);
        const Vector4 axis{n.x, n.y, n.z, 0.0f};
        Matrix44 spin;
        Matrix44::FromAxisAngle(&spin, &axis, psi);
        FXEmitterVector v{n.x * speed, n.y * speed, n.z * speed};
        // The tilt has to come first. Until then v lies along n, and a spin about n would leave it
        // unchanged, so in the other order psi would have no effect on the direction.
        v = FXTransformDirection(spin, FXTransformDirection(tilt, v));
        out.Write(i, t, placed, FXTransformDirection(direction, v));
    }
    return requested;
}

}  // namespace FFX
