// The game's screen fade: a value from 0 (clear) to 1 (black) that moves toward its target over a
// given time, drawn as a black full-screen quad whose opacity is the value.
//
// Contract: plain data (three floats and a count), owned by the game manager, which updates it once per frame
// and draws it before or after the front end by its fade-order flag. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IDrawContext;
class SimpleShaderSet;

struct ScreenFade {
    // The simple shader combination of the quad: clip-space position and vertex colour, no
    // transform.
    static constexpr zk_int32 kShaderCombination = 0;

    zk_float32 current = 0.0f;
    zk_float32 target = 0.0f;
    // Seconds left until the value reaches the target.
    zk_float32 remaining = 0.0f;
    // Times Draw bound the shaders for its quad.
    zk_uint32 shaderBinds = 0;

    // Toward 0 (or 1) over the time; a time of 0 or less sets the value at once.
    void StartToZero(zk_float32 time) { StartToward(0.0f, time); }
    void StartToOne(zk_float32 time) { StartToward(1.0f, time); }
    void StartToward(zk_float32 value, zk_float32 time);
    // Moves the value by the share dt / remaining of the way left, and reaches the target when
    // dt uses up the time left; nothing while no time is left.
    void Update(zk_float32 frameTime);
    bool IsFading() const { return remaining > 0.0f; }
    bool IsVisible() const { return current > 0.0f; }
    // Alpha blending over the frame with the shaders' untransformed vertex-colour combination.
    // Nothing while the value is 0 or less, without a context, or without that combination
    // (its shader files missing).
    void Draw(IDrawContext* context, const SimpleShaderSet* shaders);
};
