// Half- and, on request, quarter-resolution copies of the scene depth, each a real depth buffer
// plus a colour target, drawn with a full-screen quad whose program writes depth. The tone map's
// sky mask reads the half level, the lens simulation the quarter one.
#pragma once

#include "Framework/Source/Draw/Filter/GXFilterBase.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"

class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;

struct DepthScaleCommand {
    ZKGR::ZKTexture2D* source;
    zk_uint8 quarter;
};

class GXDepthScaleFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name.
    static constexpr const zk_wchar* kDepthScale2x2OutputDepthPs = u"DepthScale2x2OutputDepth.fpo";
    static constexpr const zk_wchar* kScreenSpaceQuadShaderVs = u"ScreenSpaceQuadShader.vpo";
    static constexpr const zk_wchar* kPrograms[] = {kDepthScale2x2OutputDepthPs, kScreenSpaceQuadShaderVs};

    explicit GXDepthScaleFilter(GXFilterServices* services, ZKKR::ZKAllocator* allocator = nullptr);
    ~GXDepthScaleFilter() override;

    // Targets of width/2 x height/2 and width/4 x height/4 (colour A8R8G8B8, depth D24X8).
    bool Initialize(zk_uint32 width, zk_uint32 height);
    void Finalize();
    // Nothing before a successful Initialize.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* sourceDepth,
                bool quarter);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    bool IsInitialized() const { return m_initialized != 0; }
    GXRenderToTexture& GetHalf() { return m_half; }
    GXRenderToTexture& GetQuarter() { return m_quarter; }

private:
    void DrawLevel(IDrawContext* context, GXRenderToTexture& target, ZKGR::ZKTexture2D* source) const;

    GXFilterServices* m_services;
    GXRenderToTexture m_half;
    GXRenderToTexture m_quarter;
    zk_uint8 m_initialized = 0;
};
