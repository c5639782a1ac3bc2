/*
 * Supplies the geometry of one emission: matrices into particle space, biased polar angles, cone
 * velocities built around +Z, and the array positions they are written to. An emitter's velocity
 * starts as a length along +Z, is tilted by a polar angle, swung by an azimuth and then passed
 * through the direction matrix. Vectors are rows multiplied from the left, so a product applies
 * its left factor first and row 3 holds the translation. The functions keep no state between
 * calls.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterUtility.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXClusterEmitterUtilityDetail {

constexpr const char* kPath = "ApplicationLibrary/FFX/FXLibrary/Include_Local/FFX/Utility/FXEmitterUtility";
constexpr int kEmissionTypeLine = 87;

}  // namespace FXClusterEmitterUtilityDetail

// Either output may be null when the caller needs just one matrix. The position matrix does not
// depend on the emission type.
void FXComputeEmissionMatrices(Matrix44* position, Matrix44* direction, const Matrix34& placement,
                               const Matrix34& particleSpace, zk_int32 emissionType) {
    using namespace FXClusterEmitterUtilityDetail;
    Matrix44 w;
    Matrix44 s;
    Matrix44::FromMatrix34(&w, &placement);
    Matrix44::FromMatrix34(&s, &particleSpace);
    Matrix44 sInverse;
    Matrix44::InverseRigid(&sInverse, &s);
    Matrix44 p;
    w.Multiply(&p, &sInverse);
    Matrix44 r = sInverse;
    // Clearing the translation row leaves the turn from world to particle axes, which is what the
    // three world-based types need.
    r.row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 d;
    switch (emissionType) {
        case static_cast<zk_int32>(FXEmissionType::kLocal):
            d = p;
            break;
        case static_cast<zk_int32>(FXEmissionType::kWorldUp): {
            // With row vectors, +Z maps to (0, -sin, cos); at minus a quarter turn that is (0, 1,
            // 0), world up.
            Matrix44 turn;
            MatrixRotationX(&turn, -kEmitterHalfPi);
            turn.Multiply(&d, &r);
            break;
        }
        case static_cast<zk_int32>(FXEmissionType::kWorldDown): {
            Matrix44 turn;
            MatrixRotationX(&turn, kEmitterHalfPi);
            turn.Multiply(&d, &r);
            break;
        }
        case static_cast<zk_int32>(FXEmissionType::kWorld):
            d = r;
            break;
        default:
            ::ZKKR::Panic(kPath, kEmissionTypeLine, "invalid emission type.");
    }
    if (position != nullptr) *position = p;
    if (direction != nullptr) *direction = d;
}

// A half angle of 45 and a bias of 0.5 give a = 0.785, e = 0.5, k = -0.785 and o = 0.785. A draw
// of 0.25 becomes 0.5 after the power, hence an angle of 0.393, where an unbiased draw would run
// linearly from 0 to a. At a bias of 1 or -1 the exponent is 0, so draws above 0 all give angle 0
// or a.
FXAngleBias FXAngleBias::From(zk_float32 halfAngleDegrees, zk_float32 bias) {
    FXAngleBias b;
    b.a = halfAngleDegrees / 90.0f * kEmitterHalfPi;
    const bool gather = bias > 0.0f;
    b.e = gather ? 1.0f - bias : 1.0f + bias;
    b.k = gather ? -b.a : b.a;
    b.o = gather ? b.a : 0.0f;
    return b;
}

zk_float32 FXAngleBias::Angle(zk_float32 u) const { return ::ZKKR::FloatPow(u, e) * k + o; }

zk_float32 FXWrapAngle(zk_float32 angle) { return angle >= kEmitterPi ? angle - kEmitterTwoPi : angle; }

// A positive angle moves +Z towards -Y.
FXEmitterVector FXTurnAboutX(const FXEmitterVector& v, zk_float32 angle) {
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    // Rows (1, 0, 0), (0, c, s), (0, -s, c).
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// A positive angle moves +Z towards +X.
FXEmitterVector FXTurnAboutY(const FXEmitterVector& v, zk_float32 angle) {
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    // Rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

FXEmitterVector FXTurnAboutZ(const FXEmitterVector& v, zk_float32 angle) {
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    // Rows (c, s, 0), (-s, c, 0), (0, 0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

FXEmitterVector FXNormalizeEmitterVector(const FXEmitterVector& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also catches a NaN length, for which v is returned unchanged; a zero length
    // avoids the division.
    if (!(length > 0.0f)) return length == 0.0f ? FXEmitterVector{0.0f, 0.0f, 0.0f} : v;
    return {v.x / length, v.y / length, v.z / length};
}

// Works out to length times (sin theta sin phi, -sin theta cos phi, cos theta), so at phi 0 the
// tilt is towards -Y.
FXEmitterVector FXConeVector(zk_float32 length, zk_float32 theta, zk_float32 phi) {
    return FXTurnAboutZ(FXTurnAboutX({0.0f, 0.0f, length}, theta), phi);
}

FXEmitterVector FXTransformPoint(const Matrix44& m, const FXEmitterVector& v) {
    return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x + m.row[3].x,
            v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y + m.row[3].y,
            v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z + m.row[3].z};
}

FXEmitterVector FXTransformDirection(const Matrix44& m, const FXEmitterVector& v) {
    return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
            v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
            v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z};
}

void FXEmitConeDirection(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32 length, zk_float32 u, zk_float32 o,
                         zk_float32 e, zk_float32 k, zk_float32 w, const Matrix44& direction) {
    const zk_float32 theta = FXWrapAngle(::ZKKR::FloatPow(u, e) * k + o);
    // Maps w from [0, 1] to a full circle starting at -pi; w = 1 reaches pi and wraps back to -pi.
    const zk_float32 phi = FXWrapAngle(w * kEmitterTwoPi - kEmitterPi);
    const FXEmitterVector v = FXTransformDirection(direction, FXConeVector(length, theta, phi));
    *x = v.x;
    *y = v.y;
    *z = v.z;
}

// Reordering and negating components keeps the length and needs no trigonometry. (0, 0, 1) lands
// on the chosen axis, and an unknown face leaves v as it was.
bool FXTurnToFaceAxis(FXEmitterVector* v, zk_int32 face) {
    const FXEmitterVector c = *v;
    switch (face) {
        case 0: *v = {c.z, c.x, c.y}; return true;
        case 1: *v = {-c.z, c.x, c.y}; return true;
        case 2: *v = {c.x, c.z, c.y}; return true;
        case 3: *v = {c.x, -c.z, c.y}; return true;
        case 4: return true;
        case 5: *v = {c.x, c.y, -c.z}; return true;
        default: return false;
    }
}

// The seed is a by-value copy, so the evaluation cannot change the caller's word.
zk_float32 FXEvaluateEmitterRecord(const FXParamBlock* block, zk_uint32 offset, zk_float32 t,
                                   const zk_float32* values, zk_uint32 seed) {
    return FXEvaluateParam(block->RecordAt(offset), t, values, &seed);
}

zk_int32 FXEmitterBlockWord(const FXParamBlock* block, zk_uint32 offset) {
    return block->WordAt(offset);
}

// Index 0 of the result is particle first, so Write counts from the start of this emission. The
// caller must keep first plus its count inside the arrays.
FXEmitterSlots FXEmitterSlots::At(FXClusterDrawData* data, zk_int32 first) {
    return {data->arrays[FXClusterDrawData::kBirth] + first,     data->arrays[FXClusterDrawData::kX] + first,
            data->arrays[FXClusterDrawData::kY] + first,         data->arrays[FXClusterDrawData::kZ] + first,
            data->arrays[FXClusterDrawData::kVelocityX] + first, data->arrays[FXClusterDrawData::kVelocityY] + first,
            data->arrays[FXClusterDrawData::kVelocityZ] + first};
}

}  // namespace FFX
