// Stand-in for: particle library spawn objects
// The objects the spawn actions construct in extension B of an instance's entity until the
// particle library's movement classes land: the spawn object kinds 1 to 5, the curve follower and
// the offset record object and the record spawn object. Each keeps the arguments it was built from and leaves the placement
// alone on every update, so the instance stays where its other actions put it. Each fits the
// default extension B (checked where the spawn installer builds them). Delete when the particle
// library lands.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

class FXEffectInstance;
class FXFloatSequenceParam;
class FXParam;
struct FXExtensionRecord;

// What every kind is built from first: the start velocity, the three curves (curve 2 may be
// null), the start tick, float f, the follow flag and the instance.
class FXSpawnObject : public FXMatrixFollower {
public:
    FXSpawnObject(zk_int32 kind, const Vector4& velocity, const FXFloatSequenceParam* curve1,
                  const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3, FXTick startTick,
                  zk_float32 f, bool follow, FXEffectInstance* instance);
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override {}

    Vector4 velocity;
    const FXFloatSequenceParam* curves[3];
    FXEffectInstance* instance;
    FXTick startTick;
    zk_float32 f;
    zk_int32 kind;
    zk_uint8 follow;
};

// Kinds 2, 3 and 4: with the count list (empty, or one count).
class FXCountedSpawnObject : public FXSpawnObject {
public:
    FXCountedSpawnObject(zk_int32 kind, const Vector4& velocity, const FXFloatSequenceParam* curve1,
                         const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3, FXTick startTick,
                         zk_float32 f, const zk_int32* counts, zk_int32 countSize, bool follow,
                         FXEffectInstance* instance);

    zk_int32 countSize;
    zk_int32 count;
};

// Kind 1: with sequence s and integer k.
class FXSequenceSpawnObject : public FXSpawnObject {
public:
    FXSequenceSpawnObject(zk_int32 kind, const Vector4& velocity, const FXFloatSequenceParam* curve1,
                          const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3, FXTick startTick,
                          zk_float32 f, bool follow, FXEffectInstance* instance, const FXFloatSequenceParam* s,
                          zk_int32 k);

    const FXFloatSequenceParam* s;
    zk_int32 k;
};

// Kind 5: kind 1's fields, then the base matrix, float g and sequence t.
class FXBasedSpawnObject : public FXSequenceSpawnObject {
public:
    FXBasedSpawnObject(const Vector4& velocity, const FXFloatSequenceParam* curve1,
                       const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3, FXTick startTick,
                       zk_float32 f, bool follow, FXEffectInstance* instance, const FXFloatSequenceParam* s,
                       zk_int32 k, const Matrix34& base, zk_float32 g, const FXFloatSequenceParam* t);

    Matrix34 base;
    const FXFloatSequenceParam* t;
    zk_float32 g;
};

// Sets the local position from a sequence over the time since the start tick (action 15).
class FXCurveFollower : public FXMatrixFollower {
public:
    FXCurveFollower(const FXParam* sequence, FXTick startTick) : sequence(sequence), startTick(startTick) {}
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override {}

    const FXParam* sequence;
    FXTick startTick;
};

// Data for the framework's reader (action 69); every operation but the release does nothing.
class FXOffsetRecordObject : public FXMatrixFollower {
public:
    FXOffsetRecordObject(const FXParam* param, const Vector4& offset, const FXParam* sequence, zk_float32 f,
                         FXTick startTick, bool flag)
        : offset(offset), param(param), sequence(sequence), f(f), startTick(startTick), flag(flag ? 1 : 0) {}
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override {}

    Vector4 offset;
    const FXParam* param;
    const FXParam* sequence;
    zk_float32 f;
    FXTick startTick;
    zk_uint8 flag;
};

// Built from an extension record (actions 34 and 113). Keeps the instance's total tick as its
// start; with three constant curves only each curve's value at tick 0 times its scale, otherwise
// the curves, the scales and the flag.
class FXRecordSpawnObject : public FXMatrixFollower {
public:
    FXRecordSpawnObject(FXEffectInstance* instance, const FXExtensionRecord& record);
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override { ++updates; }
    void OnModeChanged(const Matrix44&) override { ++modeChanges; }
    void ApplyLocal(const Matrix34&) override { ++localChanges; }

    FXEffectInstance* instance;
    const FXFloatSequenceParam* curves[3] = {nullptr, nullptr, nullptr};
    // The scales, or with constant curves the scaled values.
    zk_float32 values[3] = {0.0f, 0.0f, 0.0f};
    FXTick startTick;
    zk_int32 flag = 0;
    zk_uint8 constant = 0;
    // Calls each operation had, so a holder can be seen passing them on.
    zk_int32 updates = 0;
    zk_int32 modeChanges = 0;
    zk_int32 localChanges = 0;
};

}  // namespace FFX
