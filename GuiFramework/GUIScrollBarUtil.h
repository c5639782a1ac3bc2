// Scroll bar model (placeholder interface until the real one lands).
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUI_POINT.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIDrawContext;

class GUIScrollBarUtil : public GUIMsgReceiver {
public:
    explicit GUIScrollBarUtil(zk_int32 vertical) : m_vertical(vertical) {}
    bool SetRange(zk_int32, zk_int32, zk_int32) { return false; }
    bool SetPosition(zk_int32) { return false; }
    bool OnLButtonDown(const TGUI_POINT<zk_int32>&) { return false; }
    bool OnMouseMove(const TGUI_POINT<zk_int32>&) { return false; }
    bool OnLButtonUp(const TGUI_POINT<zk_int32>&) { return false; }
    bool OnMouseLeave(const TGUI_POINT<zk_int32>&) { return true; }
    void Draw(GUIDrawContext&) {}
    void SetBarRect(const TGUI_RECT<zk_int16>& r) { m_barRect = r; }
    zk_int32 GetRangeMin() const { return 0; }
    zk_int32 GetRangeMax() const { return 0; }
    zk_int32 GetPageSize() const { return 1; }
    zk_int32 GetPosition() const { return 0; }
    zk_float32 GetFraction() const { return 0.0f; }
    bool IsDragging() const { return false; }

private:
    zk_int32 m_vertical;
    TGUI_RECT<zk_int16> m_barRect{0, 0, 0, 0};
};

}  // namespace GuiFramework
