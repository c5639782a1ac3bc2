// The model and painter of one scroll bar that a widget owns (not a window): the scrolled range,
// the page size and the position, two end boxes and a thumb laid out in the bar rectangle its
// owner gives it (window-local), and a thumb drag with sub-unit precision (fraction). A press
// anywhere on the bar starts a drag, jumping the thumb's centre under the pointer unless the press
// is on the thumb; the end boxes do not step, and nothing repeats while the button is held.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUI_POINT.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIDrawContext;

// SetRange's argument; kKeep in a field keeps the current setting.
struct GUIScrollRangeInfo {
    static constexpr zk_int32 kKeep = static_cast<zk_int32>(0x80000000u);
    zk_int32 minimum;
    zk_int32 maximum;
    zk_int32 page;
};

// What the owner hands on to its scroll handlers.
struct GUIScrollPosInfo {
    // state: 0 the whole range fits one page, 2 dragging, else 1.
    static constexpr zk_int32 kFits = 0, kIdle = 1, kDragging = 2;
    zk_int32 position;
    zk_float32 fraction;
    zk_int32 state;
};

class GUIScrollBarUtil : public GUIMsgReceiver {
public:
    static constexpr zk_uint32 kDragging = 0x1u;
    // The thumb is drawn only on a track longer than this; it is never shorter than kMinThumb.
    static constexpr zk_int32 kMinTrackForThumb = 6, kMinThumb = 5;
    static constexpr zk_uint32 kBarColor = 0xFF646464u, kBaseColor = 0xFF7886C8u, kFrameColor = 0xFFC8C8C8u;

    // 1: a vertical bar (length along y), 0: horizontal.
    explicit GUIScrollBarUtil(zk_int32 vertical);
    ~GUIScrollBarUtil() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    // True when the settings changed; page at least 1 and at most the range's count, maximum not
    // below minimum, the position clamped into the new bounds.
    bool SetRange(const GUIScrollRangeInfo& range);
    // Clamped to [minimum, maximum - page + 1] (the minimum wins); true when it changed.
    bool SetPosition(zk_int32 position);

    // The drag protocol, with window-local points; true when the owner should report a scroll.
    bool OnLButtonDown(const TGUI_POINT<zk_int32>& point);
    bool OnMouseMove(const TGUI_POINT<zk_int32>& point);
    bool OnLButtonUp(const TGUI_POINT<zk_int32>& point);
    bool OnMouseLeave(const TGUI_POINT<zk_int32>& point);

    void Draw(GUIDrawContext& context);

    void GetParts(TGUI_RECT<zk_int32>& firstBox, TGUI_RECT<zk_int32>& secondBox, TGUI_RECT<zk_int32>& thumb) const;
    void GetMetrics(zk_int32& thickness, zk_int32& boxLength, zk_int32& trackLength, zk_int32& thumbLength) const;

    // Stored as int16, right and bottom raised to left and top when smaller.
    void SetBarRect(const TGUI_RECT<zk_int32>& rect);
    const TGUI_RECT<zk_int16>& GetBarRect() const { return m_barRect; }
    void GetPosInfo(GUIScrollPosInfo& info) const;
    bool IsVertical() const { return m_vertical != 0; }
    zk_int32 GetPosition() const { return m_position; }
    zk_float32 GetFraction() const { return m_fraction; }
    zk_int32 GetRangeMin() const { return m_rangeMin; }
    zk_int32 GetRangeMax() const { return m_rangeMax; }
    zk_int32 GetPageSize() const { return m_pageSize; }
    bool IsDragging() const { return (m_scrollState & kDragging) != 0; }
    // The last position at which a whole page fits, never below the minimum.
    zk_int32 GetMaxPosition() const;

private:
    // The number of positions: count - page.
    zk_int64 PositionCount() const;
    // Drags the thumb so that the anchor follows the point; true when position or fraction changed.
    bool DragTo(const TGUI_POINT<zk_int32>& point);
    // A fraction pointing beyond the first or last position becomes 0.
    void DropFractionAtEnds();

    zk_int32 m_vertical;
    zk_int32 m_position;
    zk_float32 m_fraction;
    zk_int32 m_rangeMin;
    zk_int32 m_rangeMax;
    zk_int32 m_pageSize;
    TGUI_RECT<zk_int16> m_barRect;
    zk_int32 m_dragStartPosition;
    TGUI_POINT<zk_int32> m_dragAnchor;
    zk_uint32 m_scrollState;
};

}  // namespace GuiFramework
