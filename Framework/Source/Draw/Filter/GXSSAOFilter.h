// Screen-space ambient occlusion from the scene depth at up to three levels (a half, a quarter and
// an eighth of the screen), combined and smoothed by a bilateral blur into a half-size result the
// draw scene lights with. Levels whose weight is 0 cost nothing, nor do their depth reductions; the
// default settings take the single-level path (one quarter level, then one combined half pass).
//
// The parameters are copied into the recorded block, so the main thread may change them for the
// next frame while the draw command thread replays this one. The pooled targets hold data only
// within one draw; the result persists until the next.
#pragma once

#include "Framework/Source/Draw/Filter/GXFilterBase.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"

class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;
class MetaInfoRegistry;
class RenderTargetPool;
class Texture2D;

// Level indices of the per-level parameters and targets.
enum GXSSAOLevel : zk_int32 {
    kGXSSAOHalf = 0,
    kGXSSAOQuarter = 1,
    kGXSSAOEighth = 2,
    kGXSSAOLevelCount = 3,
};

struct GXSSAOParameters {
    zk_float32 qualityScale = 1.0f;  // set each frame by the owner; scales the single-level weights
    zk_uint8 enabled = 1;            // set each frame by the owner; the passes do not read it
    zk_float32 intensity = 1.0f;
    zk_float32 alpha = 1.0f;  // tunable "Alpha", kept for the owner
    zk_float32 depthRange = 4000.0f;
    zk_float32 kernelRadius = 3.0f;
    zk_float32 sampleRadius[kGXSSAOLevelCount] = {0.035f, 0.04f, 0.045f};
    zk_float32 curve1 = 4.3f;
    zk_float32 curve2 = -0.9f;
    zk_float32 levelWeight[kGXSSAOLevelCount] = {1.7f, 0.7f, 0.0f};  // a level runs only when > 0
    zk_float32 levelBlur[kGXSSAOLevelCount] = {0.0f, 0.0f, 0.0f};    // Gaussian blur width; 0 none
    zk_float32 bilateralWidth1 = 2.0f;                               // 0 disables the bilateral blur
    zk_float32 bilateralWidth2 = 2.0f;  // the diagonal pass of the four-tap blur; 0 disables it
    zk_uint8 fourTapBilateral = 1;
};

// The recorded block: the two depth textures of the pass and the parameters of the frame.
struct GXSSAOCommand {
    ZKGR::ZKTexture2D* fullDepth;
    ZKGR::ZKTexture2D* halfDepth;  // optional
    GXSSAOParameters parameters;
};

class GXSSAOFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name.
    static constexpr const zk_wchar* kDepthScale2x2ConvertLinearPs = u"DepthScale2x2_ConvertLinear.fpo";
    static constexpr const zk_wchar* kDepthConverLinearPs = u"DepthConverLinear.fpo";
    static constexpr const zk_wchar* kDepthScale2x2MaxPs = u"DepthScale2x2_Max.fpo";
    static constexpr const zk_wchar* kDepthScale2x2Ps = u"DepthScale2x2.fpo";
    static constexpr const zk_wchar* kScreenSpaceAOAndCombinePs = u"ScreenSpaceAOAndCombine.fpo";
    static constexpr const zk_wchar* kScreenSpaceAOPs = u"ScreenSpaceAO.fpo";
    static constexpr const zk_wchar* kCombineAO3TexturePs = u"CombineAO3Texture.fpo";
    static constexpr const zk_wchar* kCombineAOTexturePs = u"CombineAOTexture.fpo";
    static constexpr const zk_wchar* kBilateralBlurAO4Ps = u"BilateralBlurAO4.fpo";
    static constexpr const zk_wchar* kBilateralBlurAOWithDepthNormalPs =
        u"BilateralBlurAOWithDepthNormal.fpo";
    static constexpr const zk_wchar* kPrograms[] = {
        kDepthScale2x2ConvertLinearPs, kDepthConverLinearPs, kDepthScale2x2MaxPs, kDepthScale2x2Ps,
        kScreenSpaceAOAndCombinePs, kScreenSpaceAOPs, kCombineAO3TexturePs, kCombineAOTexturePs,
        kBilateralBlurAO4Ps, kBilateralBlurAOWithDepthNormalPs};

    // Targets come from pool, the result target from allocator (null: the graphics allocator).
    GXSSAOFilter(GXFilterServices* services, RenderTargetPool* pool, ZKKR::ZKAllocator* allocator = nullptr);
    ~GXSSAOFilter() override;
    GXSSAOFilter(const GXSSAOFilter&) = delete;
    GXSSAOFilter& operator=(const GXSSAOFilter&) = delete;

    // Acquires the six pooled targets in one batch and makes the result target; false when any
    // of them could not be made (what was made is kept until Finalize).
    bool Initialize(zk_uint32 width, zk_uint32 height);
    void Finalize();
    // Group "SSAO" with "Alpha".
    void RegisterTunables(MetaInfoRegistry& registry);
    // Records one draw with a copy of the parameters; nothing before Initialize.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* fullDepth,
                ZKGR::ZKTexture2D* halfDepth);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The eight sample entries (x, y in texels, weight, distance factor) of pattern A or B.
    static void SamplePattern(bool patternB, zk_float32 radius, zk_float32 out[8][4]);

    bool IsInitialized() const { return m_initialized != 0; }
    GXRenderToTexture& GetResult() { return m_result; }
    ZKGR::ZKTexture2D* GetDepthTarget(zk_int32 level) const;
    ZKGR::ZKTexture2D* GetOcclusionTarget(zk_int32 level) const;

    GXSSAOParameters parameters;

private:
    struct Frame;
    enum Pattern { kPatternA, kPatternB };

    void DrawFrame(Frame& frame) const;
    bool BeginPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKSurface* destination) const;
    void EndPass(Frame& frame) const;
    bool DepthPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKTexture2D* source,
                   ZKGR::ZKTexture2D* destination) const;
    bool OcclusionPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKTexture2D* source,
                       zk_float32 sampleRadius, Pattern pattern, ZKGR::ZKSurface* destination) const;
    bool CombinePass(Frame& frame, ZKGR::ZKSurface* destination) const;
    bool FourTapPass(Frame& frame, zk_float32 width, bool diagonal, ZKGR::ZKTexture2D* source,
                     ZKGR::ZKSurface* destination) const;
    void BilateralBlur(Frame& frame, ZKGR::ZKTexture2D* image) const;
    void OcclusionLevel(Frame& frame, zk_int32 level, Pattern pattern, zk_int32 workIndex) const;

    GXFilterServices* m_services;
    RenderTargetPool* m_pool;
    zk_uint8 m_initialized = 0;
    Texture2D* m_depth[kGXSSAOLevelCount] = {};
    Texture2D* m_occlusion[kGXSSAOLevelCount] = {};
    GXRenderToTexture m_result;
};
