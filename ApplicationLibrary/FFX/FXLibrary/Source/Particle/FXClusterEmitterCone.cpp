/*
 * Builds parameter blocks for three cluster emitters whose particles all start at one point, the
 * apex, and gives them velocities spread around +Z. Convert checks the emission type and stores
 * the records at the offsets Emit reads back; two of the emitters share one block layout. Emit
 * sets up the angle biases and an ApexFrame once per call, then draws a speed and two numbers per
 * particle. The shapes differ in how those two numbers become a direction: a round cone, two
 * independent angles, or a round cone squeezed along one axis. No state is kept here between
 * calls.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterCone.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKFloatSelect.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterEmitterConeDetail {

constexpr const char* kConePath = "Source/Particle/Impl/FXClusterEmitter_Cone";
constexpr const char* kPyramidPath = "Source/Particle/Impl/FXClusterEmitter_FoursidedPyramid";
constexpr const char* kEllipticPath = "Source/Particle/Impl/FXClusterEmitter_EllipticCone";
constexpr zk_float32 kHalfPi = 1.5707963705062866f;

// Guards the value that Convert stores, since Emit hands it unchecked to
// FXComputeEmissionMatrices.
bool IsEmissionType(zk_int32 value) { return value >= 0 && value < kEmissionTypeCount; }

// The biased draw of a signed draw r in [-1, 1): |r|^e keeps the draw's sign, so a negative draw
// mirrors a positive one instead of giving no real power.
zk_float32 SignedBiasedAngle(const FXAngleBias& bias, zk_float32 r) {
    // The offset is added after the sign, so it shifts both halves the same way and is not
    // mirrored. With e = 2, k = 0.4 and o = 0, a draw of -0.5 gives -0.25 * 0.4 = -0.1.
    return ::ZKKR::FloatSign(r) * ::ZKKR::FloatPow(std::fabs(r), bias.e) * bias.k + bias.o;
}

// The fast arc cosine of a unit vector's cosine to the pole; rounding may leave the cosine a
// hair outside [-1, 1], where the series has no value.
zk_float32 AngleToPole(zk_float32 cosine) { return ::ZKKR::FastAcos(::ZKKR::FloatClamp(cosine, -1.0f, 1.0f)); }

// What every apex emitter does before its particles: the matrices and the apex.
struct ApexFrame {
    Matrix44 position;
    Matrix44 direction;
    FXEmitterVector apex;
    // Dereferences data, so it may be built only after Emit's null check.
    ApexFrame(const FXClusterDrawData* data, zk_int32 emissionType) {
        FXComputeEmissionMatrices(&position, &direction, data->world, data->reference, emissionType);
        // A Matrix44 holds its translation in row 3, unlike the w column of a Matrix34. Reading it
        // gives the transformed origin, so no point has to be transformed per particle. It must
        // follow the call above, which fills the matrix.
        apex = {position.row[3].x, position.row[3].y, position.row[3].z};
    }
};

}  // namespace FXClusterEmitterConeDetail

void* FXClusterEmitter_Cone::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                     ZKKR::ZKAllocator* allocator) {
    FXClusterEmitterConverter c(list, 9);
    c.Record(kHalfAngle, c.Value(1));
    c.Record(kAngleBias, c.Value(2));
    c.Record(kSpeed, c.Value(3));
    const zk_int32 emissionType = c.Int(6);
    // File data must not reach the emission type's panic.
    if (!FXClusterEmitterConeDetail::IsEmissionType(emissionType)) c.Fail();
    // Stored as it comes from the list: these emitters have no emit type that would be mapped to
    // an emission type and an axis.
    c.Word(kEmissionType, emissionType);
    c.Common(common, 4, 5, 8, 9, 7);
    return c.Build(kType, kFixedEnd, allocator, FXClusterEmitterConeDetail::kConePath, kSizeCheckLine);
}

void* FXClusterEmitter_Cone::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                        ZKKR::ZKAllocator* allocator) {
    return Convert(common, list, allocator);
}

bool FXClusterEmitter_Cone::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_Cone>);
}

// Fills the requested number of slots after data->count without looking at the capacity, so the
// caller must have made sure of the room. It leaves the count alone and returns the number
// written.
zk_int32 FXClusterEmitter_Cone::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const FXAngleBias bias = FXAngleBias::From(FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0),
                                               FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0));
    const FXClusterEmitterConeDetail::ApexFrame frame(data, FXEmitterBlockWord(b, kEmissionType));
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        // A fresh random number per particle lets the speed vary within a batch, while the angles
        // above are evaluated with 0 and shared by it.
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        // Takes the parts of the bias one by one and writes the velocity straight into the slot
        // arrays, so position and birth time have to be filled in separately below.
        FXEmitConeDirection(&out.vx[i], &out.vy[i], &out.vz[i], speed, u1, bias.o, bias.e, bias.k, u2,
                            frame.direction);
        out.x[i] = frame.apex.x;
        out.y[i] = frame.apex.y;
        out.z[i] = frame.apex.z;
        out.birth[i] = t;
    }
    return requested;
}

// Serves both two-angle emitters: their blocks have the same layout and differ in the type number
// and the path given to Build. A changed offset or entry number therefore affects both of them.
void* FXTwoAngleEmitterLayout::Convert(zk_int32 type, const char* sourcePath, FXClusterCommonParams* common,
                                       const FXParamList* list, ZKKR::ZKAllocator* allocator) {
    FXClusterEmitterConverter c(list, 10);
    c.Record(kHalfAngleX, c.Value(1));
    c.Record(kHalfAngleY, c.Value(2));
    c.Record(kAngleBias, c.Value(3));
    c.Record(kSpeed, c.Value(4));
    const zk_int32 emissionType = c.Int(8);
    if (!FXClusterEmitterConeDetail::IsEmissionType(emissionType)) c.Fail();
    c.Word(kEmissionType, emissionType);
    c.Common(common, 5, 6, 7, 10, 9);
    return c.Build(type, kFixedEnd, allocator, sourcePath, kSizeCheckLine);
}

void* FXClusterEmitter_FoursidedPyramid::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                                 ZKKR::ZKAllocator* allocator) {
    return FXTwoAngleEmitterLayout::Convert(kType, FXClusterEmitterConeDetail::kPyramidPath, common, list, allocator);
}

void* FXClusterEmitter_FoursidedPyramid::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                                    ZKKR::ZKAllocator* allocator) {
    return Convert(common, list, allocator);
}

bool FXClusterEmitter_FoursidedPyramid::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_FoursidedPyramid>);
}

// Draws the turns about X and Y independently, which gives the spread four sides instead of a
// round edge. As in the cone, the caller must have room for the requested number.
zk_int32 FXClusterEmitter_FoursidedPyramid::Emit(FXClusterDrawData* data, const zk_float32* values,
                                                 zk_int32 requested) {
    using L = FXTwoAngleEmitterLayout;
    using FXClusterEmitterConeDetail::kHalfPi;
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const zk_float32 hx = FXEvaluateEmitterRecord(b, L::kHalfAngleX, t, values, 0);
    const zk_float32 hy = FXEvaluateEmitterRecord(b, L::kHalfAngleY, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, L::kAngleBias, t, values, 0);
    // One bias value shapes both axes; the half angles are what sets them apart.
    const FXAngleBias bx = FXAngleBias::From(hx, biasValue);
    const FXAngleBias by = FXAngleBias::From(hy, biasValue);
    const FXClusterEmitterConeDetail::ApexFrame frame(data, FXEmitterBlockWord(b, L::kEmissionType));
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        const zk_float32 speed = FXEvaluateEmitterRecord(b, L::kSpeed, t, values, random->Next());
        const zk_float32 r1 = random->GetFloatRange(-1.0f, 1.0f);
        const zk_float32 r2 = random->GetFloatRange(-1.0f, 1.0f);
        // The draws are signed so that particles fall on both sides of the axis; a draw from 0 to
        // 1 would cover one side.
        const zk_float32 angX = FXWrapAngle(FXClusterEmitterConeDetail::SignedBiasedAngle(bx, r1));
        const zk_float32 angY = FXWrapAngle(FXClusterEmitterConeDetail::SignedBiasedAngle(by, r2));
        // How far each turn is from a right angle, whichever its sign: 1.2 and -1.2 both give
        // about 0.37.
        const zk_float32 dx = std::fabs(std::fabs(angX) - kHalfPi);
        const zk_float32 dy = std::fabs(std::fabs(angY) - kHalfPi);
        FXEmitterVector v{0.0f, 0.0f, 1.0f};
        // The turn nearer to a right angle goes last. A quarter turn about X puts +Z on the Y
        // axis, where a following turn about Y does nothing and angY would be lost. With angX =
        // 1.2 and angY = 0.3, dx is about 0.37 and dy about 1.27, so Y is turned first. A tie
        // turns X first.
        if (dy > dx) {
            v = FXTurnAboutX(FXTurnAboutY(v, angY), angX);
        } else {
            v = FXTurnAboutY(FXTurnAboutX(v, angX), angY);
        }
        // Removes the rounding of the two turns, so that the length of the scaled vector is the
        // speed.
        v = FXNormalizeEmitterVector(v);
        v = FXTransformDirection(frame.direction, {v.x * speed, v.y * speed, v.z * speed});
        out.Write(i, t, frame.apex, v);
    }
    return requested;
}

void* FXClusterEmitter_EllipticCone::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                             ZKKR::ZKAllocator* allocator) {
    return FXTwoAngleEmitterLayout::Convert(kType, FXClusterEmitterConeDetail::kEllipticPath, common, list,
                                            allocator);
}

void* FXClusterEmitter_EllipticCone::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                                ZKKR::ZKAllocator* allocator) {
    return Convert(common, list, allocator);
}

bool FXClusterEmitter_EllipticCone::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_EllipticCone>);
}

// Draws a direction in a round cone as wide as the larger half angle, then turns it towards the
// pole in the narrower plane by the ratio of the two angles. The caller must have room for the
// requested number.
zk_int32 FXClusterEmitter_EllipticCone::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    using L = FXTwoAngleEmitterLayout;
    using FXClusterEmitterConeDetail::kHalfPi;
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const zk_float32 hx = FXEvaluateEmitterRecord(b, L::kHalfAngleX, t, values, 0);
    const zk_float32 hy = FXEvaluateEmitterRecord(b, L::kHalfAngleY, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, L::kAngleBias, t, values, 0);
    const FXAngleBias bx = FXAngleBias::From(hx, biasValue);
    const FXAngleBias by = FXAngleBias::From(hy, biasValue);
    // Equal angles count as Y major; the ratio is then 1 and the squeeze vanishes.
    const bool xMajor = by.a < bx.a;
    const FXAngleBias& major = xMajor ? bx : by;
    // Both half angles 0 leave nothing to squeeze: the ratio is 1 rather than 0 / 0.
    const zk_float32 majorAngle = xMajor ? bx.a : by.a;
    const zk_float32 minorAngle = xMajor ? by.a : bx.a;
    const zk_float32 ratio = majorAngle != 0.0f ? minorAngle / majorAngle : 1.0f;
    const FXClusterEmitterConeDetail::ApexFrame frame(data, FXEmitterBlockWord(b, L::kEmissionType));
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        const zk_float32 speed = FXEvaluateEmitterRecord(b, L::kSpeed, t, values, random->Next());
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        // The major axis's bias alone shapes the draw; the minor one enters through the ratio.
        const zk_float32 theta = FXWrapAngle(major.Angle(u1));
        const zk_float32 phi = FXWrapAngle(u2 * kEmitterTwoPi - kEmitterPi);
        FXEmitterVector v = FXConeVector(1.0f, theta, phi);
        // Beyond a quarter turn the vector lies nearer to -Z, so the squeeze is measured from that
        // pole. Without this, alpha would be taken from the far pole and come out too large.
        const zk_float32 poleZ = std::fabs(theta) <= kHalfPi ? 1.0f : -1.0f;
        if (xMajor) {
            // Dropping y leaves the lean within the XZ plane, which is the part a turn about Y can
            // change. The other branch does the same with x and a turn about X.
            const FXEmitterVector w = FXNormalizeEmitterVector({v.x, 0.0f, v.z});
            const zk_float32 alpha = FXClusterEmitterConeDetail::AngleToPole(w.z * poleZ);
            // The part of the lean to take away. With half angles 0.8 and 0.4 the ratio is 0.5, so
            // a lean of 0.6 is turned back by 0.3 and 0.3 remains. At the pole alpha is about 0
            // and the vector hardly moves.
            const zk_float32 delta = std::fabs(alpha) - std::fabs(alpha * ratio);
            // phi tells which side of the pole the vector leans to, and so which way to turn. This
            // relies on how FXConeVector lays out its azimuth, as does the test on phi in the
            // other branch; a change there must be carried over to both.
            const zk_float32 gamma = ::ZKKR::FloatSign(-phi * poleZ) * delta;
            v = FXTurnAboutY(v, gamma);
        } else {
            const FXEmitterVector w = FXNormalizeEmitterVector({0.0f, v.y, v.z});
            const zk_float32 alpha = FXClusterEmitterConeDetail::AngleToPole(w.z * poleZ);
            const zk_float32 delta = std::fabs(alpha) - std::fabs(alpha * ratio);
            const zk_float32 gamma = std::fabs(phi) <= kHalfPi ? -delta : delta;
            v = FXTurnAboutX(v, gamma);
        }
        // The vector was built with length 1 and the speed is applied here, after the squeeze,
        // because the angle steps above work on the direction alone.
        v = FXNormalizeEmitterVector(v);
        v = FXTransformDirection(frame.direction, {v.x * speed, v.y * speed, v.z * speed});
        out.Write(i, t, frame.apex, v);
    }
    return requested;
}

}  // namespace FFX
