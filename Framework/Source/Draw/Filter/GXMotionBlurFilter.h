// The draw system's own screen motion blur: a velocity write from the depth buffer and a
// reprojection matrix (kind 1), and a blur of the screen along a velocity texture (kind 0).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
}  // namespace ZKGR

// The recorded block of either kind; the kind travels with it (see GXFilterRecord).
struct MotionBlurCommand {
    Matrix44 reprojection;
    zk_uint32 kind;  // 0 blur, 1 velocity write
    ZKGR::ZKTexture2D* velocityTexture;
    ZKGR::ZKSurface* destination;
    ZKGR::ZKSurface* depthStencil;
    ZKGR::ZKTexture2D* depthTexture;
    zk_float32 amount;
};

class GXMotionBlurFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name.
    static constexpr const zk_wchar* kMotionBlurPs = u"MotionBlur.fpo";
    static constexpr const zk_wchar* kMotionBlurWriteCMBVelocityPs = u"MotionBlurWriteCMBVelocity.fpo";
    static constexpr const zk_wchar* kMotionBlurWriteCMBVelocityNoMovePs =
        u"MotionBlurWriteCMBVelocityNoMove.fpo";
    static constexpr const zk_wchar* kPrograms[] = {
        kMotionBlurPs, kMotionBlurWriteCMBVelocityPs, kMotionBlurWriteCMBVelocityNoMovePs};

    explicit GXMotionBlurFilter(GXFilterServices* services) : m_services(services) {}

    bool RecordBlur(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* velocity,
                    ZKGR::ZKSurface* destination, ZKGR::ZKSurface* depthStencil);
    bool RecordVelocity(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, const Matrix44& reprojection,
                        ZKGR::ZKTexture2D* depthTexture, zk_float32 amount);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

private:
    bool RecordBlock(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, const MotionBlurCommand& command);
    void DrawBlur(IDrawContext* context, const MotionBlurCommand& command) const;
    void DrawVelocity(IDrawContext* context, const MotionBlurCommand& command) const;

    GXFilterServices* m_services;
};
