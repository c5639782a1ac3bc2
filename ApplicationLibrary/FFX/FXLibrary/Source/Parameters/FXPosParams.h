// The position families (a point as four floats, all four stored and interpolated), the
// position-direction families (a point with a rotation quaternion) and the vector and matrix
// families, which are registered but never built. None of these values feeds a particle curve.
//
// A linear position-direction sequence blends its position on x, y and z (the fourth component
// repeats x) and its rotation by spherical interpolation along the shorter arc, not renormalised.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

// The single-point family. Handing its own class to the template lets the base reach the static
// functions below without virtual calls.
class FXPosParam : public FXScalarParamT<Vector4, FXPosParam> {
public:
    // The position families take types 13 to 15 (single, array, sequence) and the
    // position-direction families 16 to 18 in the same order; 17 is in FXPosDirArrayParams.h.
    FFX_PARAM_RUNTIME_DECLARE(FXPosParam)
    zk_int32 GetParamType() const override { return 13; }
    // The origin with w = 1. The sequence and array families below take their defaults from here,
    // so a change reaches all three.
    static Vector4 DefaultValue() { return Vector4{0.0f, 0.0f, 0.0f, 1.0f}; }
    // Refuses every component and leaves the output float untouched, so a caller has to check the
    // answer before reading it.
    static bool CurveComponent(const Vector4&, zk_int32, zk_float32*) { return false; }
};

// Key sequences of points. The arithmetic is borrowed from the colour sequence, so a change to the
// colour functions also changes how positions are interpolated.
class FXPosSequenceParam : public FXVectorSequenceT<Vector4, FXPosSequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXPosSequenceParam)
    zk_int32 GetParamType() const override { return 15; }
    // The sequence's counterpart of CurveComponent answering false in the single-point family.
    static constexpr bool kCurves = false;
    static Vector4 DefaultValue() { return FXPosParam::DefaultValue(); }
    // As colours: component by component.
    static void Blend(Vector4* out, const Vector4& a, const Vector4& b, zk_float32 x) {
        FXRGBASequenceParam::Blend(out, a, b, x);
    }
    static void Ease(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& ea, const Vector4& eb,
                     zk_float32 x) {
        FXRGBASequenceParam::Ease(out, a, b, ea, eb, x);
    }
    // Not a full ordering: of (1, 5, 1, 1) and (2, 3, 2, 2) neither is below the other, so false
    // does not mean that a is at or above b.
    static bool Below(const Vector4& a, const Vector4& b) { return FXRGBASequenceParam::Below(a, b); }
};

class FXPosArrayParam : public FXElementArrayParamT<Vector4, FXPosArrayParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXPosArrayParam)
    zk_int32 GetParamType() const override { return 14; }
    // Differs from InitialElement only in w, which is 1 here and 0 in new storage; the two are not
    // interchangeable.
    static Vector4 DefaultElement() { return FXPosParam::DefaultValue(); }
    // New storage holds zero points.
    static Vector4 InitialElement() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
};

class FXPosDirParam : public FXScalarParamT<PosQuat, FXPosDirParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXPosDirParam)
    zk_int32 GetParamType() const override { return 16; }
    // The origin with the identity quaternion, the same placement FXPosDirArrayParam::Identity
    // gives for an index outside its array.
    static PosQuat DefaultValue() {
        return PosQuat{Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};
    }
    static bool CurveComponent(const PosQuat&, zk_int32, zk_float32*) { return false; }
};

// Key sequences of placements. There is no Ease here, and the lists built on this class are step
// and linear only, while positions also have cubic ones. Since Blend writes x into w, keys with x
// = 2 and x = 4 give w = 2.5 at 0.25, even when both keys hold w = 1.
class FXPosDirSequenceParam : public FXVectorSequenceT<PosQuat, FXPosDirSequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXPosDirSequenceParam)
    zk_int32 GetParamType() const override { return 18; }
    static constexpr bool kCurves = false;
    static PosQuat DefaultValue() { return FXPosDirParam::DefaultValue(); }
    // Position on x, y, z with w = x; rotation by Slerp.
    static void Blend(PosQuat* out, const PosQuat& a, const PosQuat& b, zk_float32 x);
    // The shorter-arc spherical interpolation of unit quaternions a and b; plain weights (1 - x, x)
    // once the cosine of the angle reaches 0.99999. Not renormalised.
    static Vector4 Slerp(const Vector4& a, const Vector4& b, zk_float32 x);
    // Strictly below in all eight floats.
    static bool Below(const PosQuat& a, const PosQuat& b) {
        // Rotations are compared float by float as stored, so q and -q compare differently
        // although they are the same rotation.
        return FXRGBASequenceParam::Below(a.position, b.position) && FXRGBASequenceParam::Below(a.rotation, b.rotation);
    }
};

// This base and FXMatrixParam both answer type 0, so the type number cannot tell them apart; their
// runtime classes can.
class FXVectorParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXVectorParam)
    zk_int32 GetParamType() const override { return 0; }
};
class FXMatrixParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXMatrixParam)
    zk_int32 GetParamType() const override { return 0; }
};

// Two members passed as one macro argument. The last semicolon is left off, as in the
// single-member arguments below, and the name is undefined again after its last use so that it
// does not leak out of the header.
#define FFX_POS_REF_FIELDS zk_uint16 m_source = 0; zk_uint16 m_index = 0

// The concrete classes of each family. In a key list the last two arguments select the
// interpolation and whether the sequence is cyclic, and they have to agree with the class name,
// since nothing here checks that they do.
FFX_SCALAR_REAL(FXPosParamReal, FXPosParam)
FFX_SCALAR_REF(FXPosParamRef, FXPosParam)
FFX_REGISTERED_ONLY(FXPosParamPointer, FXPosParam, zk_uint32 m_word = 0)
FFX_VECTOR_KEY_LIST(FXPosSequenceParamReal, FXPosSequenceParam, kStep, false)
FFX_VECTOR_KEY_LIST(FXPosCyclicSequenceParamReal, FXPosSequenceParam, kStep, true)
FFX_VECTOR_KEY_LIST(FXPosLinearSequenceParamReal, FXPosSequenceParam, kLinear, false)
FFX_VECTOR_KEY_LIST(FXPosLinearCyclicSequenceParamReal, FXPosSequenceParam, kLinear, true)
FFX_VECTOR_KEY_LIST(FXPosCubicSequenceParamReal, FXPosSequenceParam, kCubic, false)
FFX_VECTOR_KEY_LIST(FXPosCubicCyclicSequenceParamReal, FXPosSequenceParam, kCubic, true)
FFX_VECTOR_SEQUENCE_REF(FXPosSequenceParamRef, FXPosSequenceParam)
FFX_ARRAY_REAL(FXPosArrayParamReal, FXPosArrayParam)
FFX_ARRAY_REF(FXPosArrayParamRef, FXPosArrayParam)

FFX_SCALAR_REAL(FXPosDirParamReal, FXPosDirParam)
FFX_SCALAR_REF(FXPosDirParamRef, FXPosDirParam)
FFX_REGISTERED_ONLY(FXPosDirParamPointer, FXPosDirParam, zk_uint32 m_word = 0)
FFX_VECTOR_KEY_LIST(FXPosDirSequenceParamReal, FXPosDirSequenceParam, kStep, false)
FFX_VECTOR_KEY_LIST(FXPosDirCyclicSequenceParamReal, FXPosDirSequenceParam, kStep, true)
FFX_VECTOR_KEY_LIST(FXPosDirLinearSequenceParamReal, FXPosDirSequenceParam, kLinear, false)
FFX_VECTOR_KEY_LIST(FXPosDirLinearCyclicSequenceParamReal, FXPosDirSequenceParam, kLinear, true)
FFX_VECTOR_SEQUENCE_REF(FXPosDirSequenceParamRef, FXPosDirSequenceParam)

FFX_REGISTERED_ONLY(FXVectorParamReal, FXVectorParam, Vector4 m_value = {})
FFX_REGISTERED_ONLY(FXVectorParamRef, FXVectorParam, FFX_POS_REF_FIELDS)
FFX_REGISTERED_ONLY(FXVectorParamPointer, FXVectorParam, zk_uint32 m_word = 0)
FFX_REGISTERED_ONLY(FXMatrixParamReal, FXMatrixParam, Matrix44 m_value = {})
FFX_REGISTERED_ONLY(FXMatrixParamRef, FXMatrixParam, FFX_POS_REF_FIELDS)
FFX_REGISTERED_ONLY(FXMatrixParamPointer, FXMatrixParam, zk_uint32 m_word = 0)

#undef FFX_POS_REF_FIELDS

}  // namespace FFX

// One line for each class above, the seven family bases first and then the concrete classes. These
// stand at global scope, after the namespace is closed. A class added above needs its own line
// here too.
FFX_PARAM_RUNTIME(FXPosParam)
FFX_PARAM_RUNTIME(FXPosSequenceParam)
FFX_PARAM_RUNTIME(FXPosArrayParam)
FFX_PARAM_RUNTIME(FXPosDirParam)
FFX_PARAM_RUNTIME(FXPosDirSequenceParam)
FFX_PARAM_RUNTIME(FXVectorParam)
FFX_PARAM_RUNTIME(FXMatrixParam)
FFX_PARAM_RUNTIME(FXPosParamReal)
FFX_PARAM_RUNTIME(FXPosParamRef)
FFX_PARAM_RUNTIME(FXPosParamPointer)
FFX_PARAM_RUNTIME(FXPosSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosLinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosLinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosCubicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosCubicCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosSequenceParamRef)
FFX_PARAM_RUNTIME(FXPosArrayParamReal)
FFX_PARAM_RUNTIME(FXPosArrayParamRef)
FFX_PARAM_RUNTIME(FXPosDirParamReal)
FFX_PARAM_RUNTIME(FXPosDirParamRef)
FFX_PARAM_RUNTIME(FXPosDirParamPointer)
FFX_PARAM_RUNTIME(FXPosDirSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosDirCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosDirLinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosDirLinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXPosDirSequenceParamRef)
FFX_PARAM_RUNTIME(FXVectorParamReal)
FFX_PARAM_RUNTIME(FXVectorParamRef)
FFX_PARAM_RUNTIME(FXVectorParamPointer)
FFX_PARAM_RUNTIME(FXMatrixParamReal)
FFX_PARAM_RUNTIME(FXMatrixParamRef)
FFX_PARAM_RUNTIME(FXMatrixParamPointer)
