// The tone map: in one draw it measures the scene's average luminance, adapts it over time, writes
// the filmic table, extracts bright areas into a three-scale bloom, a star glare and screen-space
// light shafts (one glare image), and runs one of seven tone-map programs, optionally through the
// colour-grading lookup. Every pass names its pixel program and "ToneMapVS.vpo"; a missing one
// skips only that pass.
//
// Contract: construction, Initialize, Finalize, ResetParameters, the tunables and recording run on
// the main thread; Draw replays on the draw command thread. A recorded command carries everything
// the frame's passes read from the parameters, the two multipliers and the grading state, so edits
// made while a frame is in flight never reach that frame. The replay reads from the filter only the
// targets, the adaptation index and the reset flag.
#pragma once

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Filter/GXColorGradingCtrl.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"

class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;
class MetaInfoRegistry;
class Texture2D;
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKTextureBase;
}  // namespace ZKGR

struct StarGlareLine {
    zk_uint32 passCount;
    zk_float32 length;
    zk_float32 attenuation;
    zk_float32 angle;  // radians
};

struct StarGlareParam {
    StarGlareLine lines[8];
    ZKMT::ZK_VECTOR4AL colors[8];
    zk_float32 alpha;
    zk_uint32 lineCount;
    zk_uint32 passCount;
    zk_float32 length;
    zk_float32 attenuation;
    zk_float32 angle;  // radians
    zk_float32 chromaticAberration;
    zk_float32 colorCoefficient;
    zk_uint8 reserved[32];

    StarGlareParam() { Reset(); ResetColors(); }
    // Zeroes the line table and the reserved space and restores the settings (not the colours).
    void Reset();
    void ResetColors();
    // Line i of n gets the settings' pass count, length and attenuation and angle i x 360 / n degrees.
    void FillLines();
};

struct ToneMapParam {
    zk_float32 averageLuminance;
    ZKMT::ZK_VECTOR4AL luminanceBalance;
    zk_float32 maxLuminance;
    ZKMT::ZK_VECTOR4AL scaler;
    zk_uint32 toneMapOperator;  // 0 filmic/table .. 6 gamma
    bool adaptationEnabled;
    zk_float32 adaptationSpeed;
    zk_float32 sensitivityDim;
    zk_float32 sensitivityBright;
    zk_float32 luminanceCentre;
    zk_float32 adaptationMinimum;
    zk_float32 adaptationMaximum;
    bool extendedFilmicTable;
    zk_float32 filmic[6];
    zk_float32 gamma;
    bool bloomEnabled;
    zk_float32 bloomAlpha;
    ZKMT::ZK_VECTOR4AL brightPassThreshold;
    ZKMT::ZK_VECTOR4AL bloomColorScale;
    zk_float32 bloomSaturation;
    zk_float32 bloomColorCoefficient;
    zk_float32 bloomBlurWidth;
    zk_float32 bloomCombine[3];
    bool lightShaftsEnabled;
    zk_float32 lightShaftAlpha;
    zk_float32 shaftSuppression;
    zk_float32 shaftAttenuation;
    zk_float32 shaftSuppression2;
    zk_float32 shaftAttenuation2;
    zk_float32 parallelStartAngle;
    zk_float32 parallelEndAngle;
    zk_float32 parallelLength;
    zk_float32 fadeOutStartAngle;
    zk_float32 fadeOutEndAngle;
    zk_float32 convergence;
    bool starEnabled;
    StarGlareParam star;
    bool colorGradingEnabled;
    bool showPalette;
    bool forceParallelShafts;

    // The defaults; the star colours are kept.
    void Reset();
};

// The record placed in the draw command list.
struct alignas(16) ToneMapDrawCommand {
    ToneMapParam param;
    ZKGR::ZKTexture2D* source;
    ZKGR::ZKTexture2D* depth;
    ZKGR::ZKTexture2D* second;  // carried, not read
    ZKGR::ZKSurface* destination;
    Vector4 lightDirection;
    zk_uint8 suppressGrading;
    // Taken at recording so that the replay never reads what the main thread changes meanwhile.
    zk_float32 bloomMultiplier;
    zk_float32 lightShaftMultiplier;
    zk_uint8 gradingInUse;
    ZKGR::ZKTextureBase* gradingLookup;
    zk_uint32 kind;  // 0 tone map, 1 palette view
};

class GXToneMapFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name (FinalProgramName names the
    // final pass's).
    static constexpr const zk_wchar* kToneMapVs = u"ToneMapVS.vpo";
    static constexpr const zk_wchar* kWriteFilmicToneMappingTableExPs =
        u"ToneMap_WriteFilmicToneMappingTableEx.fpo";
    static constexpr const zk_wchar* kWriteFilmicToneMappingTablePs =
        u"ToneMap_WriteFilmicToneMappingTable.fpo";
    static constexpr const zk_wchar* kBrightPassAndScalePs = u"ToneMap_BrightPassAndScale.fpo";
    static constexpr const zk_wchar* kDownSample2x2RGBMPs = u"ToneMap_DownSample2x2RGBM.fpo";
    static constexpr const zk_wchar* kColorToLuminancePs = u"ToneMap_ColorToLuminance.fpo";
    static constexpr const zk_wchar* kScaleLuminancePs = u"ToneMap_ScaleLuminance.fpo";
    static constexpr const zk_wchar* kAdaptedLuminanceCopyPs = u"ToneMap_AdaptedLuminanceCopy.fpo";
    static constexpr const zk_wchar* kAdaptedLuminancePs = u"ToneMap_AdaptedLuminance.fpo";
    static constexpr const zk_wchar* kResetAdaptedLuminancePs = u"ToneMap_ResetAdaptedLuminance.fpo";
    static constexpr const zk_wchar* kResetSmoothAdaptedLuminancePs =
        u"ToneMap_ResetSmoothAdaptedLuminance.fpo";
    static constexpr const zk_wchar* kBloomGaussBlurVPs = u"ToneMap_BloomGaussBlurV.fpo";
    static constexpr const zk_wchar* kBloomGaussBlurPs = u"ToneMap_BloomGaussBlur.fpo";
    static constexpr const zk_wchar* kDownSample2x2RGBMtoRGBMPs = u"ToneMap_DownSample2x2RGBMtoRGBM.fpo";
    static constexpr const zk_wchar* kBloomCompositePs = u"ToneMap_BloomComposite.fpo";
    static constexpr const zk_wchar* kStarBlurPs = u"ToneMap_StarBlur.fpo";
    static constexpr const zk_wchar* kStarCompositePs = u"ToneMap_StarComposite.fpo";
    static constexpr const zk_wchar* kSkyMaskPs = u"ToneMap_SkyMask.fpo";
    static constexpr const zk_wchar* kLightShaftBlurPs = u"ToneMap_LightShaftBlur.fpo";
    static constexpr const zk_wchar* kLightShaftCompositePs = u"ToneMap_LightShaftComposite.fpo";
    static constexpr const zk_wchar* kDrawPalettePs = u"ToneMap_DrawPalette.fpo";
    static constexpr const zk_wchar* kDrawLUTPs = u"ToneMap_DrawLUT.fpo";
    static constexpr const zk_wchar* kDrawGouraudPs = u"ToneMap_DrawGouraud.fpo";
    static constexpr const zk_wchar* kPrograms[] = {
        kToneMapVs, kWriteFilmicToneMappingTableExPs, kWriteFilmicToneMappingTablePs, kBrightPassAndScalePs,
        kDownSample2x2RGBMPs, kColorToLuminancePs, kScaleLuminancePs, kAdaptedLuminanceCopyPs,
        kAdaptedLuminancePs, kResetAdaptedLuminancePs, kResetSmoothAdaptedLuminancePs, kBloomGaussBlurVPs,
        kBloomGaussBlurPs, kDownSample2x2RGBMtoRGBMPs, kBloomCompositePs, kStarBlurPs, kStarCompositePs,
        kSkyMaskPs, kLightShaftBlurPs, kLightShaftCompositePs, kDrawPalettePs, kDrawLUTPs, kDrawGouraudPs};

    static constexpr zk_int32 kTargetFormat = kGXFormatA8R8G8B8;
    static constexpr zk_int32 kLuminanceFormat = kGXFormatA16B16G16R16F;
    static constexpr zk_int32 kBlackDefaultTexture = 1;

    // Pooled targets, in acquisition order.
    enum Target : zk_int32 {
        kHalf, kBrightPass, kStarPing, kStarPong, kGlare, kBloomQuarter, kBloomScratch, kBloomEighth,
        kEighthScratch, kBloomSixteenth, kSixteenthScratch, kFilmicTable, kSkyMask, kShaftA, kShaftB, kTargetCount
    };

    // owner: the draw scene that made the filter (not owned, not read here).
    GXToneMapFilter(void* owner, GXFilterServices* services, ZKKR::ZKAllocator* allocator = nullptr);
    ~GXToneMapFilter() override;
    GXToneMapFilter(const GXToneMapFilter&) = delete;
    GXToneMapFilter& operator=(const GXToneMapFilter&) = delete;

    bool Initialize(zk_uint32 width, zk_uint32 height);
    void Finalize();
    void ResetParameters();
    void RegisterTunables(MetaInfoRegistry& registry);
    void UpdateColorGrading(zk_float32 frameTime) { m_grading.Update(frameTime); }

    bool RecordToneMap(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* source,
                       ZKGR::ZKSurface* destination, ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* second,
                       const Vector4& lightDirection, zk_uint8 suppressGrading);
    bool RecordPalette(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    void* GetOwner() const { return m_owner; }
    ToneMapParam& GetParam() { return m_param; }
    GXColorGradingCtrl& GetColorGrading() { return m_grading; }
    void SetBloomMultiplier(zk_float32 value) { m_bloomMultiplier = value; }
    void SetLightShaftMultiplier(zk_float32 value) { m_lightShaftMultiplier = value; }
    void SetTableToneMap(bool value) { m_tableToneMap = value; }
    zk_uint32 GetAdaptationIndex() const { return m_adaptationIndex; }
    bool GetResetAdaptation() const { return m_resetAdaptation; }
    // The owner keeps the adaptation across a re-setup (Initialize asks for a reset).
    void SetResetAdaptation(bool value) { m_resetAdaptation = value; }
    bool IsInitialized() const { return m_initialized; }
    Texture2D* GetTarget(Target target) const { return m_targets[target]; }
    Texture2D* GetLuminanceLevel(zk_int32 level) const { return m_luminance[level]; }
    Texture2D* GetAdaptation(zk_int32 index) const { return m_adaptation[index]; }

    // Seven taps k = -3..3, Gaussian of sigma 1.5 x width, normalised to sum 1.
    static void GaussianWeights(zk_float32 blurWidth, zk_float32 out[7]);
    // The pixel program of the final pass ("%s%s.fpo"), or false for an operator outside 0-6.
    static bool FinalProgramName(zk_uint32 op, bool tableToneMap, bool lookup, zk_wchar* out, zk_uint32 capacity);
    // The star colour row a pass reads: rows exist for three passes, so deeper pass counts keep the
    // last passes on the rows a three-pass star gives them and the earlier ones on the third row.
    static zk_uint32 StarColorRow(zk_uint32 passCount, zk_uint32 pass);
    static zk_float32 SmoothStep(zk_float32 a, zk_float32 b, zk_float32 x);

private:
    struct Shafts {
        zk_float32 c55[4], c70[4], c71[4], c56[4], c62[4];
        bool visible;
    };

    void DrawToneMap(IDrawContext* c, const ToneMapDrawCommand& command);
    void DrawPalette(IDrawContext* c, zk_int32 kind, ZKGR::ZKTextureBase* lookup);
    Shafts ComputeShafts(IDrawContext* c, const ToneMapDrawCommand& command) const;
    void DrawLuminance(IDrawContext* c, const ToneMapDrawCommand& command);
    void DrawAdaptation(IDrawContext* c, const ToneMapParam& p);
    void DrawBloom(IDrawContext* c, const ToneMapParam& p);
    void DrawStar(IDrawContext* c, const ToneMapParam& p);
    void DrawShafts(IDrawContext* c, const ToneMapDrawCommand& command, const Shafts& shafts);
    void DrawFinal(IDrawContext* c, const ToneMapDrawCommand& command, bool anyGlare);
    // Looks up the programs, pushes dest and binds them; false (nothing done) when one is missing.
    bool BeginPass(IDrawContext* c, const zk_wchar* pixelName, ZKGR::ZKSurface* dest) const;
    void EndPass(IDrawContext* c) const;
    void Quad(IDrawContext* c, zk_float32 tu1 = 1.0f, zk_float32 tv1 = 1.0f) const;
    void Blur(IDrawContext* c, Target source, Target dest, bool vertical, const zk_float32 weights[7]) const;
    void DownSample(IDrawContext* c, Target source, Target dest) const;
    ZKGR::ZKTexture2D* Tex(Target t) const;
    ZKGR::ZKSurface* Surf(Target t) const { return m_surfaces[t]; }
    void ReleaseAll();

    void* m_owner;
    GXFilterServices* m_services;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    bool m_initialized = false;
    ToneMapParam m_param{};
    Texture2D* m_targets[kTargetCount] = {};
    ZKGR::ZKSurface* m_surfaces[kTargetCount] = {};
    Texture2D* m_luminance[4] = {};
    ZKGR::ZKSurface* m_luminanceSurfaces[4] = {};
    Texture2D* m_adaptation[2] = {};
    ZKGR::ZKSurface* m_adaptationSurfaces[2] = {};
    zk_uint32 m_adaptationIndex = 0;
    bool m_resetAdaptation = true;
    bool m_tableToneMap = true;
    zk_float32 m_bloomMultiplier = 1.0f;
    zk_float32 m_lightShaftMultiplier = 1.0f;
    GXColorGradingCtrl m_grading;
};
