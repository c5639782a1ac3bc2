/*
 * Shows a GUIAutoVLayout, the plate, through a client area that may be smaller than it. The
 * plate's size sets the scroll ranges, and the scroll positions, negated, become the content
 * origin. Layout changes, plate resizes, the wheel, focus changes and the scroll bars all end by
 * setting that origin and then storing the plate's rectangle, which OnPlateMoved uses to recognise
 * a state already handled.
 */
#include "GuiFramework/GUIAutoVLayoutScroll.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace GUIAutoVLayoutScrollDetail {
constexpr zk_int32 kWheelLinesMetric = 18;
// Converts without clamping, so callers need values within -32768 to 32767.
zk_int16 Narrow(zk_int32 value) { return static_cast<zk_int16>(value); }
}  // namespace GUIAutoVLayoutScrollDetail

GUIAutoVLayoutScroll::GUIAutoVLayoutScroll(const GUIString& name)
    : GUIWidget(name), m_lastClientSize{0, 0}, m_lastPlateRect{0, 0, 0, 0} {}

GUIAutoVLayoutScroll::~GUIAutoVLayoutScroll() {
    GUIAutoVLayoutScroll::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIAutoVLayoutScroll::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIAutoVLayoutScroll>();
}

void GUIAutoVLayoutScroll::OnDestroy() {
    // The member is emptied before EndLife while the local reference holds the plate, so the
    // destructor's repeated call finds nothing left to end.
    if (m_plate) {
        TGUIObjectPtr<GUIAutoVLayout> plate = m_plate;
        m_plate.Reset();
        plate->EndLife();
    }
    GUIWidget::OnDestroy();
}

zk_int32 GUIAutoVLayoutScroll::OnCreate() {
    using GUIAutoVLayoutScrollDetail::Narrow;
    GUISystem* system = GetSystem();
    if (system == nullptr) return 0;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    m_plate = GUINew<GUIAutoVLayout>(GUIString());
    if (!m_plate) return 0;
    // At the client origin, where every later layout change keeps it.
    const GUIWindowCreateInfo info{{0, 0, Narrow(client.Width()), Narrow(client.Height())}, GUIWS_TRANSPARENT, 0};
    // On failure m_plate stays set, and OnDestroy ends the plate later.
    if (m_plate->Create(this, info) == 0) return 0;
    system->Connect(m_plate.Get(), &GUIWindowBase::signalOnMove, this, "OnPlateMoved", 0, 0);
    // Gives OnPlateMoved a rectangle to compare with before any scrolling has happened.
    StorePlateRect();
    m_lastClientSize = TGUI_SIZE<zk_int16>{Narrow(client.Width()), Narrow(client.Height())};
    return 1;
}

void GUIAutoVLayoutScroll::StorePlateRect() {
    using GUIAutoVLayoutScrollDetail::Narrow;
    if (!m_plate) return;
    const TGUI_RECT<zk_int32>& p = m_plate->GetRect();
    m_lastPlateRect = TGUI_RECT<zk_int16>{Narrow(p.left), Narrow(p.top), Narrow(p.right), Narrow(p.bottom)};
}

void GUIAutoVLayoutScroll::UpdateScrollRanges() {
    if (!m_plate) return;
    const TGUI_RECT<zk_int32>& plate = m_plate->GetRect();
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    // The upper bound is inclusive: a plate 300 high gives the range 0 to 299, passed together
    // with the client height.
    SetScrollInfo(kVertical, GUIScrollRangeInfo{0, plate.Height() - 1, client.Height()});
    SetScrollInfo(kHorizontal, GUIScrollRangeInfo{0, plate.Width() - 1, client.Width()});
}

void GUIAutoVLayoutScroll::ApplyScrollOffset() {
    // A vertical position of 40 gives an origin of -40, which shifts the content up by 40. The
    // rectangle is stored afterwards so that it reflects the new origin.
    SetContentOrigin(-GetScrollPosInfo(kHorizontal).position, -GetScrollPosInfo(kVertical).position);
    StorePlateRect();
}

zk_int32 GUIAutoVLayoutScroll::OnLayoutChanged() {
    using GUIAutoVLayoutScrollDetail::Narrow;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    UpdateScrollRanges();
    // The plate takes the client's width here; the scroll offset is applied again after this call,
    // since it places the plate at 0, 0.
    if (m_plate) m_plate->SetWindowPos(0, 0, client.Width(), -1);
    ApplyScrollOffset();
    m_lastClientSize = TGUI_SIZE<zk_int16>{Narrow(client.Width()), Narrow(client.Height())};
    return 1;
}

void GUIAutoVLayoutScroll::OnPlateMoved(TGUI_RECT<zk_int32> newRect, TGUI_RECT<zk_int32> oldRect) {
    // Scrolling shifts opposite edges equally and leaves the size alone, so pure moves stop here
    // and cannot start another round of scrolling.
    if (newRect.Width() == oldRect.Width() && newRect.Height() == oldRect.Height()) return;
    const TGUI_RECT<zk_int16>& last = m_lastPlateRect;
    // A resize that ended at the stored rectangle has been accounted for already. Any other one
    // needs new ranges first, then the offset.
    if (newRect.left == last.left && newRect.top == last.top && newRect.right == last.right &&
        newRect.bottom == last.bottom)
        return;
    UpdateScrollRanges();
    ApplyScrollOffset();
}

void GUIAutoVLayoutScroll::ScrollByWheel(const GUIPointerState* pointer) {
    const GUISystem* system = GetSystem();
    if (pointer == nullptr || system == nullptr || !system->HasTables()) return;
    const GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    // Without a default font the line height is 0, so the wheel leaves the position where it was.
    const zk_int32 line = font != nullptr ? static_cast<zk_int32>(font->height) : 0;
    // With a wheel value of 1, a metric of 3 and a font height of 16, the step is 48.
    const zk_int32 step = pointer->wheel * system->GetMetric(GUIAutoVLayoutScrollDetail::kWheelLinesMetric) * line;
    SetScrollPos(kVertical, GetScrollPosInfo(kVertical).position + step);
    // Reads the position back instead of using the sum above, so the origin follows whatever
    // SetScrollPos stored.
    ApplyScrollOffset();
}

zk_int32 GUIAutoVLayoutScroll::OnMouseWheel(const GUIPointerState* pointer) {
    ScrollByWheel(pointer);
    return 1;
}

zk_int32 GUIAutoVLayoutScroll::OnNcMouseWheel(zk_uint32 hitCode, const GUIPointerState* pointer) {
    // Outside the client area the wheel scrolls only over the vertical scroll bar; elsewhere the
    // message is still answered with 1.
    if (hitCode == GUIHT_VSCROLL) ScrollByWheel(pointer);
    return 1;
}

zk_int32 GUIAutoVLayoutScroll::OnChildFocused(GUIWindowBase* focused) {
    if (focused == nullptr) return 1;
    TGUI_RECT<zk_int32> control{0, 0, 0, 0}, view{0, 0, 0, 0};
    focused->GetScreenRect(control);
    GetScreenClientRect(view);
    const zk_int32 position = GetScrollPosInfo(kVertical).position;
    // Both rectangles are in screen coordinates, so their differences are scroll distances. With
    // the view's top at 100, a control's top at 80 and position 50, the new position is 30. A
    // control overhanging both edges is aligned by its top, because this test comes first.
    if (control.top < view.top) {
        SetScrollPos(kVertical, position - (view.top - control.top));
        ApplyScrollOffset();
    } else if (control.bottom > view.bottom) {
        // A control ending at 330 in a view ending at 300 moves position 50 to 80, just enough to
        // show its bottom edge.
        SetScrollPos(kVertical, position + (control.bottom - view.bottom));
        ApplyScrollOffset();
    }
    return 1;
}

zk_int32 GUIAutoVLayoutScroll::OnVScroll(zk_int32, const GUIScrollPosInfo&) {
    // The arguments are ignored; both positions are read back from the scroll state.
    ApplyScrollOffset();
    return 1;
}

zk_int32 GUIAutoVLayoutScroll::OnHScroll(zk_int32, const GUIScrollPosInfo& info) {
    // The horizontal position comes from the notification itself, while the vertical one is read
    // from the scroll state so that it is kept.
    SetContentOrigin(-info.position, -GetScrollPosInfo(kVertical).position);
    StorePlateRect();
    return 1;
}

}  // namespace GuiFramework
