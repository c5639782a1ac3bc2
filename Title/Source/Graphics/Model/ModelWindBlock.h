// The wind parameters a model's wind-reactive shaders read: a point-wind part (the wind's
// position, its strength scaled for the shader, its base strength and a phase) and a directional
// part (a strength-scaled direction and a value). A part that is switched off reads as all zero.
// Written by the model's wind reactor on the main thread; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ModelWindBlock {
public:
    struct PointPart {
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        zk_float32 scaledStrength = 0.0f;
        zk_float32 baseStrength = 0.0f;
        zk_float32 phase = 0.0f;
        bool active = false;
    };
    struct DirectionalPart {
        Vector4 vector{0.0f, 0.0f, 0.0f, 0.0f};
        zk_float32 value = 0.0f;
        bool active = false;
    };

    void Clear() {
        ClearPoint();
        ClearDirectional();
    }
    void ClearPoint() { m_point = PointPart{}; }
    void ClearDirectional() { m_directional = DirectionalPart{}; }
    void SetPoint(const Vector4& position, zk_float32 scaledStrength, zk_float32 baseStrength, zk_float32 phase) {
        m_point = PointPart{position, scaledStrength, baseStrength, phase, true};
    }
    void SetDirectional(const Vector4& vector, zk_float32 value) { m_directional = DirectionalPart{vector, value, true}; }

    const PointPart& GetPoint() const { return m_point; }
    const DirectionalPart& GetDirectional() const { return m_directional; }

private:
    PointPart m_point;
    DirectionalPart m_directional;
};
