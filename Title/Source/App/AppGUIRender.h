// The application's debug-GUI back end for one GUI draw: every operation goes to the frame's draw
// context (immediate or deferred), text goes through the draw system's text drawer, one made per
// text run on the GUI's allocator, shaders come from the application GUI system's shader sets and the blur
// from the draw system's filter manager. Built on the stack by the GUI system's draw entry and
// destroyed when the window walk returns; the context, the allocator and the GUI system outlive it.
//
// On construction it clips to the context's whole viewport and sets the draw system's default
// sampler state on stages 0 to 3. The text drawer keeps its own alignment at left and bottom; the
// back end places each text itself from its measured extents.
#pragma once

#include "GuiFramework/GUIRenderImpl.h"

namespace ZKKR {
class ZKAllocator;
}
class AppGUISystem;
class TextDrawer;
struct TextDrawerRect;

class AppGUIRender : public GuiFramework::GUIRenderImpl {
public:
    template <class T>
    using Rect = GuiFramework::TGUI_RECT<T>;

    // Render state 54: the scissor test.
    static constexpr zk_int32 kScissorTestState = 54;
    // Sampler states 7 (mip-map LOD bias, a float's bits) and 8 (maximum mip level).
    static constexpr zk_int32 kSamplerLodBias = 7;
    static constexpr zk_int32 kSamplerMaxMipLevel = 8;
    static constexpr zk_float32 kBlurRadiusPerStrength = 6.0f;
    static constexpr zk_float32 kWeakestBlur = 0.01f;

    AppGUIRender(AppGUISystem* system, ZKKR::ZKAllocator* allocator, IDrawContext* context);
    // A text run left open is released without drawing it.
    ~AppGUIRender() override;

    bool SetFont(GuiFramework::GUIFont* font, zk_uint32 modulateColor) override;
    void DrawText(const Rect<zk_int32>* box, const zk_wchar* text) override;
    void DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text) override;
    zk_float32 GetLineHeight() override;
    void SetTextScale(const zk_float32 scale[2]) override;
    void SetColor(zk_uint32 color, zk_uint32 modulateColor) override;
    void ApplyFontStyle(const GuiFramework::GUIFontStyle* style, zk_uint32 modulateColor) override;
    Rect<zk_float32>* MeasureText(Rect<zk_float32>* out, const Rect<zk_int32>* box, const zk_wchar* text) override;
    Rect<zk_float32>* MeasureText(Rect<zk_float32>* out, zk_int32 x, zk_int32 y, const zk_wchar* text) override;
    void EndText() override;
    bool SetScissor(const Rect<zk_int32>* rect) override;
    bool GetScissor(Rect<zk_int32>* out) override;
    void SetShaderMode(zk_uint32 mode) override;
    void SetBlendMode(zk_uint32 mode) override;
    bool GetViewport(GuiFramework::GUIViewport* out) override;
    void ResetRenderStates() override;
    void SetTexture(zk_uint32 stage, GuiFramework::GUITextureBase* texture) override;
    void ClearTexture(zk_uint32 stage) override;
    void SetMipLevel(zk_uint32 stage, const zk_int8* level) override;
    bool DrawPrimitive(zk_uint32 kind, zk_uint32 vertexCount, const GuiFramework::GUIVertex* vertices,
                       zk_uint32 stride) override;
    void BlurRect(const Rect<zk_int32>* rect, zk_float32 strength) override;
    void SetTransform(const GuiFramework::GUITransform* transform) override;
    void SetDeviceTexture(zk_uint32 stage, ZKGR::ZKTextureBase* texture) override;
    DrawSystem* GetDrawSystem() override;

    zk_float32 GetCachedLineHeight() const { return m_cachedLineHeight; }
    TextDrawer* GetTextDrawer() const { return m_textDrawer; }
    IDrawContext* GetContext() const { return m_context; }

protected:
    // The open run's laid-out bounds of a text in the drawer's measuring area from the origin, and
    // its draw of a text in a rectangle; both only called while a run is open. Tests script the
    // extents a text measures through these.
    virtual TextDrawerRect MeasureRun(const zk_wchar* text);
    virtual void DrawRun(const TextDrawerRect& rect, const zk_wchar* text);
    // Blurs a screen region already clipped to the screen: the filter manager's, when there is one.
    virtual void BlurScreenRegion(const Rect<zk_int32>& region, zk_float32 radius);
    IDrawContext* GetDeviceContext() override { return m_context; }

private:
    // A new text drawer on the allocator, bound to the draw context (null when it has no room).
    TextDrawer* NewTextDrawer();
    void ReleaseTextDrawer();
    void SetDefaultSamplers();
    // The drawer's extents of the text: width (its right) and height (bottom - top).
    void MeasureExtents(const zk_wchar* text, zk_float32* width, zk_float32* height);

    TextDrawer* m_textDrawer;
    ZKKR::ZKAllocator* m_allocator;
    IDrawContext* m_context;
    AppGUISystem* m_system;
    zk_float32 m_cachedLineHeight;
    bool m_scissorOn;
    Rect<zk_int32> m_scissorRect;
};
