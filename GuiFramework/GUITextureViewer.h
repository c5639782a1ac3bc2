// Shows one texture of the application: fitted to the client area (Fit) or at a free zoom in
// 1/256 units with panning by drag and zooming by wheel around the pointer (FreeScale),
// optionally with its alpha channel beside it, at a chosen mip level, with an information overlay;
// a context menu switches these and opens copies of the viewer. A cube texture is shown as its
// unfolded cross (4 x 3 faces). The zoom never falls below 16 (x0.0625) and the image sizes are
// kept in 32 bits, so neither a huge texture in a small view nor a large zoom wraps or divides by
// zero. Layout and wheel arithmetic are plain static functions. Main thread only.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUITextureBase;

// What the layout reads: the texture's level-0 size, whether it is a cube and the viewer's
// settings and client size.
struct GUITextureViewerLayoutInput {
    zk_uint32 width;
    zk_uint32 height;
    bool cube;
    bool freeScale;
    bool showAlpha;
    zk_int32 zoom;
    zk_int32 clientWidth;
    zk_int32 clientHeight;
};

// What it gives: the image area, the zoom (Fit computes it, FreeScale keeps it) and, when
// hasRanges, the two scroll ranges (minimum, maximum, page).
struct GUITextureViewerLayout {
    zk_int32 displayWidth;
    zk_int32 displayHeight;
    zk_int32 zoom;
    bool hasRanges;
    GUIScrollRangeInfo horizontal;
    GUIScrollRangeInfo vertical;
};

class GUITextureViewer : public GUIWidget {
public:
    enum ScaleMode : zk_int32 { kFit = 0, kFreeScale = 1 };
    // flags bits.
    static constexpr zk_uint32 kDragging = 0x1u, kShowInfo = 0x2u, kShowAlpha = 0x4u;
    // Menu command ids; a level's id is kMenuMipBase + level, levels 0 to kMaxMenuMipLevel.
    static constexpr zk_int32 kMenuFit = 0x10000, kMenuFreeScale = 0x10001, kMenuShowInfo = 0x10002,
                              kMenuShowAlpha = 0x10003, kMenuClone = 0x10004, kMenuMipAuto = 0x10005,
                              kMenuMipBase = 0x10006;
    static constexpr zk_int32 kMaxMenuMipLevel = 16;
    // The style of a clone's window: caption, close and collapse boxes, thick frame, both scroll
    // bars, top-level.
    static constexpr zk_uint32 kCloneStyle = 0x53502u;
    static constexpr zk_int32 kZoomStepCount = 24;
    static const zk_int32 kZoomSteps[kZoomStepCount];
    static constexpr zk_int32 kMinZoom = 16, kMaxZoom = 7168, kUnitZoom = 256;
    // Display sizes are capped here, so a scroll range's far end still fits in 32 bits.
    static constexpr zk_int32 kMaxDisplaySize = 0x3FFFFFFF;

    explicit GUITextureViewer(const GUIString& name);
    GUITextureViewer(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Created at (0, 0) around a client area of ScaleSize(160) x ScaleSize(160) for the style.
    GUITextureViewer(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUITextureViewer() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The widget's own, then the texture released.
    void OnDestroy() override;

    // Holds the texture (or none), shows all levels again, lays out and centres both scroll bars.
    void SetTexture(GUITextureBase* texture);
    // Runs the layout on the current texture and client area.
    void Layout();
    // Each bar with a range at the middle of its positions.
    void CentreScrollBars();

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    // The context menu; 1.
    zk_int32 OnRButtonDown(const GUIPointerState* pointer) override;
    // FreeScale only (0 in Fit); 1 when the zoom or a scroll position changed.
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    // Always 0.
    zk_int32 OnMenuCommand(zk_int32 itemId) override;
    zk_int32 OnLayoutChanged() override;
    void Draw(GUIDrawContext& context) override;

    // --- The arithmetic, apart from any window. ---
    static GUITextureViewerLayout ComputeLayout(const GUITextureViewerLayoutInput& input);
    // The next step below (wheel < 0; 16 when none) or above (wheel > 0; 7168 when none) the
    // zoom; the zoom itself for 0.
    static zk_int32 StepZoom(zk_int32 zoom, zk_int32 wheel);
    // The scroll position that keeps the texel under the pointer after the zoom changes.
    static zk_int32 WheelScrollPos(zk_int32 scroll, zk_int32 pointer, zk_int32 oldZoom, zk_int32 newZoom);
    // min + (max - min + 1 - page) / 2, within 32 bits.
    static zk_int32 CentredPos(zk_int32 minimum, zk_int32 maximum, zk_int32 page);

    GUITextureBase* GetTexture() const { return m_texture.Get(); }
    zk_int32 GetZoom() const { return m_zoom; }
    zk_int32 GetDisplayWidth() const { return m_displayWidth; }
    zk_int32 GetDisplayHeight() const { return m_displayHeight; }
    zk_int16 GetMipLevel() const { return m_mipLevel; }
    zk_uint32 GetFlags() const { return m_flags; }
    zk_int32 GetScaleMode() const { return m_scaleMode; }

private:
    // A texture that can be shown: set and of a known format.
    bool HasShownTexture() const;
    void OpenContextMenu(const GUIPointerState& pointer);
    void CreateClone();
    void DrawImages(GUIDrawContext& context);
    void DrawInfo(GUIDrawContext& context);

    TGUIObjectPtr<GUITextureBase> m_texture;
    zk_int32 m_zoom;
    zk_int32 m_displayWidth;
    zk_int32 m_displayHeight;
    zk_int16 m_mipLevel;
    TGUI_POINT<zk_int32> m_dragStartPoint;
    TGUI_POINT<zk_int32> m_dragStartScroll;
    zk_uint32 m_flags;
    zk_int32 m_scaleMode;
};

}  // namespace GuiFramework
