// The value-type classes of the parameter families whose kinds are never built (the status-flag,
// gravity and collision parameters and the two value types without kinds), and every header of
// the families built elsewhere (arrays, colours, positions, orientations, vectors, matrices). Here they are runtime classes with their names and bases; objects of
// the registered-only ones are never created.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

#define FFX_VALUE_TYPE(Name, Code)                                     \
    class Name : public FXParam {                                      \
    public:                                                            \
        FFX_PARAM_RUNTIME_DECLARE(Name)                                \
        zk_int32 GetParamType() const override { return Code; }        \
    };

// Code 0: a family whose objects are never built.
FFX_VALUE_TYPE(FXStatusFlagParam, 0)
FFX_VALUE_TYPE(FXGravityParam, 0)
FFX_VALUE_TYPE(FXCollisionParam, 0)
FFX_VALUE_TYPE(FXListParam, 0)
FFX_VALUE_TYPE(FXBaseEmptyParamTempl, 0)

FFX_REGISTERED_ONLY(FXStatusFlagParamReal, FXStatusFlagParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXStatusFlagParamRef, FXStatusFlagParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)
FFX_REGISTERED_ONLY(FXGravityParamReal, FXGravityParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXGravityParamRef, FXGravityParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)
FFX_REGISTERED_ONLY(FXCollisionParamReal, FXCollisionParam, zk_int32 m_value = 0)
FFX_REGISTERED_ONLY(FXCollisionParamRef, FXCollisionParam, zk_uint16 m_source = 0; zk_uint16 m_index = 0)

}  // namespace FFX

FFX_PARAM_RUNTIME(FXStatusFlagParam)
FFX_PARAM_RUNTIME(FXGravityParam)
FFX_PARAM_RUNTIME(FXCollisionParam)
FFX_PARAM_RUNTIME(FXListParam)
FFX_PARAM_RUNTIME(FXBaseEmptyParamTempl)
FFX_PARAM_RUNTIME(FXStatusFlagParamReal)
FFX_PARAM_RUNTIME(FXStatusFlagParamRef)
FFX_PARAM_RUNTIME(FXGravityParamReal)
FFX_PARAM_RUNTIME(FXGravityParamRef)
FFX_PARAM_RUNTIME(FXCollisionParamReal)
FFX_PARAM_RUNTIME(FXCollisionParamRef)
