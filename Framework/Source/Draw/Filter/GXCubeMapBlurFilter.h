// Turns a captured cube map into a pre-filtered one: optionally down-samples its mip chain, blurs
// every face of every level with a cone that widens per level, and converts the result to RGBM.
// The per-level choices (source level, cone, taps, program) are pure functions of their own.
// A missing program skips its step.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;
namespace ZKGR {
class ZKTextureCube;
}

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

struct CubeMapBlurCommand;

class GXCubeMapBlurFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name (BlurProgramName names the
    // blur's, one per tap count).
    static constexpr const zk_wchar* kDownSamplePs = u"CubeMapBlur_DownSamplePS.fpo";
    static constexpr const zk_wchar* kCubeMapBlurVs = u"CubeMapBlur_VS.vpo";
    static constexpr const zk_wchar* kBlurFaceRGBtoRGBM1Ps = u"CubeMapBlur_BlurFaceRGBtoRGBM1PS.fpo";
    static constexpr const zk_wchar* kPrograms[] = {kDownSamplePs, kCubeMapBlurVs, kBlurFaceRGBtoRGBM1Ps};

    explicit GXCubeMapBlurFilter(GXFilterServices* services = nullptr) : m_services(services) {}

    // Records one blur for replay; the settings are copied.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTextureCube* source,
                ZKGR::ZKTextureCube* destination, ZKGR::ZKTextureCube* rgbm, const GXCubeMapBlurSettings& settings);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;
    void Blur(IDrawContext* context, ZKGR::ZKTextureCube* source, ZKGR::ZKTextureCube* destination,
              ZKGR::ZKTextureCube* rgbm, const GXCubeMapBlurSettings& settings) const;

    // Level of a source of sourceSize pixels and sourceLevels levels read for a destination face of
    // edge pixels; reduce: down-sampling is on or the source is the destination.
    static zk_uint32 SourceLevel(zk_uint32 sourceSize, zk_uint32 sourceLevels, zk_uint32 edge, bool reduce);
    // Cone angle of destination level i, limited to 0..pi/2.
    static zk_float32 ConeAngle(const GXCubeMapBlurSettings& settings, zk_uint32 level);
    // Taps for an angle over a source level of size pixels, 1..9.
    static zk_int32 TapCount(const GXCubeMapBlurSettings& settings, zk_float32 angle, zk_uint32 size);
    // "CubeMapBlur_BlurFace<taps>PS.fpo".
    static std::string BlurProgramName(zk_int32 taps);

private:
    void DownSample(IDrawContext* context, ZKGR::ZKTextureCube* source) const;
    void BlurFace(IDrawContext* context, ZKGR::ZKTextureCube* source, ZKGR::ZKTextureCube* destination,
                  zk_uint32 face, zk_uint32 level, zk_float32 intensity, const GXCubeMapBlurSettings& settings) const;
    void ConvertToRgbm(IDrawContext* context, ZKGR::ZKTextureCube* destination, ZKGR::ZKTextureCube* rgbm) const;

    GXFilterServices* m_services;
};

struct CubeMapBlurCommand {
    ZKGR::ZKTextureCube* source;
    ZKGR::ZKTextureCube* destination;
    ZKGR::ZKTextureCube* rgbm;
    GXCubeMapBlurSettings settings;
};
