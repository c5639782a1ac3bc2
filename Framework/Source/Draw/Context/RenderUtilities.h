// Small routines the draw system, models, lights, filters and the application share: the seven
// sampler-state presets, a viewport initialiser, linear lighting coefficients from an environment
// cube and their operations, the view basis of a cube face, and colour helpers. All O(1) except
// ComputeCubeLightCoefficients, which reads every texel of one level of the six faces.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKGR {
class ZKDrawDevice;
class ZKSurface;
class ZKTextureCube;
}  // namespace ZKGR

class IDrawContext;
class SamplerStateDesc;
class SamplerStateTable;

// One row per colour channel (red, green, blue): x, y, z the gradient along the world axes, w the
// constant term. The light in direction n is gradient · n + constant.
struct LinearLightCoefficients {
    Vector4 rows[3];
};

struct ViewportRecord {
    zk_int32 x;
    zk_int32 y;
    zk_int32 width;
    zk_int32 height;
    zk_float32 minDepth;
    zk_float32 maxDepth;
};

namespace RenderUtilities {

inline constexpr zk_int32 kSamplerPresetCount = 7;

// Fills the seven preset handles from the table (0 for a preset the table refuses).
void CreateSamplerPresets(SamplerStateTable* table);
// The seven handles, for SetSamplerDesc(sampler, &GetSamplerPresets()[i]).
const SamplerStateDesc* const* GetSamplerPresets();
// The description of preset 0 to 6 (what CreateSamplerPresets asks the table for).
SamplerStateDesc SamplerPresetDescription(zk_int32 index);

// (0, 0, surface width, surface height, 0, 1); a null surface gives a 0 x 0 viewport.
void InitViewportFromSurface(ViewportRecord* viewport, const ZKGR::ZKSurface* surface);

// Face colours of one level of a 32-bit cube (formats 45 and 46), each the mean of the texels'
// (R / A, G / A, B / A, 1), turned into coefficients. Texels with alpha 0 carry no colour and are
// left out of their face's mean; a face that gives no colour (unreadable, or every texel
// transparent) takes the mean of the faces that did. False, with nothing computed, for another
// format or when no face gives a colour.
bool ComputeCubeLightCoefficients(ZKGR::ZKDrawDevice* device, ZKGR::ZKTextureCube* cube, zk_uint32 level,
                                  LinearLightCoefficients* out);
// Faces in the order +X, -X, +Y, -Y, +Z, -Z.
void FaceColorsToCoefficients(const Vector4 (&faces)[6], LinearLightCoefficients* out);
void ScaleCoefficients(LinearLightCoefficients* coefficients, const Vector4& scale, const Vector4& offset);
// The function equal to a at the direction and to b at its opposite.
void BlendCoefficientsAlongDirection(LinearLightCoefficients* out, const LinearLightCoefficients& a,
                                     const LinearLightCoefficients& b, const Vector4& direction);
// Rows: right (up × forward), up, forward, (position, 1); a face outside 0..5 gives zero rows 0-2.
void CubeFaceViewBasis(Matrix44* out, zk_int32 face, const Vector4& position);

Vector4 SquareColor(const Vector4& colour);
Vector4 SaturateVector(const Vector4& vector);
zk_float32 Dot3(const Vector4& a, const Vector4& b);
// Pixel shader constant 51 = the four floats.
void SetPixelConstant51(IDrawContext* context, const zk_float32 (&values)[4]);

}  // namespace RenderUtilities
