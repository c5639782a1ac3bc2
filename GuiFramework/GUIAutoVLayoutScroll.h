// A fixed-size viewport around one auto layout, the plate, which grows with its content. The plate
// window always sits at the client origin, as wide as the viewport; scrolling (vertical bar, wheel,
// focusing a control outside the view) only moves the content origin. The scroll ranges follow the
// plate's size whenever it changes. Main thread only.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIAutoVLayout;

class GUIAutoVLayoutScroll : public GUIWidget {
public:
    explicit GUIAutoVLayoutScroll(const GUIString& name);
    ~GUIAutoVLayoutScroll() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Kills the plate, then the widget's own.
    void OnDestroy() override;

    // Reflected handler of the plate's "signalOnMove": a change of size updates the scroll state.
    void OnPlateMoved(TGUI_RECT<zk_int32> newRect, TGUI_RECT<zk_int32> oldRect);

    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    zk_int32 OnNcMouseWheel(zk_uint32 hitCode, const GUIPointerState* pointer) override;
    // Scrolls a newly focused descendant into view by exactly its overlap; always 1.
    zk_int32 OnChildFocused(GUIWindowBase* focused) override;
    zk_int32 OnLayoutChanged() override;
    // Creates the plate; the widget's own creation step (size limits) does not run.
    zk_int32 OnCreate() override;
    zk_int32 OnVScroll(zk_int32 event, const GUIScrollPosInfo& info) override;
    zk_int32 OnHScroll(zk_int32 event, const GUIScrollPosInfo& info) override;

    GUIAutoVLayout* GetPlate() const { return m_plate.Get(); }
    const TGUI_SIZE<zk_int16>& GetLastClientSize() const { return m_lastClientSize; }
    const TGUI_RECT<zk_int16>& GetLastPlateRect() const { return m_lastPlateRect; }
    TGUI_POINT<zk_int32> GetContentOrigin() const { return m_contentOrigin; }

private:
    void UpdateScrollRanges();
    void ApplyScrollOffset();
    void StorePlateRect();
    void ScrollByWheel(const GUIPointerState* pointer);

    TGUIObjectPtr<GUIAutoVLayout> m_plate;
    TGUI_SIZE<zk_int16> m_lastClientSize;
    TGUI_RECT<zk_int16> m_lastPlateRect;
};

}  // namespace GuiFramework
