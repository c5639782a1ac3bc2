// A layout part for menu tests: it records every value and animation it is given and answers the
// measure and position the test sets.
#pragma once

#include <vector>

#include "Title/Source/Game/FrontEnd/IFeLayoutObject.h"

class RecordingLayoutObject : public IFeLayoutObject {
public:
    void SetValue(float value, zk_uint32 flag) override {
        values.push_back(value);
        valueFlags.push_back(flag);
    }
    void PlayAnimation(zk_uint32 animationId) override { animations.push_back(animationId); }
    float Measure(zk_uint32 argument) const override {
        measuredWith.push_back(argument);
        return measure;
    }
    void GetPosition(float& outX, float& outY) const override {
        outX = x;
        outY = y;
    }
    void SetActiveMark(zk_uint8 mark) override { activeMark = mark; }

    float LastValue() const { return values.empty() ? -1.0f : values.back(); }
    zk_uint32 LastAnimation() const { return animations.empty() ? 0 : animations.back(); }

    float measure = 0.0f;
    float x = 0.0f, y = 0.0f;
    zk_uint8 activeMark = 0;
    std::vector<float> values;
    std::vector<zk_uint32> valueFlags;
    std::vector<zk_uint32> animations;
    mutable std::vector<zk_uint32> measuredWith;
};
