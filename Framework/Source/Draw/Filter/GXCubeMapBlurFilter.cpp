#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

zk_uint32 GXCubeMapBlurFilter::SourceLevel(zk_uint32 sourceSize, zk_uint32 sourceLevels, zk_uint32 edge,
                                           bool reduce) {
    if (!reduce || edge == 0 || sourceLevels == 0) return 0;
    const zk_uint64 quotient = zk_uint64(sourceSize) / (2ull * edge);
    if (quotient < 2) return 0;
    zk_uint32 level = 0;
    for (zk_uint64 q = quotient; q > 1; q >>= 1) ++level;
    return std::min(level, sourceLevels - 1);
}

zk_float32 GXCubeMapBlurFilter::ConeAngle(const GXCubeMapBlurSettings& settings, zk_uint32 level) {
    const zk_float32 angle =
        level == 0 ? settings.angle0
                   : settings.angle1 * std::pow(settings.angleGrowth, static_cast<zk_float32>(level - 1));
    constexpr zk_float32 kHalfPi = 1.57079632679f;
    if (!(angle > 0.0f)) return 0.0f;  // NaN too
    return std::min(angle, kHalfPi);
}

zk_int32 GXCubeMapBlurFilter::TapCount(const GXCubeMapBlurSettings& settings, zk_float32 angle, zk_uint32 size) {
    zk_float64 taps = settings.taps;
    if (settings.taps == 0) taps = std::floor(angle / 3.14159265358979 * zk_float64(size) * 4.0);
    return static_cast<zk_int32>(std::clamp(taps, 1.0, 9.0));
}

std::string GXCubeMapBlurFilter::BlurProgramName(zk_int32 taps) {
    char name[48];
    std::snprintf(name, sizeof name, "CubeMapBlur_BlurFace%s%dPS.fpo", "", std::clamp(taps, 1, 9));
    return name;
}
