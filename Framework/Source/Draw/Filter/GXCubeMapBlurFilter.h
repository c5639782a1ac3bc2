// The cube blur's per-level choices: which source level a face pass reads, the cone angle and the
// tap count with its program name. Pure functions, so the choices can be checked without a device.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GXCubeMapBlurSettings {
    zk_float32 intensity0 = 1.0f;
    zk_float32 angle0 = 0.0f;
    zk_float32 angle1 = 0.0f;
    zk_float32 angleGrowth = 1.0f;
    zk_int32 taps = 0;
    zk_float32 shaderValue1 = 0.0f;
    zk_float32 shaderValue2 = 1.0f;
    zk_uint8 downSample = 0;
    zk_uint8 blurFromDestination = 0;
};

class GXCubeMapBlurFilter {
public:
    // Level of a source of sourceSize pixels and sourceLevels levels read for a destination face of
    // edge pixels; reduce: down-sampling is on or the source is the destination.
    static zk_uint32 SourceLevel(zk_uint32 sourceSize, zk_uint32 sourceLevels, zk_uint32 edge, bool reduce);
    // Cone angle of destination level i, limited to 0..pi/2.
    static zk_float32 ConeAngle(const GXCubeMapBlurSettings& settings, zk_uint32 level);
    // Taps for an angle over a source level of size pixels, 1..9.
    static zk_int32 TapCount(const GXCubeMapBlurSettings& settings, zk_float32 angle, zk_uint32 size);
    // "CubeMapBlur_BlurFace<taps>PS.fpo".
    static std::string BlurProgramName(zk_int32 taps);
};
