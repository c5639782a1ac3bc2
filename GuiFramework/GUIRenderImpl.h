// The device-level back end: the primitive, blend, texture, viewport and transform operations
// drawn straight on the application's draw system (its immediate context on the device), with no
// frame draw context in between. Text is left to a subclass. The viewport SetTransform uses is read
// once and kept.
#pragma once

#include "GuiFramework/GUIRenderImplBase.h"

class DrawSystem;
class IDrawContext;

namespace GuiFramework {

class GUIRenderImpl : public GUIRenderImplBase {
public:
    // The draw system's viewport record.
    struct ViewportRecord {
        zk_int32 left, top, right, bottom;
        zk_float32 minDepth, maxDepth;
    };

    GUIRenderImpl();
    ~GUIRenderImpl() override;

    // Modes 4 and 5 take the subtract and the reverse-subtract operation, the other way round from
    // the draw context's blend table; kept as the device path has always drawn them.
    void SetBlendMode(zk_uint32 mode) override;
    bool GetViewport(GUIViewport* out) override;
    // The four GUI states, and linear filters and clamped addressing on stages 0 to 3.
    void ResetRenderStates() override;
    void SetTexture(zk_uint32 stage, GUITextureBase* texture) override;
    void ClearTexture(zk_uint32 stage) override;
    bool DrawPrimitive(zk_uint32 kind, zk_uint32 vertexCount, const GUIVertex* vertices, zk_uint32 stride) override;
    void SetTransform(const GUITransform* transform) override;
    void SetDeviceTexture(zk_uint32 stage, ZKGR::ZKTextureBase* texture) override;

    virtual DrawSystem* GetDrawSystem() = 0;

    bool IsViewportCached() const { return m_viewportCached; }

protected:
    // Where the device-level operations go: the draw system's immediate context (null without a
    // draw system, and then nothing is drawn).
    virtual IDrawContext* GetDeviceContext();

private:
    bool m_viewportCached;
    ViewportRecord m_viewport;
};

}  // namespace GuiFramework
