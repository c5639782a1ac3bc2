/*
 * Scatters children of one effect over a shape: a cone of directions, a disc, a rectangle, a
 * sphere, a box's faces, or a box moved along the instance's path. Each pattern calls Begin, which
 * fills a Frame or ends the run, then reads its entries from index 1 up once per run. For each
 * child it draws from the thread's generator and hands a placement to Create. The helpers share
 * that generator, so the order of draws is part of the result. Only the path pattern keeps data on
 * the instance between runs.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPatternActions.h"

#include <algorithm>
#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {
namespace FXPatternActions {

namespace Detail {

// A quarter turn in radians. Angles in the lists are in degrees, and multiplying by kH / 90
// converts them: 45 becomes about 0.785.
constexpr zk_float32 kH = 1.5707964f;
constexpr zk_float32 kP = 3.1415927f;
// A path step no longer than this counts as standing still.
constexpr zk_float32 kStill = 1.1920929e-7f;

// The effect every child is made of, and what creates it.
struct Frame {
    FXBasicActionHandler* self = nullptr;
    FXEffectInstance* instance = nullptr;
    // Its id is not 0 once Begin has answered true.
    FXCommandValue effect;
    // Borrowed from the calling thread, so a Frame must stay on the thread that filled it.
    XorShiftRandom* random = nullptr;
};

// False (nothing to do) when the root's chaining is off, there is no run argument or it names no
// effect.
bool Begin(FXBasicActionHandler* self, FXEffectInstance* instance, void* run, Frame* frame) {
    // The switch is read on the root, so one flag governs the whole tree of instances below it.
    if (instance == nullptr || instance->root == nullptr || instance->root->chainEnabled == 0) return false;
    // A run argument of another kind (a count record) names no effect.
    const FXParam* effect = GetRunEffect(run);
    if (effect == nullptr || self->GetManager() == nullptr) return false;
    // The parameter is resolved for this instance first and then read, so one run argument can
    // name different effects for different instances.
    frame->effect = ReadEffectParam(effect->Resolve(instance), instance);
    if (frame->effect.id == 0) return false;
    frame->self = self;
    frame->instance = instance;
    frame->random = GetThreadRandom();
    return true;
}

// The single exit through which the patterns create children; only the placement and the two
// relative flags differ from call to call. With a flag false, that part of the placement is not
// meant relative to the creating instance.
void Create(const Frame& frame, const PosQuat& placement, bool positionRelative, bool rotationRelative) {
    // The manager ignores its 32-bit word and the extra list has no 32-bit form: 0 goes instead.
    frame.self->GetManager()->CreateInstance(static_cast<zk_int32>(frame.effect.id), frame.effect.params, &placement,
                                             0u, frame.instance, false, 0, 0, positionRelative, rotationRelative,
                                             true, nullptr, nullptr);
}

zk_int32 Count(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance) {
    // The cap bounds the work of one run whatever the data says. Zero and negative counts pass
    // through and simply give a loop without a pass.
    return std::min(ReadIntNow(params, index, instance), kMaxChildrenPerRun);
}

// An optional entry: present only when the list is longer than index.
bool Has(const FXParamList* params, zk_int32 index) { return params != nullptr && params->count > index; }

// Skews a draw u between 0 and 1. At e = 0 it stays u; a positive e pulls it towards 0 and a
// negative e towards 1. For u = 0.81, e = 0.5 gives 1 - 0.9 = 0.1, while e = -0.5 gives 0.9. At
// the ends, e = 1 gives 0 and e = -1 gives 1.
zk_float32 Bias(XorShiftRandom* random, zk_float32 e) {
    const zk_float32 u = random->GetFloat();
    return e > 0.0f ? 1.0f - std::pow(u, 1.0f - e) : std::pow(u, e + 1.0f);
}

// Half angles from effect data are unbounded and the children's rotations must stay unit: the
// library's polynomial (fitted on [-pi, pi], 1 % off in length at worst) would not do here.
Vector4 AboutX(zk_float32 angle) { return {std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)}; }
Vector4 AboutY(zk_float32 angle) { return {0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)}; }
Vector4 AboutZ(zk_float32 angle) { return {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)}; }

// The cone rotation for the bias draw t and the angle A (degrees): qθ × qφ; no φ drawn at θ = 0.
struct Cone {
    zk_float32 theta;
    zk_float32 phi;
    Vector4 rotation;
};
// Theta is the share t of the full angle, in radians: t = 0.5 with 60 degrees gives 0.5236, which
// is 30 degrees. Phi then picks the side the lean points to. Skipping its draw also shifts every
// later number the generator yields, so removing the test would change existing patterns.
Cone ConeRotation(XorShiftRandom* random, zk_float32 t, zk_float32 angle) {
    Cone c;
    c.theta = t * kH * angle / 90.0f;
    c.phi = c.theta == 0.0f ? 0.0f : random->GetFloatRange(-kP, kP);
    c.rotation = Quaternion::Multiply(AboutX(c.theta), AboutZ(c.phi));
    return c;
}

// Applies the orientation mode; answers the rotation-relative flag.
bool ApplyOrientationMode(zk_int32 mode, Vector4* rotation) {
    // Mode 0 and unknown modes keep the rotation relative to the instance. Modes 1 and 2 add a
    // quarter turn about X, backwards or forwards, and make the result absolute. Mode 3 makes it
    // absolute without a turn.
    switch (mode) {
        case 0:
            return true;
        case 1:
            *rotation = Quaternion::Multiply(*rotation, AboutX(-kH));
            return false;
        case 2:
            *rotation = Quaternion::Multiply(*rotation, AboutX(kH));
            return false;
        case 3:
            return false;
        default:
            return true;
    }
}

// The face numbers match FacePosition: 0 and 1 are the -y and +y sides, 2 and 3 the -z and +z
// sides, 4 and 5 the -x and +x sides. Face 3 needs no turn and falls to the default. Both switches
// have to change together if the numbering does.
Vector4 FaceRotation(zk_int32 face) {
    switch (face) {
        case 0:
            return Quaternion::FromEuler(kH, 0.0f, 0.0f);
        case 1:
            return Quaternion::FromEuler(-kH, 0.0f, 0.0f);
        case 2:
            return Quaternion::FromEuler(kP, 0.0f, 0.0f);
        case 4:
            return Quaternion::FromEuler(0.0f, -kH, 0.0f);
        case 5:
            return Quaternion::FromEuler(0.0f, kH, 0.0f);
        default:
            return Quaternion::FromEuler(0.0f, 0.0f, 0.0f);
    }
}

// The base rotation of the face mode for the drawn face; answers the rotation-relative flag.
bool FaceModeRotation(zk_int32 mode, zk_int32 face, Vector4* base) {
    // Modes 1 to 3 use one fixed base for every child and answer false; modes 4 to 6 use the same
    // three bases but answer true. Mode 5, for example, takes the base of face 0 and stays
    // relative. Other modes follow the face that was drawn.
    switch (mode) {
        case 1:
        case 4:
            *base = FaceRotation(1);
            return mode == 4;
        case 2:
        case 5:
            *base = FaceRotation(0);
            return mode == 5;
        case 3:
        case 6:
            *base = FaceRotation(3);
            return mode == 6;
        default:
            *base = FaceRotation(face);
            return true;
    }
}

// The draws r1 and r2 run across the face, and d runs along its normal from the centre (0) to the
// face (1). With half sizes (1, 2, 3), face 1, r1 = 0.5, r2 = -1 and d = 1 the point is (0.5, 2,
// -3).
Vector4 FacePosition(zk_int32 face, const Vector4& half, zk_float32 r1, zk_float32 r2, zk_float32 d) {
    switch (face) {
        case 0:
            return {r1 * half.x, -d * half.y, r2 * half.z, 0.0f};
        case 1:
            return {r1 * half.x, d * half.y, r2 * half.z, 0.0f};
        case 2:
            return {r1 * half.x, r2 * half.y, -d * half.z, 0.0f};
        case 3:
            return {r1 * half.x, r2 * half.y, d * half.z, 0.0f};
        case 4:
            return {-d * half.x, r1 * half.y, r2 * half.z, 0.0f};
        default:
            return {d * half.x, r1 * half.y, r2 * half.z, 0.0f};
    }
}

// One child on a box face: its local position and rotation, and the rotation-relative flag.
struct BoxDraw {
    Vector4 position;
    Vector4 rotation;
    bool rotationRelative;
};
// Draws in a fixed order: bias, face, phi, r1, r2 and, if asked for, the depth. The face is drawn
// in every mode, because the position needs it even when the base rotation is fixed.
BoxDraw DrawOnBox(XorShiftRandom* random, const Vector4& size, zk_float32 angle, zk_float32 e, bool depth,
                  zk_int32 faceMode) {
    const zk_float32 t = Bias(random, e);
    // Each face is equally likely whatever its area, so a small face of a flat box gets as many
    // children as a large one.
    const zk_int32 face = static_cast<zk_int32>(random->NextInRange(0, 5));
    const Cone cone = ConeRotation(random, t, angle);
    Vector4 base;
    BoxDraw draw;
    draw.rotationRelative = FaceModeRotation(faceMode, face, &base);
    const Vector4 half{size.x / 2.0f, size.y / 2.0f, size.z / 2.0f, 0.0f};
    const zk_float32 r1 = random->GetFloatRange(-1.0f, 1.0f);
    const zk_float32 r2 = random->GetFloatRange(-1.0f, 1.0f);
    // Without depth the child sits exactly on the face, and no number is drawn for it.
    const zk_float32 d = depth ? random->GetFloat() : 1.0f;
    draw.position = FacePosition(face, half, r1, r2, d);
    draw.rotation = Quaternion::Multiply(cone.rotation, base);
    return draw;
}

PosQuat Placement(const Vector4& position, const Vector4& rotation) {
    PosQuat p;
    // The w of the incoming vector is ignored and set to 1, so callers may leave theirs at 0.
    p.position = {position.x, position.y, position.z, 1.0f};
    p.rotation = rotation;
    return p;
}

// sign(r)·|r|^k: a negative draw keeps its side instead of becoming not-a-number.
zk_float32 SignedPower(zk_float32 r, zk_float32 k) {
    // For example, r = -0.25 with k = 0.5 gives -0.5, where a plain power of a negative base would
    // not be a number.
    const zk_float32 magnitude = std::pow(std::fabs(r), k);
    return std::signbit(r) ? -magnitude : magnitude;
}

// Never answers 0; a negative zero counts as negative.
zk_float32 SignOf(zk_float32 v) { return std::signbit(v) ? -1.0f : 1.0f; }

Vector4 Normalised3(zk_float32 x, zk_float32 y, zk_float32 z) {
    const zk_float32 length = std::sqrt(x * x + y * y + z * z);
    // A zero vector stays zero, which avoids dividing by a zero length.
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {x / length, y / length, z / length, 0.0f};
}

}  // namespace Detail

// Finds an axis at right angles to the unit vector d. For d = (0.6, 0, 0.8) it gives (-0.6, 0,
// 0.45), and the dot product is -0.36 + 0.36 = 0. The result is in general not of unit length, and
// the construction relies on d having length 1.
Vector4 GetTiltAxis(const Vector4& d) {
    // With d.y = d.z = 0 the rule's x fallback points along d itself: no tilt at all.
    Vector4 axis{0.0f, 1.0f, 0.0f, 0.0f};
    if (d.z != 0.0f) {
        axis = {-d.x, -d.y, 1.0f / d.z - d.z, 0.0f};
    } else if (d.y != 0.0f) {
        // The same construction within the xy plane, for when d.z is 0 and cannot be divided by.
        axis = {-d.x, 1.0f / d.y - d.y, 0.0f, 0.0f};
    }
    const zk_float32 length2 = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // For d along z or y the formula collapses to a zero vector, and a tiny component can overflow
    // the square. Both cases go to the fixed axes below.
    if (length2 > 1e-12f && std::isfinite(length2)) return axis;
    // A direction mostly along y takes X, any other takes Y, so the fallback is never parallel to
    // the main axis: (0, 1, 0) gives X and (0, 0, 1) gives Y.
    if (std::fabs(d.y) > std::fabs(d.x) && std::fabs(d.y) > std::fabs(d.z)) return {1.0f, 0.0f, 0.0f, 0.0f};
    return {0.0f, 1.0f, 0.0f, 0.0f};
}

// Places every child at the instance's own position and varies only the rotation. The settings are
// read before the loop, so all children of a run share them.
zk_int32 Cone(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 angle = ReadFloatNow(params, 1, instance);
    const zk_float32 e = ReadFloatNow(params, 2, instance);
    const zk_int32 count = D::Count(params, 3, instance);
    const zk_int32 mode = ReadIntNow(params, 4, instance);
    for (zk_int32 i = 0; i < count; ++i) {
        // The bias number is drawn before phi, because the argument is evaluated before
        // ConeRotation starts.
        Vector4 rotation = D::ConeRotation(frame.random, D::Bias(frame.random, e), angle).rotation;
        const bool relative = D::ApplyOrientationMode(mode, &rotation);
        D::Create(frame, D::Placement({0.0f, 0.0f, 0.0f, 0.0f}, rotation), true, relative);
    }
    return 0;
}

// Lays the children out in the local xy plane at radius r and angle psi. The lean of a child is
// drawn independently of its place, with its own bias e1.
zk_int32 Disc(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 radius = ReadFloatNow(params, 1, instance);
    const zk_float32 angle = ReadFloatNow(params, 2, instance);
    const zk_float32 e1 = ReadFloatNow(params, 3, instance);
    const zk_float32 e2 = ReadFloatNow(params, 4, instance);
    const zk_int32 count = D::Count(params, 5, instance);
    const zk_int32 mode = ReadIntNow(params, 6, instance);
    // A list without entry 7 behaves as if it held 1.
    const zk_int32 evenArea = D::Has(params, 7) ? ReadIntNow(params, 7, instance) : 1;
    XorShiftRandom* random = frame.random;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 t1 = D::Bias(random, e1);
        zk_float32 t2 = D::Bias(random, e2);
        const D::Cone cone = D::ConeRotation(random, t1, angle);
        const zk_float32 psi = random->GetFloatRange(-D::kP, D::kP);
        // A value of 0 takes the square root of the radius share, turning 0.25 into 0.5, which
        // spreads an unbiased draw evenly over the area. Any other value keeps the share linear,
        // which crowds children towards the centre.
        if (evenArea == 0) t2 = std::pow(t2, 0.5f);
        const zk_float32 r = radius * t2;
        Vector4 rotation = cone.rotation;
        const bool relative = D::ApplyOrientationMode(mode, &rotation);
        zk_float32 sine = 0.0f;
        zk_float32 cosine = 0.0f;
        FXSinCos(&sine, &cosine, psi);
        D::Create(frame, D::Placement({r * cosine, r * sine, 0.0f, 0.0f}, rotation), true, relative);
    }
    return 0;
}

zk_int32 Rectangle(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 width = ReadFloatNow(params, 1, instance);
    const zk_float32 angle = ReadFloatNow(params, 2, instance);
    const zk_float32 e1 = ReadFloatNow(params, 3, instance);
    const zk_float32 e2 = ReadFloatNow(params, 4, instance);
    const zk_int32 count = D::Count(params, 5, instance);
    const zk_int32 mode = ReadIntNow(params, 6, instance);
    // A list without entry 7 describes a square, with the width used for both sides.
    const zk_float32 depth = D::Has(params, 7) ? ReadFloatNow(params, 7, instance) : width;
    XorShiftRandom* random = frame.random;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 t1 = D::Bias(random, e1);
        // One formula serves both signs of e2, unlike Bias. For a draw of 0.5, e2 = 0 gives 0.5
        // and e2 = -1 gives 0.75, further out towards the edge.
        const zk_float32 tx = 1.0f - std::pow(random->GetFloat(), 1.0f - e2);
        const zk_float32 ty = 1.0f - std::pow(random->GetFloat(), 1.0f - e2);
        const D::Cone cone = D::ConeRotation(random, t1, angle);
        // The magnitudes are not negative, so one random bit for each axis picks the half of the
        // rectangle.
        const zk_float32 x = (random->Next() & 1u) != 0 ? -tx : tx;
        const zk_float32 y = (random->Next() & 1u) != 0 ? -ty : ty;
        // The factor 0.5 makes the sizes full extents: x = -0.5 with width 4 lands at -1, halfway
        // to the edge at -2.
        const Vector4 position{static_cast<zk_float32>(static_cast<zk_float64>(x) * width * 0.5),
                               static_cast<zk_float32>(static_cast<zk_float64>(y) * depth * 0.5), 0.0f, 0.0f};
        Vector4 rotation = cone.rotation;
        const bool relative = D::ApplyOrientationMode(mode, &rotation);
        D::Create(frame, D::Placement(position, rotation), true, relative);
    }
    return 0;
}

// Draws a random rotation m, puts the child along its third row at up to the given radius, and
// then leans the child away from that direction. Both flags are relative, and there is no
// orientation mode.
zk_int32 Sphere(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 radius = ReadFloatNow(params, 1, instance);
    const zk_float32 angle = ReadFloatNow(params, 2, instance);
    const zk_float32 e = ReadFloatNow(params, 3, instance);
    const zk_int32 count = D::Count(params, 4, instance);
    const bool randomRadius = ReadIntNow(params, 5, instance) != 0;
    // A missing entry 6 selects the two-angle form.
    const bool twoAngles = !D::Has(params, 6) || ReadIntNow(params, 6, instance) != 0;
    XorShiftRandom* random = frame.random;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 t = D::Bias(random, e);
        const zk_float32 alpha = random->GetFloatRange(0.0f, D::kP);
        const zk_float32 beta = random->GetFloatRange(-D::kP, D::kP);
        Matrix44 rx;
        MatrixRotationXCopy(&rx, alpha);
        Matrix44 second;
        zk_float32 s = 1.0f;
        if (twoAngles) {
            MatrixRotationZCopy(&second, beta);
            // The linear radius draw crowds children towards the centre; without the random radius
            // s stays 1 and they sit on the surface.
            if (randomRadius) s = random->GetFloat();
        } else {
            const zk_float32 gamma = random->GetFloatRange(-D::kP, D::kP);
            const zk_float32 delta = random->GetFloatRange(-D::kP, D::kP);
            const Vector4 angles{beta, gamma, delta, 0.0f};
            MatrixFromEulerAnglesCopy(&second, &angles);
            // The cube root evens out the density over the volume: a draw of 0.125 gives half the
            // radius, and that inner ball holds an eighth of the volume.
            if (randomRadius) s = std::pow(random->GetFloat(), 0.33333331f);
        }
        const Matrix44 m = rx.Multiply(&second);
        // A row of a rotation matrix has unit length, which GetTiltAxis needs and which makes
        // reach the true distance from the centre.
        const Vector4 d = m.row[2];
        const zk_float32 reach = radius * s;
        const Vector4 position{d.x * reach, d.y * reach, d.z * reach, 0.0f};
        const Vector4 axis = GetTiltAxis(d);
        // The same share-of-angle rule as ConeRotation, repeated because the lean here is about an
        // axis derived from d instead of X.
        const zk_float32 theta = t * D::kH * angle / 90.0f;
        Matrix44 tilt;
        Matrix44::FromAxisAngleNormalised(&tilt, &axis, theta);
        // As in ConeRotation, no number is drawn when there is no lean to turn around d.
        const zk_float32 phi = theta == 0.0f ? 0.0f : random->GetFloatRange(-D::kP, D::kP);
        Matrix44 spin;
        Matrix44::FromAxisAngleNormalised(&spin, &d, phi);
        const Matrix44 turn = tilt.Multiply(&spin);
        const Matrix44 f = m.Multiply(&turn);
        Vector4 rotation;
        Matrix44::ToUnitQuaternion(&rotation, &f);
        D::Create(frame, D::Placement(position, rotation), true, true);
    }
    return 0;
}

// Each child is a fresh DrawOnBox result, placed relative to the instance; the mode decides only
// whether the rotation is relative too.
zk_int32 BoxFaces(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const Vector4 size{ReadFloatNow(params, 1, instance), ReadFloatNow(params, 2, instance), ReadFloatNow(params, 3, instance),
                       0.0f};
    const zk_float32 angle = ReadFloatNow(params, 4, instance);
    const zk_float32 e = ReadFloatNow(params, 5, instance);
    const zk_int32 count = D::Count(params, 6, instance);
    const bool depth = ReadIntNow(params, 7, instance) != 0;
    // Mode 0, used when the list has no entry 8, turns each child by the face it was drawn on.
    const zk_int32 faceMode = D::Has(params, 8) ? ReadIntNow(params, 8, instance) : 0;
    for (zk_int32 i = 0; i < count; ++i) {
        const D::BoxDraw draw = D::DrawOnBox(frame.random, size, angle, e, depth, faceMode);
        D::Create(frame, D::Placement(draw.position, draw.rotation), true, draw.rotationRelative);
    }
    return 0;
}

// Creates children at equal distances along the straight line from the last stored position to the
// current one, each scattered over the box. The unused distance carries over, so the spacing holds
// across runs of any length. Moving 10 with 2 still to go and a spacing of 3 places children at 2,
// 5 and 8 and stores 1 for the next run.
zk_int32 BoxFacesAlongPath(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    // The history lives in the float store of slots 3 to 9 (last position, the two before, the
    // distance still to go), never over the slot objects; an instance with fewer slots has none.
    zk_float32* store = instance->GetSlotStore(kPathFirstSlot, kPathSlotCount);
    // Without a store there is nowhere to keep the last position, so no child is created.
    if (store == nullptr) return 0;
    const Vector4 size{ReadFloatNow(params, 1, instance), ReadFloatNow(params, 2, instance), ReadFloatNow(params, 3, instance),
                       0.0f};
    const zk_float32 angle = ReadFloatNow(params, 4, instance);
    const zk_float32 e = ReadFloatNow(params, 5, instance);
    const zk_float32 spacing = ReadFloatNow(params, 6, instance);
    const bool depth = ReadIntNow(params, 7, instance) != 0;
    const zk_int32 faceMode = ReadIntNow(params, 8, instance);

    const Matrix34& world = instance->world;
    // The translation sits in the fourth column of the world rows.
    const Vector4 cur{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    const Vector4 prev{store[0], store[1], store[2], store[3]};
    const zk_float32 dx = cur.x - prev.x;
    const zk_float32 dy = cur.y - prev.y;
    const zk_float32 dz = cur.z - prev.z;
    const zk_float32 travelled = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Leaves the history as it is, so small steps add up until they count. It also keeps the
    // division by travelled below away from zero.
    if (std::fabs(travelled - 0.0f) <= D::kStill) return 0;

    const zk_float32 remainder = store[12];
    // The next child lies beyond this step, so only the distance to go shrinks: 5 to go after a
    // step of 2 leaves 3.
    if (remainder > travelled) {
        store[12] = remainder - travelled;
    } else {
        zk_float32 left = travelled - remainder;
        // Here left is the path remaining after the child about to be made. The cap also ends the
        // loop when the spacing is 0 or negative, where left would never drop below 0.
        for (zk_int32 made = 0; left >= 0.0f && made < kMaxChildrenPerRun; ++made) {
            const D::BoxDraw draw = D::DrawOnBox(frame.random, size, angle, e, depth, faceMode);
            // The share of the step already covered at this child: with 10 travelled and 8 left, w
            // is 0.2.
            const zk_float32 w = (travelled - left) / travelled;
            const Vector4 c{prev.x * (1.0f - w) + cur.x * w, prev.y * (1.0f - w) + cur.y * w,
                            prev.z * (1.0f - w) + cur.z * w, 0.0f};
            const Vector4& p = draw.position;
            Vector4 position;
            // Turns the box offset by the current world rotation but adds the interpolated point c
            // in place of the world translation. All children of a step therefore share the newest
            // orientation.
            position.x = world.row[0].x * p.x + world.row[0].y * p.y + world.row[0].z * p.z + c.x;
            position.y = world.row[1].x * p.x + world.row[1].y * p.y + world.row[1].z * p.z + c.y;
            position.z = world.row[2].x * p.x + world.row[2].y * p.y + world.row[2].z * p.z + c.z;
            position.w = 0.0f;
            left -= spacing;
            // The position is already in world space, so it must not be taken relative to the
            // instance again.
            D::Create(frame, D::Placement(position, draw.rotation), false, draw.rotationRelative);
        }
        // The loop normally leaves left below 0 by the distance still missing to the next child,
        // so its negation is the new distance to go.
        store[12] = -left;
    }
    // Shifts the positions back by one place. The middle one moves first, since the second
    // assignment overwrites it.
    for (zk_int32 i = 0; i < 4; ++i) {
        store[8 + i] = store[4 + i];
        store[4 + i] = store[i];
    }
    store[0] = cur.x;
    store[1] = cur.y;
    store[2] = cur.z;
    store[3] = cur.w;
    return 0;
}

// Draws from a round cone as wide as the larger angle, then turns each direction back along the
// narrower side so that the round spread becomes an ellipse.
zk_int32 EllipticCone(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 angle1 = ReadFloatNow(params, 1, instance);
    const zk_float32 angle2 = ReadFloatNow(params, 2, instance);
    const zk_float32 e = ReadFloatNow(params, 3, instance);
    const zk_int32 count = D::Count(params, 4, instance);
    const zk_int32 mode = ReadIntNow(params, 5, instance);
    const zk_float32 a1 = angle1 * D::kH / 90.0f;
    const zk_float32 a2 = angle2 * D::kH / 90.0f;
    // Equal angles count the second as major; the ratio is then 1 and nothing is squeezed.
    const bool firstMajor = a2 < a1;
    const zk_float32 major = firstMajor ? angle1 : angle2;
    // The minor-to-major ratio; a cone without a major angle has no spread to squeeze.
    const zk_float32 divisor = firstMajor ? a1 : a2;
    // Angles of 60 and 30 degrees give 0.5. A ratio of 1 makes the squeeze below 0.
    const zk_float32 ratio = divisor != 0.0f ? (firstMajor ? a2 : a1) / divisor : 1.0f;
    XorShiftRandom* random = frame.random;
    for (zk_int32 i = 0; i < count; ++i) {
        const D::Cone cone = D::ConeRotation(random, D::Bias(random, e), major);
        Vector4 q = cone.rotation;
        // The direction in which the rotated local z axis points; its projection tells how far the
        // child leans towards the narrower side.
        const Vector4 v = Quaternion::Rotate({0.0f, 0.0f, 1.0f, 0.0f}, q);
        // Past a quarter turn the direction points backwards, so its z is flipped to measure the
        // angle from the nearer end of the axis.
        const zk_float32 g = std::fabs(cone.theta) <= D::kH ? 1.0f : -1.0f;
        if (firstMajor) {
            // Dropping y leaves the lean within the xz plane, which a turn about Y can reduce. The
            // other branch does the same with x dropped and a turn about X.
            const Vector4 p = D::Normalised3(v.x, 0.0f, v.z);
            const zk_float32 y = ZKKR::FastAcos(p.z * g);
            // The part of the lean to take away: with y = 0.4 and a ratio of 0.5 the squeeze is
            // 0.2, leaving half of it.
            const zk_float32 squeeze = std::fabs(y) - std::fabs(y * ratio);
            // The turning sense follows the side phi put the child on, reversed for directions
            // past a quarter turn.
            const zk_float32 sigma = D::SignOf(-cone.phi * g);
            q = Quaternion::Multiply(q, D::AboutY(sigma * squeeze));
        } else {
            const Vector4 p = D::Normalised3(0.0f, v.y, v.z);
            const zk_float32 y = ZKKR::FastAcos(p.z * g);
            const zk_float32 squeeze = std::fabs(y) - std::fabs(y * ratio);
            // Here the side shows in whether phi lies within a quarter turn of 0, since the lean
            // is measured across the other axis.
            const zk_float32 sigma = std::fabs(cone.phi) <= D::kH ? -1.0f : 1.0f;
            q = Quaternion::Multiply(q, D::AboutX(sigma * squeeze));
        }
        const bool relative = D::ApplyOrientationMode(mode, &q);
        D::Create(frame, D::Placement({0.0f, 0.0f, 0.0f, 0.0f}, q), true, relative);
    }
    return 0;
}

// Draws two independent angles, one about X and one about Y, so the spread has a rectangular
// outline where a cone's is round. The children stay at the instance's position.
zk_int32 Pyramid(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    namespace D = Detail;
    D::Frame frame;
    if (!D::Begin(self, instance, run, &frame)) return 0;
    const zk_float32 a1 = ReadFloatNow(params, 1, instance) * D::kH / 90.0f;
    const zk_float32 a2 = ReadFloatNow(params, 2, instance) * D::kH / 90.0f;
    const zk_float32 e = ReadFloatNow(params, 3, instance);
    const zk_int32 count = D::Count(params, 4, instance);
    const zk_int32 mode = ReadIntNow(params, 5, instance);
    const bool biased = e > 0.0f;
    // The same exponents as in Bias, worked out once for the run. With e = 0 the exponent is 1 and
    // the offsets are 0, so r1 = -0.5 with 30 degrees gives x = -0.2618, which is -15 degrees.
    const zk_float32 k = biased ? 1.0f - e : e + 1.0f;
    const zk_float32 scale1 = biased ? -a1 : a1;
    const zk_float32 scale2 = biased ? -a2 : a2;
    const zk_float32 offset1 = biased ? a1 : 0.0f;
    const zk_float32 offset2 = biased ? a2 : 0.0f;
    XorShiftRandom* random = frame.random;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 r1 = random->GetFloatRange(-1.0f, 1.0f);
        const zk_float32 r2 = random->GetFloatRange(-1.0f, 1.0f);
        const zk_float32 x = D::SignedPower(r1, k) * scale1 + offset1;
        const zk_float32 y = D::SignedPower(r2, k) * scale2 + offset2;
        const Vector4 qx = D::AboutX(x);
        const Vector4 qy = D::AboutY(y);
        // The order of the two turns depends on which angle is nearer to a quarter turn. For x at
        // 80 degrees and y at 20 the distances are 10 and 70, so the product is qy times qx; a tie
        // takes qx times qy.
        Vector4 rotation = std::fabs(std::fabs(y) - D::kH) > std::fabs(std::fabs(x) - D::kH)
                               ? Quaternion::Multiply(qy, qx)
                               : Quaternion::Multiply(qx, qy);
        const bool relative = D::ApplyOrientationMode(mode, &rotation);
        D::Create(frame, D::Placement({0.0f, 0.0f, 0.0f, 0.0f}, rotation), true, relative);
    }
    return 0;
}

}  // namespace FXPatternActions
}  // namespace FFX
