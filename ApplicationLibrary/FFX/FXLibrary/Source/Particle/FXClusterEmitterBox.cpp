/*
 * Builds parameter blocks for two cluster emitters and writes the positions and velocities of
 * their new particles. Convert puts list entries at the block offsets that Emit later evaluates
 * through m_block. Emit evaluates the shared records once per call, then fills slots from
 * data->count on with draws from the thread's random generator. Both emitters take velocities from
 * ConeVelocity, around an axis fixed by the emit type or taken from a drawn face number. The
 * equal-distance emitter also carries m_previousPosition between calls: the constructor sets it,
 * Emit advances it and Relocate transforms it.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterBox.h"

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
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterEmitterBoxDetail {

constexpr const char* kBoxPath = "Source/Particle/Impl/FXClusterEmitter_Box";
constexpr const char* kEqualPath = "Source/Particle/Impl/FXClusterEmitter_EqualDistance";
// Line numbers given to Panic together with a path. ConeVelocity is shared, so the two emitters
// pass in their own path and line and a report tells which of them met a bad axis.
constexpr int kBoxFaceLine = 367;
constexpr int kBoxAxisLine = 441;
constexpr int kEqualAxisLine = 463;

// An emit type's emission type and fixed cone axis (-1: the face's own axis).
struct EmitRule {
    zk_int32 emissionType;
    zk_int32 axis;
};

// Type 0 keeps the face's axis, types 1 to 3 aim along +Z under a world emission type, and types 4
// to 6 aim along a fixed local axis. Type 5, for example, gives kLocal with kFaceMinusY, so a box
// particle shoots around local -Y whichever face it starts on.
EmitRule RuleOf(zk_int32 emitType, const char* path, int line) {
    switch (emitType) {
        case 0: return {static_cast<zk_int32>(FXEmissionType::kLocal), -1};
        case 1: return {static_cast<zk_int32>(FXEmissionType::kWorldUp), kFacePlusZ};
        case 2: return {static_cast<zk_int32>(FXEmissionType::kWorldDown), kFacePlusZ};
        case 3: return {static_cast<zk_int32>(FXEmissionType::kWorld), kFacePlusZ};
        case 4: return {static_cast<zk_int32>(FXEmissionType::kLocal), kFacePlusY};
        case 5: return {static_cast<zk_int32>(FXEmissionType::kLocal), kFaceMinusY};
        case 6: return {static_cast<zk_int32>(FXEmissionType::kLocal), kFacePlusZ};
        default: ::ZKKR::Panic(path, line, "invalid emit type.");
    }
}

// kEmitTypeCount has to agree with the cases of RuleOf, which handles 0 to 6: a larger count would
// let a value through Convert that panics in Emit.
bool IsEmitType(zk_int32 value) { return value >= 0 && value < kEmitTypeCount; }

// The cone velocity of both emitters: biased polar angle of u1, azimuth of u2, onto the axis, through D.
FXEmitterVector ConeVelocity(const FXAngleBias& bias, zk_float32 speed, zk_float32 u1, zk_float32 u2, zk_int32 axis,
                             const Matrix44& direction, const char* path, int line) {
    const zk_float32 theta = FXWrapAngle(bias.Angle(u1));
    // Spreads u2 evenly over one full turn centred on 0: 0.25 gives minus a quarter turn and 0.5
    // gives 0.
    const zk_float32 phi = FXWrapAngle(u2 * kEmitterTwoPi - kEmitterPi);
    FXEmitterVector v = FXConeVector(speed, theta, phi);
    // The cone vector is built around +Z and then turned onto the axis in the emitter's own frame.
    // The direction matrix comes after that, because the face axes have meaning only before it is
    // applied.
    if (!FXTurnToFaceAxis(&v, axis)) ::ZKKR::Panic(path, line, "invalid face.");
    return FXTransformDirection(direction, v);
}

}  // namespace FXClusterEmitterBoxDetail

void* FXClusterEmitter_Box::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                    ZKKR::ZKAllocator* allocator) {
    FXClusterEmitterConverter c(list, 13);
    c.Record(kSizeX, c.Value(1));
    c.Record(kSizeY, c.Value(2));
    c.Record(kSizeZ, c.Value(3));
    c.Record(kHalfAngle, c.Value(4));
    c.Record(kAngleBias, c.Value(5));
    c.Record(kSpeed, c.Value(6));
    c.Word(kFillVolume, c.Int(9));
    // The fallback 0 is the emit type that keeps the face's own axis, so without entry 13
    // particles shoot outwards.
    const zk_int32 emitType = c.IntOr(13, 0);
    // File data must not reach the emit type's panic.
    if (!FXClusterEmitterBoxDetail::IsEmitType(emitType)) c.Fail();
    c.Word(kEmitType, emitType);
    c.Common(common, 7, 8, 12, 14, 10);
    // There is no early return after Fail, so a rejected list still comes through here and the
    // caller gets whatever Build returns.
    return c.Build(kType, kFixedEnd, allocator, FXClusterEmitterBoxDetail::kBoxPath, kSizeCheckLine);
}

void* FXClusterEmitter_Box::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                       ZKKR::ZKAllocator* allocator) {
    return Convert(common, list, allocator);
}

// Ties the type number to BuildParam, which makes the block, and to the factory that makes the
// emitter reading that block. The two must agree on the layout.
bool FXClusterEmitter_Box::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_Box>);
}

// Writes exactly the requested number of particles and does not compare it with the capacity, so
// the caller must have that many free slots after data->count. The count itself is not changed
// here; the return value reports what was added.
zk_int32 FXClusterEmitter_Box::Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) {
    using namespace FXClusterEmitterBoxDetail;
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    // The last argument is 0 for values shared by the whole call, while the speed below gets a
    // fresh random number per particle.
    const zk_float32 halfAngle = FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0);
    const zk_float32 hx = FXEvaluateEmitterRecord(b, kSizeX, t, values, 0) * 0.5f;
    const zk_float32 hy = FXEvaluateEmitterRecord(b, kSizeY, t, values, 0) * 0.5f;
    const zk_float32 hz = FXEvaluateEmitterRecord(b, kSizeZ, t, values, 0) * 0.5f;
    const FXAngleBias bias = FXAngleBias::From(halfAngle, biasValue);
    // Lower end of the draw that scales the face's own coordinate. At 1 the range shrinks to the
    // face itself; at 0 it reaches from the centre plane to the face.
    const zk_float32 lo = FXEmitterBlockWord(b, kFillVolume) != 0 ? 0.0f : 1.0f;
    const EmitRule rule = RuleOf(FXEmitterBlockWord(b, kEmitType), kBoxPath, kEmitTypeLine);
    Matrix44 position;
    Matrix44 direction;
    FXComputeEmissionMatrices(&position, &direction, data->world, data->reference, rule.emissionType);
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_int32 i = 0; i < requested; ++i) {
        // Faces are equally likely whatever their area, so a flat box gets denser particles on its
        // narrow sides.
        const zk_int32 face = static_cast<zk_int32>(random->NextInRange(0, 5));
        const zk_float32 r1 = random->GetFloatRange(-1.0f, 1.0f);
        const zk_float32 r2 = random->GetFloatRange(-1.0f, 1.0f);
        const zk_float32 r3 = random->GetFloatRange(lo, 1.0f);
        FXEmitterVector p;
        // The face number is also passed on as the cone axis, so the order +X, -X, +Y, -Y, +Z, -Z
        // must match the numbering FXTurnToFaceAxis expects. Face 3 with hy = 2 and r3 = 0.5 gives
        // y = -1.
        switch (face) {
            case 0: p = {hx * r3, hy * r2, hz * r1}; break;
            case 1: p = {-hx * r3, hy * r2, hz * r1}; break;
            case 2: p = {hx * r2, hy * r3, hz * r1}; break;
            case 3: p = {hx * r2, -hy * r3, hz * r1}; break;
            case 4: p = {hx * r2, hy * r1, hz * r3}; break;
            case 5: p = {hx * r2, hy * r1, -hz * r3}; break;
            default: ::ZKKR::Panic(kBoxPath, kBoxFaceLine, "invalid face.");
        }
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        // Drawn into locals because C++ leaves the order of argument evaluation open; drawing
        // inside the call could swap the two numbers.
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        const FXEmitterVector v = ConeVelocity(bias, speed, u1, u2, rule.axis < 0 ? face : rule.axis, direction,
                                               kBoxPath, kBoxAxisLine);
        out.Write(i, t, FXTransformPoint(position, p), v);
    }
    return requested;
}

void* FXClusterEmitter_EqualDistance::Convert(FXClusterCommonParams* common, const FXParamList* list,
                                              ZKKR::ZKAllocator* allocator) {
    FXClusterEmitterConverter c(list, 14);
    c.Record(24, c.Value(1));
    c.Record(32, c.Value(2));
    c.Record(40, c.Value(3));
    c.Record(kHalfAngle, c.Value(4));
    c.Record(kAngleBias, c.Value(5));
    c.Record(kSpeed, c.Value(6));
    // The spacing follows the emit type as a further record at offset 80, which is why this
    // block's fixed part ends at 88 and the box's at 80.
    c.Record(kSpacing, c.Value(13));
    c.Word(72, c.Int(9));
    const zk_int32 emitType = c.IntOr(12, 0);
    if (!FXClusterEmitterBoxDetail::IsEmitType(emitType)) c.Fail();
    c.Word(kEmitType, emitType);
    c.Common(common, 7, 8, 11, 14, 10);
    return c.Build(kType, kFixedEnd, allocator, FXClusterEmitterBoxDetail::kEqualPath, kSizeCheckLine);
}

void* FXClusterEmitter_EqualDistance::BuildParam(FXClusterCommonParams* common, FXParamList* list,
                                                 ZKKR::ZKAllocator* allocator) {
    return Convert(common, list, allocator);
}

bool FXClusterEmitter_EqualDistance::Register() {
    return FXRegisterClusterEmitter(kType, &BuildParam, &FXCreateEmitterOf<FXClusterEmitter_EqualDistance>);
}

// Reads data without a null check, so a draw object with its placement already set must exist
// here. A Matrix34 keeps its translation in the w of its rows.
FXClusterEmitter_EqualDistance::FXClusterEmitter_EqualDistance(const FXParamBlock* block, FXClusterDrawData* data)
    : FXClusterEmitter(block),
      m_previousPosition{data->world.row[0].w, data->world.row[1].w, data->world.row[2].w, 1.0f} {}

zk_int32 FXClusterEmitter_EqualDistance::Emit(FXClusterDrawData* data, const zk_float32* values,
                                              zk_int32 requested) {
    using namespace FXClusterEmitterBoxDetail;
    if (data == nullptr || requested <= 0) return 0;
    const FXParamBlock* b = m_block;
    const zk_float32 t = data->localTime;
    const zk_float32 halfAngle = FXEvaluateEmitterRecord(b, kHalfAngle, t, values, 0);
    const zk_float32 biasValue = FXEvaluateEmitterRecord(b, kAngleBias, t, values, 0);
    const zk_float32 spacing = FXEvaluateEmitterRecord(b, kSpacing, t, values, 0);
    const FXAngleBias bias = FXAngleBias::From(halfAngle, biasValue);
    const zk_uint32 room = data->count < data->capacity ? static_cast<zk_uint32>(data->capacity - data->count) : 0u;
    const FXEmitterVector q{data->world.row[0].w, data->world.row[1].w, data->world.row[2].w};
    // Copied before the trail advances below, because the loop still lays particles from the old
    // point.
    const FXEmitterVector prev{m_previousPosition[0], m_previousPosition[1], m_previousPosition[2]};
    const FXEmitterVector travel{q.x - prev.x, q.y - prev.y, q.z - prev.z};
    const zk_float32 length = std::sqrt(travel.x * travel.x + travel.y * travel.y + travel.z * travel.z);
    // A spacing of 0 or below, or a quotient that is no finite number, lays no particle and keeps
    // the trail where it is.
    if (!(spacing > 0.0f)) return 0;
    // With 10 units travelled and a spacing of 3, steps is 3: particles go at 0, 3 and 6, the
    // trail moves to 9, and the last unit counts towards the next call.
    const zk_float32 steps = ::ZKKR::FloatFloor(length / spacing);
    if (!std::isfinite(steps) || !(steps >= 1.0f)) return 0;
    // Counts past the room (also those too large for 32 bits) are the room.
    const zk_uint32 m = steps >= static_cast<zk_float32>(room) ? room : static_cast<zk_uint32>(steps);
    // With no free slot the trail stays put, so the distance is still there for a later call. With
    // room for at least one particle it advances in full.
    if (m == 0) return 0;
    // At least one whole spacing was covered by now, so travel has a length above 0 and can be
    // normalized.
    const FXEmitterVector unit = FXNormalizeEmitterVector(travel);
    const FXEmitterVector step{unit.x * spacing, unit.y * spacing, unit.z * spacing};
    // The trail advances by every whole spacing covered, also when the room limits the particles.
    m_previousPosition[0] += step.x * steps;
    m_previousPosition[1] += step.y * steps;
    m_previousPosition[2] += step.z * steps;
    const EmitRule rule = RuleOf(FXEmitterBlockWord(b, kEmitType), kEqualPath, kEmitTypeLine);
    Matrix44 direction;
    // No position matrix is requested, since the trail points are already world positions. The
    // direction comes from the current placement for the whole batch.
    FXComputeEmissionMatrices(nullptr, &direction, data->world, data->reference, rule.emissionType);
    Matrix44 space;
    Matrix44 spaceInverse;
    Matrix44::FromMatrix34(&space, &data->reference);
    // Trail points are in world space while particles are stored relative to data->reference,
    // hence the inverse.
    Matrix44::InverseRigid(&spaceInverse, &space);
    const FXEmitterSlots out = FXEmitterSlots::At(data, data->count);
    XorShiftRandom* random = GetThreadRandom();
    for (zk_uint32 i = 0; i < m; ++i) {
        // There is no box here: the number serves as a cone axis for emit type 0. It is drawn for
        // the other types too, which keeps the sequence of draws the same.
        const zk_int32 face = static_cast<zk_int32>(random->NextInRange(0, 5));
        const zk_float32 fi = static_cast<zk_float32>(i);
        const FXEmitterVector p{prev.x + step.x * fi, prev.y + step.y * fi, prev.z + step.z * fi};
        const zk_float32 speed = FXEvaluateEmitterRecord(b, kSpeed, t, values, random->Next());
        const zk_float32 u1 = random->GetFloat();
        const zk_float32 u2 = random->GetFloat();
        const FXEmitterVector v = ConeVelocity(bias, speed, u1, u2, rule.axis < 0 ? face : rule.axis, direction,
                                               kEqualPath, kEqualAxisLine);
        out.Write(static_cast<zk_int32>(i), t, FXTransformPoint(spaceInverse, p), v);
    }
    return static_cast<zk_int32>(m);
}

void FXClusterEmitter_EqualDistance::Relocate(FXClusterDrawData*, const Matrix34& m) {
    // The old coordinates are saved first because each row needs all three, and the loop
    // overwrites them one by one. The fourth element keeps its 1.
    const zk_float32 x = m_previousPosition[0];
    const zk_float32 y = m_previousPosition[1];
    const zk_float32 z = m_previousPosition[2];
    for (int r = 0; r < 3; ++r)
        m_previousPosition[r] = m.row[r].x * x + m.row[r].y * y + m.row[r].z * z + m.row[r].w;
}

}  // namespace FFX
