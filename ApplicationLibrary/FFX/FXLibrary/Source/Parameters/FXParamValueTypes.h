// The value-type classes of the parameter families whose kinds are built elsewhere or never:
// arrays, colour sequences, packed colours, positions, orientations, the status-flag, gravity
// and collision parameters, vectors, matrices and the two
// value types without kinds. Here they are runtime classes with their names and bases; objects of
// the registered-only ones are never created.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

#define FFX_VALUE_TYPE(Name, Code)                                     \
    class Name : public FXParam {                                      \
    public:                                                            \
        FFX_PARAM_RUNTIME_DECLARE(Name)                                \
        zk_int32 GetParamType() const override { return Code; }        \
    };

// Code 0: a family whose objects are never built.
FFX_VALUE_TYPE(FXFloatArrayParam, 5)
FFX_VALUE_TYPE(FXRGBASequenceParam, 9)
FFX_VALUE_TYPE(FXRGBAArrayParam, 8)
FFX_VALUE_TYPE(FXColor32Param, 0)
FFX_VALUE_TYPE(FXColor32SequenceParam, 0)
FFX_VALUE_TYPE(FXColor32ArrayParam, 0)
FFX_VALUE_TYPE(FXPosParam, 13)
FFX_VALUE_TYPE(FXPosSequenceParam, 15)
FFX_VALUE_TYPE(FXPosArrayParam, 14)
FFX_VALUE_TYPE(FXPosDirParam, 16)
FFX_VALUE_TYPE(FXPosDirSequenceParam, 18)
FFX_VALUE_TYPE(FXStatusFlagParam, 0)
FFX_VALUE_TYPE(FXGravityParam, 0)
FFX_VALUE_TYPE(FXCollisionParam, 0)
FFX_VALUE_TYPE(FXVectorParam, 0)
FFX_VALUE_TYPE(FXMatrixParam, 0)
FFX_VALUE_TYPE(FXListParam, 0)
FFX_VALUE_TYPE(FXBaseEmptyParamTempl, 0)

FFX_REGISTERED_ONLY(FXStatusFlagParamReal, FXStatusFlagParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXStatusFlagParamRef, FXStatusFlagParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)
FFX_REGISTERED_ONLY(FXGravityParamReal, FXGravityParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXGravityParamRef, FXGravityParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)
FFX_REGISTERED_ONLY(FXCollisionParamReal, FXCollisionParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXCollisionParamRef, FXCollisionParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)

}  // namespace FFX

FFX_PARAM_RUNTIME(FXFloatArrayParam)
FFX_PARAM_RUNTIME(FXRGBASequenceParam)
FFX_PARAM_RUNTIME(FXRGBAArrayParam)
FFX_PARAM_RUNTIME(FXColor32Param)
FFX_PARAM_RUNTIME(FXColor32SequenceParam)
FFX_PARAM_RUNTIME(FXColor32ArrayParam)
FFX_PARAM_RUNTIME(FXPosParam)
FFX_PARAM_RUNTIME(FXPosSequenceParam)
FFX_PARAM_RUNTIME(FXPosArrayParam)
FFX_PARAM_RUNTIME(FXPosDirParam)
FFX_PARAM_RUNTIME(FXPosDirSequenceParam)
FFX_PARAM_RUNTIME(FXStatusFlagParam)
FFX_PARAM_RUNTIME(FXGravityParam)
FFX_PARAM_RUNTIME(FXCollisionParam)
FFX_PARAM_RUNTIME(FXVectorParam)
FFX_PARAM_RUNTIME(FXMatrixParam)
FFX_PARAM_RUNTIME(FXListParam)
FFX_PARAM_RUNTIME(FXBaseEmptyParamTempl)
FFX_PARAM_RUNTIME(FXStatusFlagParamReal)
FFX_PARAM_RUNTIME(FXStatusFlagParamRef)
FFX_PARAM_RUNTIME(FXGravityParamReal)
FFX_PARAM_RUNTIME(FXGravityParamRef)
FFX_PARAM_RUNTIME(FXCollisionParamReal)
FFX_PARAM_RUNTIME(FXCollisionParamRef)
