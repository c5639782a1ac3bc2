// The default parameter classes: a random-range object whose two ends are one value, for the
// process-wide objects that builders use where a parameter list lacks an entry. They report their
// base's runtime class, and a clone of one is an object of the base class.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {

class FXDefaultIntParam final : public FXIntSequenceParamRandomSingleBase {
public:
    explicit FXDefaultIntParam(zk_int32 value) : FXIntSequenceParamRandomSingleBase(value, value) {}
};

class FXDefaultFloatParam final : public FXFloatSequenceParamRandomSingleBase {
public:
    explicit FXDefaultFloatParam(zk_float32 value) : FXFloatSequenceParamRandomSingleBase(value, value) {}
};

class FXDefaultRGBAParam final : public FXRGBASequenceParamRandomSingleBase {
public:
    explicit FXDefaultRGBAParam(const Vector4& value) : FXRGBASequenceParamRandomSingleBase(value) {}
};

}  // namespace FFX
