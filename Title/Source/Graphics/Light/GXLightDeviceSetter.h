// How a draw light hands its shader inputs to the light renderer without knowing the registers:
// the renderer's setter turns the next constants, the next texture, a transform and the shadow
// rectangles into shader registers, advancing its own counters.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKGR {
class ZKTextureBase;
}

class GXLightDeviceSetter {
public:
    virtual ~GXLightDeviceSetter() = default;
    // count four-float registers at the current constant register, which advances by count.
    virtual void SetConstants(zk_uint32 count, const Vector4* data) = 0;
    // A sampler state of the current sampler.
    virtual void SetSamplerState(zk_int32 state, zk_uint32 value) = 0;
    // Binds the texture to the current sampler and advances the sampler.
    virtual void SetTexture(ZKGR::ZKTextureBase* texture) = 0;
    virtual void SetTransform(const Matrix44& matrix) = 0;
    virtual void SetRectangles(const Vector4* data, zk_uint32 count) = 0;
    virtual void SetScalar(zk_float32 value) = 0;
};
