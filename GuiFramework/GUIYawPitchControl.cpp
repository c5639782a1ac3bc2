/*
 * Lets a user set a pitch and a yaw by pressing or dragging on a field, or by typing into two
 * numeric edit boxes. The angles live in the boxes' range data, so the getters, the setters and
 * the marker in Draw go through that data and hold no copy. OnCreate has to make both boxes before
 * an angle can be stored; until then setters do nothing and getters give 0. A pick writes the
 * data, refreshes the boxes' text and posts the control's signal, while an edit in a box arrives
 * through OnEditChanged and is posted on as the same signal.
 */
#include "GuiFramework/GUIYawPitchControl.h"

#include <cmath>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

// Listeners connect to this descriptor object, not to its name, which other classes' signals
// share. RegisterGuiFrameworkModule later sets the same name and number again.
GUISignal GUIYawPitchControl::signalOnValueChanged = {"signalOnValueChanged", 0};

namespace GUIYawPitchControlDetail {
// System colours of the field.
constexpr zk_int32 kFieldColor = 7, kLineColor = 2;
// Sizes before ScaleSize. Unscaled, the 100 wide boxes in a 210 wide client start at x = 110,
// exactly the right edge of the field.
constexpr zk_int32 kClientWidth = 210, kClientHeight = 100, kEditWidth = 100;
// Four cells give the three inner lines that Draw loops over; its loop bound and its 12-vertex
// array are fixed, so a different cell count means changing those as well.
constexpr zk_int32 kMarkerHalf = 5, kGridCells = 4;

GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 controlStyle) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, controlStyle};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    // Without a system or its tables nothing can be scaled, and the window is created with an
    // empty rectangle.
    if (system == nullptr || !system->HasTables()) return info;
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(
        system, TGUI_RECT<zk_int32>{0, 0, system->ScaleSize(kClientWidth), system->ScaleSize(kClientHeight)}, style);
    // The adjusted rectangle may start off zero, so its extent is taken as a difference and the
    // window itself stays at (0, 0).
    info.rect = TGUI_RECT<zk_int16>{0, 0, static_cast<zk_int16>(outer.right - outer.left),
                                    static_cast<zk_int16>(outer.bottom - outer.top)};
    return info;
}
}  // namespace GUIYawPitchControlDetail

GUIYawPitchControl::GUIYawPitchControl(const GUIString& name) : GUIWidget(name), m_controlState(0) {}

GUIYawPitchControl::GUIYawPitchControl(GUIWindowBase* parent, const GUIString& name, zk_uint32 style,
                                       zk_uint32 controlStyle)
    : GUIYawPitchControl(name) {
    // The delegated constructor has finished by now, so the box pointers are empty and the drag
    // bit is clear before Create runs.
    Create(parent, GUIYawPitchControlDetail::SizedInfo(parent, style, controlStyle));
}

GUIYawPitchControl::~GUIYawPitchControl() {
    GUIYawPitchControl::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIYawPitchControl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIYawPitchControl>();
}

void GUIYawPitchControl::OnDestroy() {
    // Only the references are dropped here; ending the boxes' lives is left to DropEdits, which
    // serves the failed creation.
    m_pitchEdit.Reset();
    m_yawEdit.Reset();
    GUIWidget::OnDestroy();
}

void GUIYawPitchControl::DropEdits() {
    // Iterates over the members' addresses, so that Reset empties the members themselves and not
    // copies. Either one may be empty, when NewEdit failed for it.
    for (TGUIObjectPtr<GUINumericEditBox>* edit : {&m_pitchEdit, &m_yawEdit}) {
        if (*edit) (*edit)->EndLife();
        edit->Reset();
    }
}

TGUI_RECT<zk_int32> GUIYawPitchControl::GetPickRect() {
    return TGUI_RECT<zk_int32>{kFieldLeft, kFieldTop, kFieldLeft + kFieldWidth, kFieldTop + kFieldHeight};
}

// --- Angles. ---

TGUIRangeData<zk_float32>* GUIYawPitchControl::PitchData() const {
    // The cast is unchecked and relies on NewEdit, which gives both boxes zk_float32 range data.
    return m_pitchEdit ? static_cast<TGUIRangeData<zk_float32>*>(m_pitchEdit->GetRangeData()) : nullptr;
}

TGUIRangeData<zk_float32>* GUIYawPitchControl::YawData() const {
    return m_yawEdit ? static_cast<TGUIRangeData<zk_float32>*>(m_yawEdit->GetRangeData()) : nullptr;
}

zk_float32 GUIYawPitchControl::GetPitch() const {
    const TGUIRangeData<zk_float32>* data = PitchData();
    return data != nullptr ? data->value : 0.0f;
}

zk_float32 GUIYawPitchControl::GetYaw() const {
    const TGUIRangeData<zk_float32>* data = YawData();
    return data != nullptr ? data->value : 0.0f;
}

// Limits the value without wrapping it: a yaw of 190 becomes 180, not -170. The value is not
// rounded, so 1 radian is stored as about 57.3 degrees. No box is told, hence the RefreshEdits
// that follows in the callers.
void GUIYawPitchControl::SetValueClamped(TGUIRangeData<zk_float32>* rangeData, zk_float32 value) {
    if (rangeData == nullptr) return;
    if (value < rangeData->minimum) value = rangeData->minimum;
    if (value > rangeData->maximum) value = rangeData->maximum;
    rangeData->value = value;
}

void GUIYawPitchControl::RefreshEdits() {
    if (m_pitchEdit) m_pitchEdit->RefreshText();
    if (m_yawEdit) m_yawEdit->RefreshText();
}

void GUIYawPitchControl::SetAnglesDegrees(zk_float32 pitch, zk_float32 yaw) {
    SetValueClamped(PitchData(), pitch);
    SetValueClamped(YawData(), yaw);
    RefreshEdits();
}

void GUIYawPitchControl::SetAnglesRadians(zk_float32 pitch, zk_float32 yaw) {
    // In double precision, rounded once: a float pi / 2 lands on exactly 90.
    SetAnglesDegrees(static_cast<zk_float32>(static_cast<zk_float64>(pitch) * kDegreesPerRadian),
                     static_cast<zk_float32>(static_cast<zk_float64>(yaw) * kDegreesPerRadian));
}

void GUIYawPitchControl::GetAnglesDegrees(zk_float32& pitch, zk_float32& yaw) const {
    pitch = GetPitch();
    yaw = GetYaw();
}

void GUIYawPitchControl::GetAnglesRadians(zk_float32& pitch, zk_float32& yaw) const {
    pitch = GetPitch() * kRadiansPerDegree;
    yaw = GetYaw() * kRadiansPerDegree;
}

void GUIYawPitchControl::PickAt(zk_int32 x, zk_int32 y) {
    const zk_float32 oldPitch = GetPitch(), oldYaw = GetYaw();
    // Whole degrees, truncated towards zero; a drag beyond the field ends at the limits.
    const zk_int32 p = (y - kFieldTop) * 180 / kFieldHeight - 90;
    // The division truncates before the offset is taken off: (35, 30) gives 25 * 360 / 100 - 180 =
    // -90 yaw and 20 * 180 / 80 - 90 = -45, negated to pitch 45. The last column inside the field,
    // x = 109, gives 176; 180 needs a drag to x = 110 or beyond.
    const zk_int32 yaw = (x - kFieldLeft) * 360 / kFieldWidth - 180;
    SetValueClamped(PitchData(), static_cast<zk_float32>(-p));
    SetValueClamped(YawData(), static_cast<zk_float32>(yaw));
    RefreshEdits();
    // Compares the stored values after clamping, so dragging further past a limit posts nothing.
    if (GetPitch() == oldPitch && GetYaw() == oldYaw) return;
    // One signal covers both angles and carries no arguments; a listener reads the angles from the
    // control when it is delivered.
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnValueChanged));
}

void GUIYawPitchControl::OnEditChanged() {
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnValueChanged));
}

// --- Creation and layout. ---

GUINumericEditBox* GUIYawPitchControl::NewEdit(zk_float32 minimum, zk_float32 maximum) {
    // The maximum goes in first, the reverse of this method's own parameters. The local pointer
    // holds the data while the box is being made, and releases it if that fails.
    TGUIObjectPtr<TGUIRangeData<zk_float32>> data(
        GUINew<TGUIRangeData<zk_float32>>(maximum, minimum, 0.0f, 1.0f, 0.0f, 1.0f));
    if (!data) return nullptr;
    return GUINew<GUINumericEditBox>(this, data.Get(), GUIString(), 1,
                                     static_cast<zk_uint32>(GUIWS_TRANSPARENT | GUIWS_THINFRAME));
}

zk_int32 GUIYawPitchControl::OnCreate() {
    using namespace GUIYawPitchControlDetail;
    if (GUIWidget::OnCreate() == 0) return 0;
    m_pitchEdit = NewEdit(-90.0f, 90.0f);
    m_yawEdit = NewEdit(-180.0f, 180.0f);
    GUISystem* system = GetSystem();
    if (!m_pitchEdit.IsValid() || !m_yawEdit.IsValid() || system == nullptr) {
        // A failed creation never runs this window's OnDestroy until it is freed, and a box that
        // did open links back to it: ending the boxes' lives now breaks that loop.
        DropEdits();
        return 0;
    }
    // The handler is found by its registered name, so this string must match the row in
    // GuiFrameworkModule.cpp. Connecting waits until both boxes are known to exist.
    system->Connect(m_pitchEdit.Get(), &GUINumericEditBox::signalOnValueChanged, this, "OnEditChanged", 0, 0);
    system->Connect(m_yawEdit.Get(), &GUINumericEditBox::signalOnValueChanged, this, "OnEditChanged", 0, 0);
    const zk_int32 width = system->HasTables() ? system->ScaleSize(kEditWidth) : kEditWidth;
    // The widths must be set before LayoutEdits, which places the boxes by their current width.
    m_pitchEdit->SetWindowPos(m_pitchEdit->GetRect().left, m_pitchEdit->GetRect().top, width, -1);
    m_yawEdit->SetWindowPos(m_yawEdit->GetRect().left, m_yawEdit->GetRect().top, width, -1);
    LayoutEdits();
    return 1;
}

void GUIYawPitchControl::LayoutEdits() {
    // Also reached from OnLayoutChanged, when there may be no boxes.
    if (!m_pitchEdit || !m_yawEdit) return;
    const zk_int32 right = GetLocalClientRect().Width();
    m_pitchEdit->SetWindowPos(right - m_pitchEdit->GetWidth(), 0, -1, -1);
    m_yawEdit->SetWindowPos(right - m_yawEdit->GetWidth(), m_pitchEdit->GetHeight(), -1, -1);
}

zk_int32 GUIYawPitchControl::OnLayoutChanged() {
    LayoutEdits();
    return 1;
}

// --- Pointer. ---

zk_int32 GUIYawPitchControl::OnLButtonDown(const GUIPointerState* pointer) {
    if ((m_controlState & kDragging) != 0 || pointer == nullptr) return 1;
    const TGUI_RECT<zk_int32> field = GetPickRect();
    // The right and bottom edges are outside: x from 10 to 109 and y from 10 to 89 count as hits.
    if (pointer->x < field.left || pointer->x >= field.right || pointer->y < field.top || pointer->y >= field.bottom)
        return 1;
    // Without the capture the press still picks once below, but later moves are not followed.
    if (SetCapture(GUICAPTURE_CLIENT) != 0)
        m_controlState |= kDragging;
    else
        m_controlState &= ~kDragging;
    PickAt(pointer->x, pointer->y);
    return 1;
}

zk_int32 GUIYawPitchControl::OnMouseMove(const GUIPointerState* pointer) {
    GUIWidget::OnMouseMove(pointer);
    // No test against the field here: during a drag, outside points are meant to reach PickAt and
    // be clamped there.
    if ((m_controlState & kDragging) != 0 && pointer != nullptr) PickAt(pointer->x, pointer->y);
    return 1;
}

zk_int32 GUIYawPitchControl::OnLButtonUp(const GUIPointerState*) {
    // Releases the capture only if this control's own drag took it. The angles stay as the last
    // move left them.
    if ((m_controlState & kDragging) != 0) {
        ReleaseCapture();
        m_controlState &= ~kDragging;
    }
    return 1;
}

// --- Drawing. ---

void GUIYawPitchControl::Draw(GUIDrawContext& context) {
    using namespace GUIYawPitchControlDetail;
    GUIWidget::Draw(context);
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    const TGUI_RECT<zk_int32> field = GetPickRect();
    const zk_uint32 fill = system->GetColor(kFieldColor), line = system->GetColor(kLineColor);
    context.FillRect(field, fill, 0);
    context.DrawFrame(field, 1, line, 0, GUIDrawContext::kFrameFlat);

    // Three lines each way; the middle ones in the line colour, the outer ones at half its alpha.
    const zk_uint32 faint = (line & 0x00FFFFFFu) | (((line >> 24) >> 1) << 24);
    const zk_float32 depth = context.GetDepth();
    // Six lines of two vertices: slots 0 to 5 hold the horizontal ones, 6 to 11 the vertical ones.
    GUIVertex grid[12];
    for (zk_int32 k = 0; k < 3; ++k) {
        const zk_uint32 color = k == 1 ? line : faint;
        // Rows fall at y = 30, 50, 70 and columns at x = 35, 60, 85; the middle pair marks pitch 0
        // and yaw 0.
        const auto y = static_cast<zk_float32>(field.top + (k + 1) * kFieldHeight / kGridCells);
        const auto x = static_cast<zk_float32>(field.left + (k + 1) * kFieldWidth / kGridCells);
        grid[2 * k] = GUIVertex{static_cast<zk_float32>(field.left), y, depth, color, 0.0f, 0.0f, 0.0f};
        grid[2 * k + 1] = GUIVertex{static_cast<zk_float32>(field.right), y, depth, color, 0.0f, 0.0f, 0.0f};
        grid[6 + 2 * k] = GUIVertex{x, static_cast<zk_float32>(field.top), depth, color, 0.0f, 0.0f, 0.0f};
        grid[6 + 2 * k + 1] = GUIVertex{x, static_cast<zk_float32>(field.bottom), depth, color, 0.0f, 0.0f, 0.0f};
    }
    context.DrawPrimitives(GUIRenderImplBase::kLineList, grid, 12, 1, nullptr);

    // The inverse of PickAt: yaw -90 and pitch 45 give 10 + 25 = 35 and 10 + 20 = 30, the point
    // picked.
    const auto mx = static_cast<zk_int32>(std::trunc(
        field.left + (static_cast<zk_float64>(GetYaw()) + 180.0) * kFieldWidth / 360.0));
    const auto my = static_cast<zk_int32>(std::trunc(
        field.top + (90.0 - static_cast<zk_float64>(GetPitch())) * kFieldHeight / 180.0));
    // A 10 x 10 square that reaches past the field at the limits: yaw 180 spans x from 105 to 115.
    context.FillShadedRect(TGUI_RECT<zk_int32>{mx - kMarkerHalf, my - kMarkerHalf, mx + kMarkerHalf, my + kMarkerHalf},
                           line, 0);
}

}  // namespace GuiFramework
