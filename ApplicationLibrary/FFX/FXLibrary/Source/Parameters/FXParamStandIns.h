// Stand-in for: parameter class model
// The least of the parameter objects that the manager, instances and groups use until the
// parameter classes land: a parameter answers an integer value for an evaluating instance, the
// integer Real parameter holds one value (an instance's local value slots), and the float
// sequence Real parameter holds one constant key (the groups' ratio curves). Delete when the
// parameter classes land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXEffectInstance;

class FXParam {
public:
    virtual ~FXParam() = default;
    // The value as an integer for the instance (null: no evaluation context).
    virtual zk_int32 GetIntValue(const FXEffectInstance* context) const = 0;
};

class FXIntParamReal : public FXParam {
public:
    FXIntParamReal() = default;
    explicit FXIntParamReal(zk_int32 value) : m_value(value) {}
    zk_int32 GetIntValue(const FXEffectInstance*) const override { return m_value; }
    void SetValue(zk_int32 value) { m_value = value; }

private:
    zk_int32 m_value = 0;
};

// One key (tick 0, value): the same value at every tick.
class FXFloatSequenceParamReal : public FXParam {
public:
    explicit FXFloatSequenceParamReal(zk_float32 value) : m_value(value) {}
    zk_int32 GetIntValue(const FXEffectInstance*) const override { return static_cast<zk_int32>(m_value); }
    zk_float32 GetValue(zk_float32 tick) const {
        (void)tick;
        return m_value;
    }
    void SetKeyValue(zk_float32 value) { m_value = value; }

private:
    zk_float32 m_value;
};

}  // namespace FFX
