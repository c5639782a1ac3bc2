// What the post-effects reach outside themselves while they draw: programs by file name, the
// screen quads of the filter manager, and the draw system's copy of the screen. One small seam,
// so the effects draw the same over the real services and over a test's.
//
// A program is handed out only as the kind the caller asks for: a name whose binder entry holds
// the other kind answers null, and the effect then skips drawing as it does for a missing one.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class DrawSystem;
class FilterManager;
class IDrawContext;
class RenderTargetPool;
namespace ZKGR {
class ZKPixelShader;
class ZKShader;
class ZKSurface;
class ZKTexture2D;
class ZKVertexShader;
}  // namespace ZKGR

class GXFilterServices {
public:
    virtual ~GXFilterServices() = default;

    virtual ZKGR::ZKShader* FindShader(const zk_wchar* fileName) const = 0;
    // The manager's standard screen-space vertex program.
    virtual ZKGR::ZKShader* GetQuadVertexShader() const = 0;
    virtual void DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                    zk_float32 tv1) const = 0;
    virtual void DrawFullScreenQuadAtDepth(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                           zk_float32 tv1, zk_float32 depth) const = 0;
    // Copies the frame drawn so far into the screen texture.
    virtual void CopyScreenToTexture(IDrawContext* context) const = 0;
    virtual ZKGR::ZKTexture2D* GetScreenTexture() const = 0;

    // Optional services; a seam without them answers null and draws or copies nothing, and the
    // effect then skips what needs them.
    // The manager's working render textures (0, 1: half size; 2: quarter; 3: eighth), or null.
    virtual ZKGR::ZKTexture2D* GetWorkTexture(zk_int32 /*index*/) const { return nullptr; }
    // The manager's 13-tap Gaussian blur of source into target (the whole target).
    virtual void GaussianBlur(IDrawContext* /*context*/, ZKGR::ZKTexture2D* /*source*/, zk_float32 /*radius*/,
                              ZKGR::ZKSurface* /*target*/) const {}
    // The draw system's default textures (0 white, 1 opaque black, 2 grey, ...), or null.
    virtual ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 /*index*/) const { return nullptr; }
    // Copies the whole of source onto the whole of target.
    virtual void CopyTexture(IDrawContext* /*context*/, ZKGR::ZKSurface* /*target*/,
                             ZKGR::ZKTexture2D* /*source*/) const {}
    // The manager's 32 x 32 random-direction noise texture, or null.
    virtual ZKGR::ZKTexture2D* GetDirectionNoiseTexture() const { return nullptr; }
    // The shared render-target pool, or null.
    virtual RenderTargetPool* GetRenderTargetPool() const { return nullptr; }
    // Draws a screen rectangle with the given texture coordinates.
    virtual void DrawScreenRect(IDrawContext* /*context*/, zk_int32 /*left*/, zk_int32 /*top*/, zk_int32 /*right*/,
                                zk_int32 /*bottom*/, zk_float32 /*tu0*/, zk_float32 /*tv0*/, zk_float32 /*tu1*/,
                                zk_float32 /*tv1*/) const {}
    virtual const FilterManager* GetFilterManager() const { return nullptr; }

    // The program of that name when it is a pixel (vertex) program, else null.
    ZKGR::ZKPixelShader* FindPixelShader(const zk_wchar* fileName) const;
    ZKGR::ZKVertexShader* FindVertexShader(const zk_wchar* fileName) const;
    static ZKGR::ZKPixelShader* AsPixelShader(ZKGR::ZKShader* shader);
    static ZKGR::ZKVertexShader* AsVertexShader(ZKGR::ZKShader* shader);
};

// The services of the running game: the filter manager and the draw system.
class GXFilterManagerServices : public GXFilterServices {
public:
    GXFilterManagerServices(FilterManager* manager, DrawSystem* drawSystem)
        : m_manager(manager), m_drawSystem(drawSystem) {}

    ZKGR::ZKShader* FindShader(const zk_wchar* fileName) const override;
    ZKGR::ZKShader* GetQuadVertexShader() const override;
    void DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                            zk_float32 tv1) const override;
    void DrawFullScreenQuadAtDepth(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                   zk_float32 tv1, zk_float32 depth) const override;
    void CopyScreenToTexture(IDrawContext* context) const override;
    ZKGR::ZKTexture2D* GetScreenTexture() const override;
    ZKGR::ZKTexture2D* GetWorkTexture(zk_int32 index) const override;
    void GaussianBlur(IDrawContext* context, ZKGR::ZKTexture2D* source, zk_float32 radius,
                      ZKGR::ZKSurface* target) const override;
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const override;
    void CopyTexture(IDrawContext* context, ZKGR::ZKSurface* target, ZKGR::ZKTexture2D* source) const override;
    ZKGR::ZKTexture2D* GetDirectionNoiseTexture() const override;
    RenderTargetPool* GetRenderTargetPool() const override;
    void DrawScreenRect(IDrawContext* context, zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom,
                        zk_float32 tu0, zk_float32 tv0, zk_float32 tu1, zk_float32 tv1) const override;
    const FilterManager* GetFilterManager() const override { return m_manager; }

private:
    FilterManager* m_manager;
    DrawSystem* m_drawSystem;
};
