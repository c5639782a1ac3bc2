// What the eight cluster emitters share: the emission matrices of an emission type, the biased
// angle draw, the angle wrap, the cone direction, the turns of a cone velocity onto a face axis,
// and the small vector maths of one particle. Everything is O(1), allocation-free and reads only
// its arguments; broken internal values (an emission type outside 0 to 3) stop the program.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class XorShiftRandom;

namespace FFX {

struct FXClusterDrawData;
struct FXParamBlock;
struct FXParamRecord;

// How an emitter's local directions reach particle space.
enum class FXEmissionType : zk_int32 {
    kLocal = 0,      // carried by the placement's rotation and scale
    kWorldUp = 1,    // the emitter's +Z turned to world +Y, the placement's rotation ignored
    kWorldDown = 2,  // +Z turned to world -Y
    kWorld = 3,      // taken as a world direction
};
constexpr zk_int32 kEmissionTypeCount = 4;

// The box and equal-distance emitters' choice of emission type and cone axis.
enum class FXEmitType : zk_int32 {
    kFaceAxis = 0,
    kWorldUpAxis = 1,
    kWorldDownAxis = 2,
    kWorldAxis = 3,
    kPlusYAxis = 4,
    kMinusYAxis = 5,
    kPlusZAxis = 6,
};
constexpr zk_int32 kEmitTypeCount = 7;

// Faces and cone axes: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z.
constexpr zk_int32 kFacePlusY = 2;
constexpr zk_int32 kFaceMinusY = 3;
constexpr zk_int32 kFacePlusZ = 4;

constexpr zk_float32 kEmitterPi = 3.1415927f;
constexpr zk_float32 kEmitterTwoPi = 6.2831855f;
constexpr zk_float32 kEmitterHalfPi = 1.5707964f;

struct FXEmitterVector {
    zk_float32 x, y, z;
};

// position: a shape-local point to particle space (placement, then the inverse of the particle
// space); direction: a local direction to particle space by the emission type. Panics for a type
// outside 0 to 3 ("invalid emission type.").
void FXComputeEmissionMatrices(Matrix44* position, Matrix44* direction, const Matrix34& placement,
                               const Matrix34& particleSpace, zk_int32 emissionType);

// The angle-bias values of a half angle in degrees and a bias: angle = u^e x k + o lies in [0, a]
// for u in [0, 1], gathered towards 0 for a positive bias and towards a for a negative one.
struct FXAngleBias {
    zk_float32 a, e, k, o;
    static FXAngleBias From(zk_float32 halfAngleDegrees, zk_float32 bias);
    zk_float32 Angle(zk_float32 u) const;
};

// An angle of pi or more loses 2 pi once; smaller ones (negative too) stay.
zk_float32 FXWrapAngle(zk_float32 angle);

// (0, 0, length) turned about X by theta, then about Z by phi (row vectors).
FXEmitterVector FXConeVector(zk_float32 length, zk_float32 theta, zk_float32 phi);
// One velocity of length length at the biased polar angle of draw u and the azimuth of draw w,
// through the direction transform, into the three slots.
void FXEmitConeDirection(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32 length, zk_float32 u, zk_float32 o,
                         zk_float32 e, zk_float32 k, zk_float32 w, const Matrix44& direction);

// A cone velocity built around +Z turned onto the axis of a face (0 to 5); false for another
// value.
bool FXTurnToFaceAxis(FXEmitterVector* v, zk_int32 face);

// Row-vector products: the point (v, 1) and the direction (v, 0) through m.
FXEmitterVector FXTransformPoint(const Matrix44& m, const FXEmitterVector& v);
FXEmitterVector FXTransformDirection(const Matrix44& m, const FXEmitterVector& v);
// Turns about one axis, as the rotation matrices of the maths library do for row vectors.
FXEmitterVector FXTurnAboutX(const FXEmitterVector& v, zk_float32 angle);
FXEmitterVector FXTurnAboutY(const FXEmitterVector& v, zk_float32 angle);
FXEmitterVector FXTurnAboutZ(const FXEmitterVector& v, zk_float32 angle);
// v normalised (a zero vector stays zero).
FXEmitterVector FXNormalizeEmitterVector(const FXEmitterVector& v);

// One value record of an emitter block at time t with the runtime values and a seed word.
zk_float32 FXEvaluateEmitterRecord(const FXParamBlock* block, zk_uint32 offset, zk_float32 t,
                                   const zk_float32* values, zk_uint32 seed);
// A 32-bit field of an emitter block.
zk_int32 FXEmitterBlockWord(const FXParamBlock* block, zk_uint32 offset);

// The write positions of one emission: the seven arrays from index first.
struct FXEmitterSlots {
    zk_float32* birth;
    zk_float32* x;
    zk_float32* y;
    zk_float32* z;
    zk_float32* vx;
    zk_float32* vy;
    zk_float32* vz;
    static FXEmitterSlots At(FXClusterDrawData* data, zk_int32 first);
    void Write(zk_int32 i, zk_float32 t, const FXEmitterVector& position, const FXEmitterVector& velocity) const {
        birth[i] = t;
        x[i] = position.x;
        y[i] = position.y;
        z[i] = position.z;
        vx[i] = velocity.x;
        vy[i] = velocity.y;
        vz[i] = velocity.z;
    }
};

}  // namespace FFX
